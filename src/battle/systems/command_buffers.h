#pragma once

#include "engine/ecs/default_systems.h"
#include "engine/ecs/world.h"

namespace pell::ruk::systems {

/// The command buffer of this frame that the end of the simulation group plays back: where the battle systems record
/// their structural changes. Main thread.
inline Engine::CommandBuffer& EndOfFrameCommands(Engine::World& world) {
    auto* system = world.GetExistingSystem<Engine::EndSimulationCommandBufferSystem>();
    if (!system) Engine::ThrowNullReference();
    return system->CreateCommandBuffer();
}

} // namespace pell::ruk::systems
