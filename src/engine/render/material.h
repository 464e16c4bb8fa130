#pragma once

#include "engine/base/type.h"
#include "engine/render/properties.h"
#include "engine/render/shader.h"

#include <string>
#include <vector>

namespace Engine {

/// A shader with values for its properties. Main thread only; a copy holds the same shader and copies of the values.
///
/// Content writes one as a data asset: {"type": "Material", "shader": "Engine/Unlit", "color": [1, 0.5, 0, 1],
/// "mainTexture": "@Textures/Glow", "renderQueue": 200}, every member but "type" optional. Its shader must be
/// registered by the time the asset is made.
class Material final : public Object {
public:
    static void Describe(Description<Material> material);

    /// With the engine's unlit shader.
    Material();

    /// Throws `NullReferenceError` for no shader.
    explicit Material(Ref<Shader> shader);
    Material(const Material& other);

    const Ref<Shader>& GetShader() const { return shader_; }
    void SetShader(Ref<Shader> shader);

    int PassCount() const { return shader_->PassCount(); }

    const std::string& ShaderName() const { return shader_->Name(); }

    /// Throws `MissingKeyError` for a name that no shader is registered under.
    void SetShaderName(std::string_view name);

    /// The shader's queue, unless one was set.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    PropertySheet& Properties() { return properties_; }
    const PropertySheet& Properties() const { return properties_; }

    // The usual names of the main texture and colour.
    Ref<Texture> MainTexture() const { return properties_.GetTexture("_MainTex"); }
    void SetMainTexture(Ref<Texture> texture) { properties_.SetTexture("_MainTex", std::move(texture)); }
    Color GetColor() const { return properties_.GetColor("_Color"); }
    void SetColor(Color color) { properties_.SetColor("_Color", color); }

    void SetFloat(std::string_view name, float value) { properties_.SetFloat(name, value); }
    void SetVector(std::string_view name, Vector4 value) { properties_.SetVector(name, value); }
    void SetColor(std::string_view name, Color value) { properties_.SetColor(name, value); }
    void SetTexture(std::string_view name, Ref<Texture> texture) { properties_.SetTexture(name, std::move(texture)); }
    void SetBuffer(std::string_view name, Ref<GraphicsBuffer> buffer) {
        properties_.SetBuffer(name, std::move(buffer));
    }
    float GetFloat(std::string_view name) const { return properties_.GetFloat(name); }

    /// The shader variants that the material asks for, by name, in the order they were enabled; a name is there once.
    const std::vector<std::string>& ShaderKeywords() const { return keywords_; }
    void EnableKeyword(const std::string& keyword);
    Ref<Texture> GetTexture(std::string_view name) const { return properties_.GetTexture(name); }

private:
    Ref<Shader> shader_;
    PropertySheet properties_;
    int renderQueue_ = -1;
    std::vector<std::string> keywords_;
};

} // namespace Engine
