#pragma once

#include "engine/ecs/system.h"

namespace pell::ruk::systems {

namespace group {
class UpdateStateSystemGroup;
}
class RotationSystem;

/// Turns damage into death: ends invincibility whose time is up, applies the hits that units received in the
/// previous frame (defence above the damage heals; there is no floor), marks the units left with no hit points, and
/// destroys corpses whose time is up once they have landed. Three chained parallel jobs that record into the
/// end-of-simulation command buffer.
class HitReciverSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().InBand(Engine::Band::First).Before<RotationSystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query invincible_;
    Engine::Query damaged_;
    Engine::Query corpses_;
};

} // namespace pell::ruk::systems
