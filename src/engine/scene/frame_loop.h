#pragma once

#include "engine/base/delegate.h"

namespace Engine {

class SceneComponent;

/// The points of a frame at which the engine's services do their work, in their order. The fixed steps, the components'
/// updates, delayed calls and routines run between `Loading` and `Simulation`; the late updates follow `Animation`;
/// objects are destroyed before `Presentation`.
enum class FramePhase {
    Input,        ///< Devices are read.
    Pointers,     ///< Touches become pointer events and gestures.
    Loading,      ///< Finished background loads are taken up.
    Simulation,   ///< The entity world.
    Animation,    ///< Animators and tweens.
    Presentation, ///< What follows the frame's final state: entity drawing, particles, sound.
    Layout,       ///< Canvases are laid out.
    Render,
    End,
};

/// Runs frames on the main thread. An exception from any step or handler is logged, and the frame goes on.
class FrameLoop {
public:
    /// Runs one frame that lasts so many unscaled seconds.
    static void Step(float seconds);

    static Event<>& On(FramePhase phase);

private:
    friend class SceneComponent;

    /// Lists a component that has just been enabled. Components step in the order in which they were listed.
    static void Schedule(SceneComponent& component);

    static void RunFixedSteps();
    static void RunComponents(void (SceneComponent::*step)());
    static void StartComponents();
    static void DropIdleComponents();
};

} // namespace Engine
