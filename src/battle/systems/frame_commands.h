#pragma once

#include "engine/ecs/default_systems.h"
#include "engine/ecs/world.h"

namespace pell::ruk::systems {

/// The command buffer of this frame that the end-of-simulation system plays back: where the battle's systems record
/// their structural changes, so that every system sees them from the next frame on.
inline Engine::CommandBuffer& EndSimulationCommands(Engine::World& world) {
    return world.GetOrCreateSystem<Engine::EndSimulationCommandBufferSystem>().CreateCommandBuffer();
}

} // namespace pell::ruk::systems
