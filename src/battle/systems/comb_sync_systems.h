#pragma once

#include "engine/ecs/system.h"

// The comb objects follow their entities: hit points, and the aim of turning towers. Main thread, since they touch
// scene objects.

namespace pell::ruk::systems {

namespace group {
class UpdateStateSystemGroup;
class WeaponSystemGroup;
} // namespace group

/// Copies each comb entity's hit points to the comb object on its cell, whose bar shows them.
class UpdateCombHpSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().InBand(Engine::Band::Last);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query combs_;
};

/// Turns a tower towards the target of its shot, plays its sound and clears the pending aim. An aim whose comb object
/// is missing or does not turn stays pending.
class WeaponSyncSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::Last);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query aims_;
};

} // namespace pell::ruk::systems
