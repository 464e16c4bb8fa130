#pragma once

#include "engine/ecs/system.h"

namespace pell::ruk::systems {

namespace group {
class WeaponSystemGroup;
}
class WeaponSystem;

/// Hands each area attack queued this frame by an attacker with a skill to the scene's skill effects, once, before the
/// attack is applied. Main thread, because the effects are scene objects; it never changes the queue.
class SkillSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).After<WeaponSystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query hitInfos_;
};

} // namespace pell::ruk::systems
