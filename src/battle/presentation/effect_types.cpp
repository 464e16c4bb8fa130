/*
 * Makes the effect components and their three shaders known to the engine through one call. The
 * component types are handed over on each call, the shaders only while the glow shader cannot be
 * found. Each shader joins the shared textured vertex stage to one of the fragment sources here
 * and a blend state.
 */
#include "battle/presentation/effect_types.h"

#include "battle/presentation/antecedent.h"
#include "battle/presentation/bullet_particle.h"
#include "battle/presentation/bullet_quad_billboard.h"
#include "battle/presentation/guide.h"
#include "battle/presentation/shield.h"
#include "battle/presentation/skill_util.h"
#include "battle/presentation/sound_effect_manager.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/shader.h"

namespace pell::ruk {
namespace {

// A spot that is white-hot in the middle and fades to nothing at the quad's edge.
constexpr const char* kGlowFragment = R"(#version 310 es
precision mediump float;
uniform vec4 _Color;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    float d = clamp(length(uv - vec2(0.5)) * 2.0, 0.0, 1.0);
    float glow = 1.0 - d * d;
    vec4 c = _Color * tint;
    color = vec4(mix(c.rgb, vec3(1.0), glow * glow * 0.35), c.a * glow);
}
)";

// Across a line v runs from 0 to 1: a white core with the colour round it.
constexpr const char* kBeamFragment = R"(#version 310 es
precision mediump float;
uniform vec4 _Color;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    float d = abs(uv.y - 0.5) * 2.0;
    float glow = clamp(1.0 - d, 0.0, 1.0);
    vec4 c = _Color * tint;
    float core = smoothstep(0.55, 0.9, glow);
    color = vec4(mix(c.rgb, vec3(1.0), core), c.a * glow);
}
)";

// Pixels whose cell noise lies below the dissolve amount are gone; a bright rim runs along the breaking edge.
constexpr const char* kDissolveFragment = R"(#version 310 es
precision highp float;
uniform vec4 _Color;
uniform float Vector1_93BF10CF;
in vec2 uv;
in vec4 tint;
out vec4 color;
float noise(vec2 p) {
    vec3 q = fract(floor(p).xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    float n = noise(uv * vec2(64.0, 4.0));
    float amount = Vector1_93BF10CF;
    if (n < amount) discard;
    vec4 c = _Color * tint;
    float rim = 1.0 - smoothstep(0.0, 0.08, n - amount);
    color = vec4(mix(c.rgb, vec3(1.0, 0.9, 0.6), amount > 0.0 ? rim : 0.0), c.a);
}
)";

void RegisterShaders() {
    // Additive light suits the glow and the beam: overlapping quads grow brighter, and their
    // drawing order does not matter. Culling is off so that both sides of a quad show.
    const Engine::RenderState additive{Engine::BlendMode::Additive, true, false, Engine::CullMode::Off};
    // The dissolving surface covers what lies behind it instead of brightening it, hence alpha
    // blending.
    const Engine::RenderState blended{Engine::BlendMode::AlphaBlend, true, false, Engine::CullMode::Off};
    Engine::PropertySheet white;
    // The fragments multiply `_Color` by the vertex tint, so a white default leaves the tint as it
    // is.
    white.SetColor("_Color", {1, 1, 1, 1});
    // Halfway from the centre to the edge d is 0.5, so the alpha is 1 - 0.25 = 0.75 of the
    // colour's own.
    Engine::Shader::Register("Battle/Effect/Glow", {{Engine::kTexturedVertex, kGlowFragment, additive}},
                             Engine::kTransparentQueue, white);
    // The core is fully white for v from 0.45 to 0.55, where glow is at least 0.9, and the plain
    // colour takes over once glow falls to 0.55.
    Engine::Shader::Register("Battle/Effect/Beam", {{Engine::kTexturedVertex, kBeamFragment, additive}},
                             Engine::kTransparentQueue, white);
    // The noise lies in [0, 1), so an amount of 0 discards nothing and 1 discards everything. At
    // 0.5 a cell of noise 0.4 is gone, while one of 0.54 stays with the rim at half strength.
    Engine::Shader::Register("Battle/Effect/Dissolve", {{Engine::kTexturedVertex, kDissolveFragment, blended}},
                             Engine::kTransparentQueue, white);
}

} // namespace

void RegisterEffectTypes() {
    Engine::RegisterTypes<SkillUtil, SoundEffectManager, BulletParticle, BulletQuadBillboard, Antecedent, Shield,
                          Guide>();
    // The glow shader stands for all three, so they must be registered together.
    if (!Engine::Shader::Find("Battle/Effect/Glow")) RegisterShaders();
}

} // namespace pell::ruk
