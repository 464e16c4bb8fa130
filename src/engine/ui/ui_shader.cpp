/*
 * Holds the interface shader's two GLSL stages and registers them as one pass under kName; later
 * calls get the registered shader back from Shader::Find.
 */
#include "engine/ui/ui_shader.h"

namespace Engine {
namespace {

constexpr const char* kName = "Engine/UI";

// The object matrix is a vertex input rather than a uniform, so it can differ within one draw
// call.
constexpr const char* kVertex = R"(#version 310 es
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

constexpr const char* kFragment = R"(#version 310 es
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

} // namespace

Ref<Shader> UiShader() {
    if (Ref<Shader> shader = Shader::Find(kName)) return shader;
    PropertySheet defaults;
    defaults.SetColor("_Color", {});
    const RenderState state{BlendMode::AlphaBlend, false, false, CullMode::Off};
    return Shader::Register(kName, {{kVertex, kFragment, state}}, kTransparentQueue, std::move(defaults));
}

} // namespace Engine
