#pragma once

#include "battle/components/army_components.h"
#include "battle/systems/system_groups.h"
#include "engine/ecs/query.h"

#include <vector>

// The marching of monsters along the way points of their home base: a new route is handed to the units of that base
// that exist, and each marching unit's target walks from one way point to the next. The routes are read on the main
// thread; the jobs see copies. Changes of `March` are played back at the end of the frame.

namespace pell::ruk::systems {

/// Starts every unit of a base whose route is new at its first way point, and drops its target.
class MarchInputSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::InputSystemGroup>(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query restingQuery_;
    Engine::Query marchingQuery_;
    std::vector<components::BaseInfoId> baseIds_;
};

/// Sets each marching unit's target to its way point, kept at its place in the formation, and moves on to the next
/// way point once a full step of this frame would pass it; the march ends after the last.
class MarchSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::MarchSystemGroup>().InBand(Engine::Band::Last);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
    std::vector<components::BaseInfoId> baseIds_;
};

} // namespace pell::ruk::systems
