/*
 * Holds the GLSL sources of the skinned figures and registers them together with the systems that
 * draw them. Two vertex programs share the bone decoding in `kSkinFunctions` and one fragment
 * program; they differ in where an instance's world matrix comes from, an instance attribute or a
 * storage buffer. `RegisterSkinnedDrawing` is the entry point, and it has to run before a figure
 * asks for its material, since that looks the shader up by name.
 */
#include "battle/render/skinning.h"

#include "battle/components/animation_components.h"
#include "battle/render/draw_systems.h"
#include "battle/render/render_test_system.h"
#include "engine/render/shader.h"

#include <string>

namespace pell::ruk::systems {
namespace {

/// The bone matrices: rows 0 to 2 of each, 12 numbers of 16 bits in 6 pixels, over [-8, 8].
constexpr const char* kSkinFunctions = R"(
uniform highp sampler2D _GPUSkinning_TextureMatrix;
uniform int _GPUSkinning_BoneCount;

float Number(vec2 bytes) {
    return (dot(floor(bytes * 255.0 + 0.5), vec2(256.0, 1.0)) / 65535.0 - 0.5) * 16.0;
}

vec4 Pixel(int index) {
    int width = textureSize(_GPUSkinning_TextureMatrix, 0).x;
    return texelFetch(_GPUSkinning_TextureMatrix, ivec2(index % width, index / width), 0);
}

mat4 BoneMatrix(vec4 frameAndSegmentation, int bone) {
    int frame = int(frameAndSegmentation.x + 0.5);
    int segmentation = int(frameAndSegmentation.y + 0.5);
    int first = segmentation + (frame * _GPUSkinning_BoneCount + bone) * 6;
    vec4 rows[3];
    for (int row = 0; row < 3; ++row) {
        vec4 a = Pixel(first + row * 2);
        vec4 b = Pixel(first + row * 2 + 1);
        rows[row] = vec4(Number(a.xy), Number(a.zw), Number(b.xy), Number(b.zw));
    }
    return transpose(mat4(rows[0], rows[1], rows[2], vec4(0.0, 0.0, 0.0, 1.0)));
}
)";

// The per-instance input must bear the name in `kSkinPropertyName`, under which the drawing
// systems hand over frame and segmentation. Skinning applies first, then the object's placement.
// Adding 0.5 before the cast rounds, so a bone number arriving as 6.9999 still selects bone 7.
constexpr const char* kInstancedMain = R"(
in vec3 tarn_Position;
in vec3 tarn_Normal;
in vec4 tarn_Color;
in vec4 tarn_TexCoord1;
in mat4 tarn_ObjectToWorld;
in vec4 _GPUSkinning_FrameIndex_PixelSegmentation_Array;
uniform mat4 tarn_MatrixVP;
out vec4 tint;
out vec3 normal;
void main() {
    mat4 skin = BoneMatrix(_GPUSkinning_FrameIndex_PixelSegmentation_Array, int(tarn_TexCoord1.x + 0.5));
    mat4 placed = tarn_ObjectToWorld * skin;
    tint = tarn_Color;
    normal = mat3(placed) * tarn_Normal;
    gl_Position = tarn_MatrixVP * placed * vec4(tarn_Position, 1.0);
}
)";

// The block names are those that `RenderSystem` passes to `SetBuffer`. The inverse transpose keeps
// normals upright under uneven scale: with x doubled, normal (1, 1, 0) becomes (0.5, 1, 0), still
// at right angles to the edge (1, -1, 0), now (2, -1, 0).
constexpr const char* kBufferMain = R"(
in vec3 tarn_Position;
in vec3 tarn_Normal;
in vec4 tarn_Color;
in vec4 tarn_TexCoord1;
in vec4 _GPUSkinning_FrameIndex_PixelSegmentation_Array;
layout(std430, binding = 0) readonly buffer LocalToWorldBuffer { mat4 localToWorld[]; };
layout(std430, binding = 1) readonly buffer WorldToLocalBuffer { mat4 worldToLocal[]; };
uniform mat4 tarn_MatrixVP;
out vec4 tint;
out vec3 normal;
void main() {
    mat4 skin = BoneMatrix(_GPUSkinning_FrameIndex_PixelSegmentation_Array, int(tarn_TexCoord1.x + 0.5));
    tint = tarn_Color;
    // Normals go by the inverse transpose, which the second buffer holds ready.
    normal = transpose(mat3(worldToLocal[gl_InstanceID])) * (mat3(skin) * tarn_Normal);
    gl_Position = tarn_MatrixVP * localToWorld[gl_InstanceID] * skin * vec4(tarn_Position, 1.0);
}
)";

// Light runs from 0.45 on faces turned away to 1.0 on faces turned straight to the light. The
// normal is normalised here, so the vertex programs may pass any length but zero.
constexpr const char* kLitFragment = R"(#version 310 es
precision mediump float;
uniform vec4 _TeamColor;
in vec4 tint;
in vec3 normal;
out vec4 color;
void main() {
    vec3 base = mix(_TeamColor.rgb, tint.rgb, tint.a);
    float light = 0.45 + 0.55 * max(dot(normalize(normal), normalize(vec3(0.35, 0.8, -0.5))), 0.0);
    color = vec4(base * light, 1.0);
}
)";

// GLSL wants the version line first, so it goes ahead of the shared functions. As an example of
// their addressing, with 20 bones, segmentation 600, frame 3 and bone 2, the first pixel is 600 +
// (3 * 20 + 2) * 6 = 972, which in a texture 128 wide is column 76 of row 7.
std::string Vertex(const char* main) {
    return std::string("#version 310 es\n") + kSkinFunctions + main;
}

} // namespace

void RegisterSkinningShaders() {
    // The boxes are closed, and drawn from both sides so that their corners need no winding.
    const Engine::RenderState state{Engine::BlendMode::Opaque, true, true, Engine::CullMode::Off};
    Engine::PropertySheet defaults;
    // White applies to materials that set no team colour of their own.
    defaults.SetColor("_TeamColor", {1, 1, 1, 1});
    Engine::Shader::Register(kSkinningShader, {{Vertex(kInstancedMain), kLitFragment, state}}, Engine::kOpaqueQueue,
                             defaults);
    Engine::Shader::Register(kSkinningTestShader, {{Vertex(kBufferMain), kLitFragment, state}}, Engine::kOpaqueQueue,
                             defaults);
}

void RegisterSkinnedDrawing() {
    Engine::RegisterRenderSystems();
    // Entities with either component are left out by the stock renderer; without the first line
    // the skinned units would be drawn by it as well.
    Engine::RenderMeshSystem::ExcludeComponent<components::GPUSkinMaterialProperty>();
    Engine::RenderMeshSystem::ExcludeComponent<components::BulletCache>();
    // The two drawing systems are absent from this list because `SelectDrawRenderSystem` creates
    // the one it picks.
    Engine::RegisterSystems<SelectDrawRenderSystem, RenderSystem, SoldierActionTestSystem>();
    RegisterSkinningShaders();
}

} // namespace pell::ruk::systems
