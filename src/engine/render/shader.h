#pragma once

#include "engine/render/properties.h"
#include "engine/render/render_resource.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class BlendMode {
    Opaque,
    AlphaBlend,    ///< source × alpha + destination × (1 - alpha).
    Premultiplied, ///< source + destination × (1 - alpha).
    Additive,      ///< source × alpha + destination.
};

enum class CullMode { Off, Back, Front };

/// How a pass writes what its fragments give.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true; ///< Keeps fragments at or before the depth already there.
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
};

/// One program of a shader: GLSL ES 3.10 sources of its vertex and fragment stages, each starting with
/// "#version 310 es", and the state it draws with.
///
/// The vertex stage reads these inputs, of which it declares those it uses: `tarn_Position` (vec3), `tarn_Normal`
/// (vec3), `tarn_Color` (vec4), `tarn_TexCoord0` (vec2), `tarn_TexCoord1` and `tarn_TexCoord2` (vec4), and
/// `tarn_ObjectToWorld` (mat4), the object's matrix, different for each instance of an instanced draw. The uniforms
/// `tarn_MatrixV`, `tarn_MatrixP` and `tarn_MatrixVP` hold the camera's view, projection and their product. Any other
/// uniform, sampler or storage block is a property, found by its name in the draw's values, the material's and the
/// shader's defaults, in that order; without one a number is 0 and a sampler reads white. `X_TexelSize` holds
/// (1 / width, 1 / height, width, height) of the texture property `X`. A vertex input of type vec4 named like a
/// vector-array property is given one element of the array per instance, or the property's one vector for all.
struct ShaderPass {
    std::string vertex;
    std::string fragment;
    RenderState state;
};

/// The order in which a camera draws: lower queues first, and in the order of submission within one queue.
inline constexpr int kOpaqueQueue = 100;
inline constexpr int kTransparentQueue = 200;

/// A named list of passes. Shaders are registered by name when the program or its content starts, and materials
/// find them by that name. Main thread only.
class Shader final : public RenderResource {
public:
    /// Registers the passes under `name`, replacing a shader of that name. `defaults` holds the values of properties
    /// that neither a material nor a draw sets. Throws `ArgumentError` for no passes.
    static Ref<Shader> Register(std::string name, std::vector<ShaderPass> passes, int renderQueue = kOpaqueQueue,
                                PropertySheet defaults = {});

    /// The shader registered under `name`, or nothing.
    static Ref<Shader> Find(std::string_view name);

    /// The number of a property name, the same for the whole process.
    static int PropertyNumber(std::string_view name);

    Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue, PropertySheet defaults = {});

    int PassCount() const { return static_cast<int>(passes_.size()); }

    /// Throws `IndexError`.
    const ShaderPass& Pass(int index) const;
    int RenderQueue() const { return renderQueue_; }
    const PropertySheet& Defaults() const { return defaults_; }

private:
    std::vector<ShaderPass> passes_;
    int renderQueue_;
    PropertySheet defaults_;
};

} // namespace Engine
