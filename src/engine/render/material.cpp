#include "engine/render/material.h"

#include "engine/base/type.h"

namespace Engine {

Material::Material(Ref<Shader> shader) {
    SetShader(std::move(shader));
}

Material::Material(const Material& other)
    : Object(), shader_(other.shader_), properties_(other.properties_), renderQueue_(other.renderQueue_) {
    SetName(other.Name());
}

void Material::SetShader(Ref<Shader> shader) {
    if (!shader) throw NullReferenceError("A material needs a shader");
    shader_ = std::move(shader);
}

int Material::RenderQueue() const {
    return renderQueue_ >= 0 ? renderQueue_ : shader_->RenderQueue();
}

} // namespace Engine
