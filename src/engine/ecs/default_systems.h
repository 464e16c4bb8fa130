#pragma once

#include "engine/ecs/command_buffer.h"
#include "engine/ecs/system.h"

namespace Engine {

// The systems that every world has. Its frame runs the initialization group, then the simulation group; the
// presentation group runs later in the frame, once the scene has moved.

/// Runs first in a frame: scene objects become entities here.
class InitializationSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.AtRoot(); }
};

/// The frame's simulation. A system that names no group runs here, in the middle band.
class SimulationSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.AtRoot(); }
};

/// Drawing and whatever else follows the frame's final state.
class PresentationSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.AtRoot(); }
};

/// Plays back, in its update, the one command buffer it hands out per frame.
class CommandBufferSystem : public System {
public:
    /// The buffer of this frame: every caller gets the same one.
    CommandBuffer& CreateCommandBuffer() { return buffer_; }

protected:
    void OnUpdate() override;

private:
    CommandBuffer buffer_;
};

/// Opens the simulation group.
class BeginSimulationCommandBufferSystem final : public CommandBufferSystem {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<SimulationSystemGroup>().InBand(Band::First).FirstInBand().AlwaysUpdate();
    }
};

/// Late work of the simulation, in its last band.
class LateSimulationSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<SimulationSystemGroup>().InBand(Band::Last); }
};

/// Closes the simulation group: the structural changes recorded during the frame are made here.
class EndSimulationCommandBufferSystem final : public CommandBufferSystem {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<SimulationSystemGroup>().InBand(Band::Last).LastInBand().AlwaysUpdate();
    }
};

} // namespace Engine
