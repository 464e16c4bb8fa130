#pragma once

#include "engine/ecs/default_systems.h"
#include "engine/ecs/system.h"

// The battle's six groups in the first band of the simulation group, chained one after the other, and the group of
// wave bookkeeping and the game-over check in its last band. The pause of the battle switches the middle five off.

namespace pell::ruk::systems::group {

/// Battle start and quit, skill requests, route hand-out and spawning.
class InputSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>()
            .InBand(Engine::Band::First)
            .After<Engine::BeginSimulationCommandBufferSystem>();
    }
};

/// Marching.
class MarchSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::First).After<InputSystemGroup>();
    }
};

/// Targeting, enraging, weapons, skills and area hits.
class WeaponSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::First).After<MarchSystemGroup>();
    }
};

/// Avoidance and bullet flight.
class RoutingSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::First).After<WeaponSystemGroup>();
    }
};

/// Damage, death, motion, unit state and comb hit points.
class UpdateStateSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::First).After<RoutingSystemGroup>();
    }
};

/// The animation clock and the skinning parameter.
class UpdateRendererSystemGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::First).After<UpdateStateSystemGroup>();
    }
};

/// Wave bookkeeping and the game-over check, after the engine's late simulation and before the frame's commands are
/// played back.
class UpdateExtraInfoGroup final : public Engine::SystemGroup {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::SimulationSystemGroup>().InBand(Engine::Band::Last);
    }
};

} // namespace pell::ruk::systems::group
