#pragma once

#include "battle/systems/system_groups.h"
#include "engine/base/math.h"
#include "engine/ecs/query.h"

// How units move in a frame: they turn to face their targets, move by the velocity chosen for the frame, and their
// corpses fly when an area attack knocked them up. Parallel jobs; only the landing is recorded, for the end of the
// frame.

namespace pell::ruk::systems {

class HitReciverSystem;

/// Turns every living unit about the vertical axis to face its target, unless the target is within 0.01 of it
/// horizontally.
class RotationSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().After<HitReciverSystem>();
    }

    /// Faces along the horizontal offset from `position` to `target` when it is longer than 0.01.
    static void LookRotation(Engine::Quaternion& rotation, Engine::Vector3 position, Engine::Vector3 target);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
};

/// Moves every living entity by this frame's velocity, which then becomes its previous velocity and is cleared.
class TranslateSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().After<RotationSystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
};

/// Flies the knocked-up corpses on their arc, facing back along it, until they land.
class InAirSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::UpdateStateSystemGroup>(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
};

} // namespace pell::ruk::systems
