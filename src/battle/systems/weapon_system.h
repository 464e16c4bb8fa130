#pragma once

#include "battle/components/combat_components.h"
#include "engine/ecs/system.h"

namespace pell::ruk::systems {

namespace group {
class WeaponSystemGroup;
}
class PlayerSoldierLayoutSystem;

/// Turns targets into attacks: advances the attack clock of every armed unit, comb and turret bullet, and in the frame
/// an attack lands deals melee damage, fires a bullet on a Bezier arc or queues an area attack; it also hands turret
/// aims to the combs and sets each attacker's target position. One parallel job; what it does to other entities goes
/// through the end-of-simulation command buffer, keyed by the attacker's query index.
class WeaponSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).After<PlayerSoldierLayoutSystem>();
    }

    /// Advances the clock by `deltaTime`: an idle clock starts an attack when the target is in reach, a started attack
    /// always finishes, and a cooling clock out of reach goes back to idle.
    static void CalculateWeaponTime(bool canAttack, components::Weapon& weapon, float deltaTime);

    /// Whether the attack lands in this frame: in its first frame with a skill, else in the frame whose clock passes
    /// `attackTime`.
    static bool IsAttackTrigger(bool hasSkill, const components::Weapon& weapon, float deltaTime);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query armed_;
    Engine::Query rangeWeaponQuery_;
};

} // namespace pell::ruk::systems
