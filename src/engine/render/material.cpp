/*
 * Keeps a material's shader non-null, so that the pass count, name and queue can be read from it
 * without a check. Both ways to change the shader test the new one before they assign it, so a
 * failed change leaves the old shader in place.
 */
#include "engine/render/material.h"

#include "engine/base/type.h"
#include "engine/render/texture.h"

#include <algorithm>

namespace Engine {
namespace {

const bool registered = (RegisterTypes<Material>(), true);

} // namespace

void Material::Describe(Description<Material> material) {
    // The cast picks the one-argument `SetColor` out of its two overloads.
    material.Property("shader", &Material::ShaderName, &Material::SetShaderName)
        .Property("color", &Material::GetColor, static_cast<void (Material::*)(Color)>(&Material::SetColor))
        .Property("mainTexture", &Material::MainTexture, &Material::SetMainTexture)
        .Field("renderQueue", &Material::renderQueue_);
}

Material::Material() : Material(Shader::Find("Engine/Unlit")) {}

Material::Material(Ref<Shader> shader) {
    SetShader(std::move(shader));
}

// The base is built afresh, so the name is carried over by hand; a member added to the class must
// be added here too, or copies lose it.
Material::Material(const Material& other)
    : Object(),
      shader_(other.shader_),
      properties_(other.properties_),
      renderQueue_(other.renderQueue_),
      keywords_(other.keywords_) {
    SetName(other.Name());
}

void Material::SetShader(Ref<Shader> shader) {
    if (!shader) throw NullReferenceError("A material needs a shader");
    shader_ = std::move(shader);
}

void Material::SetShaderName(std::string_view name) {
    Ref<Shader> shader = Shader::Find(name);
    if (!shader) throw MissingKeyError("No shader is registered as \"{}\"", name);
    shader_ = std::move(shader);
}

int Material::RenderQueue() const {
    // A negative value, such as the initial -1, stands for the shader's queue; 0 counts as set.
    return renderQueue_ >= 0 ? renderQueue_ : shader_->RenderQueue();
}

void Material::EnableKeyword(const std::string& keyword) {
    if (std::find(keywords_.begin(), keywords_.end(), keyword) == keywords_.end()) keywords_.push_back(keyword);
}

} // namespace Engine
