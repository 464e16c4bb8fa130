/*
 * Holds the GLSL sources of the built-in shaders and joins them with render states, queues and
 * default properties. The three shaders share one vertex stage, so each fragment stage must
 * declare its inputs as `uv` and `tint` with the same types.
 */
#include "engine/render/builtin_shaders.h"

namespace Engine {

// The text begins right after the parenthesis because GLSL ES 3 requires `#version` on the first
// line. The object's matrix is a vertex input rather than a uniform, so it can differ between
// instances of one draw.
const char* const kTexturedVertex = R"(#version 310 es
in vec3 tarn_Position;
in vec4 tarn_Color;
in vec2 tarn_TexCoord0;
in mat4 tarn_ObjectToWorld;
uniform mat4 tarn_MatrixVP;
out vec2 uv;
out vec4 tint;
void main() {
    uv = tarn_TexCoord0;
    tint = tarn_Color;
    gl_Position = tarn_MatrixVP * tarn_ObjectToWorld * vec4(tarn_Position, 1.0);
}
)";

const char* const kUnlitFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    color = texture(_MainTex, uv) * _Color * tint;
}
)";

namespace {

// Leaves `tint` out of the product, so vertex colours do not alter a copied picture.
constexpr const char* kCopyFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    color = texture(_MainTex, uv);
}
)";

} // namespace

std::vector<BuiltinShader> BuiltinShaders() {
    const RenderState copy{BlendMode::Opaque, false, false, CullMode::Off};
    const RenderState unlit{BlendMode::AlphaBlend, true, false, CullMode::Off};
    // Interface elements lie in one plane and draw in their order, so they neither test nor write depth.
    const RenderState ui{BlendMode::AlphaBlend, false, false, CullMode::Off};
    PropertySheet white;
    // `kUnlitFragment` multiplies by "_Color", so it needs a value even where a material gives
    // none. The copy shader never reads it and gets an empty sheet.
    white.SetColor("_Color", {});
    std::vector<BuiltinShader> shaders;
    shaders.push_back({"Engine/Copy", {{kTexturedVertex, kCopyFragment, copy}}, kOpaqueQueue, {}});
    shaders.push_back({"Engine/Unlit", {{kTexturedVertex, kUnlitFragment, unlit}}, kTransparentQueue, white});
    shaders.push_back({"Engine/UI", {{kTexturedVertex, kUnlitFragment, ui}}, kTransparentQueue, white});
    return shaders;
}

} // namespace Engine
