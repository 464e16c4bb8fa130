#pragma once

// The battle's effect components and the shaders that their materials name, for templates and content: call once at
// start-up, before the battle scene's content loads. Main thread.

namespace pell::ruk {

/// Registers `SkillUtil`, `SoundEffectManager`, `BulletParticle`, `BulletQuadBillboard`, `Antecedent`, `Shield` and
/// `Guide`, and the shaders "Battle/Effect/Glow" (additive, a soft round spot on each quad: particles and stars),
/// "Battle/Effect/Beam" (additive, bright along the middle of a line) and "Battle/Effect/Dissolve" (alpha blended, its
/// pixels breaking away as "Vector1_93BF10CF" goes from 0 to 1). Registering again changes nothing.
void RegisterEffectTypes();

} // namespace pell::ruk
