#pragma once

#include "engine/ecs/system.h"

// What the units show: their state, the clip that plays and its frame, for the GPU-skinned drawing.

namespace pell::ruk::systems {

namespace group {
class UpdateStateSystemGroup;
class UpdateRendererSystemGroup;
} // namespace group

/// Sets each armed unit's state from its death, its attack clock and its last movement. One parallel job.
class UpdateUnitStateSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().InBand(Engine::Band::Last);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query units_;
};

class UpdateMaterialPropertySystem;

/// Advances every unit's animation clock, then switches its clip to its state, which starts the clip again; walking
/// and attacking clips are stretched to half a second and to the attack. Two chained parallel jobs.
class UpdateAnimationSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateRendererSystemGroup>()
            .InBand(Engine::Band::Last)
            .Before<UpdateMaterialPropertySystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query clocks_;
    Engine::Query clips_;
};

/// Turns clip and clock into the frame of the baked animation that the skinning shader shows. One parallel job.
class UpdateMaterialPropertySystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateRendererSystemGroup>().InBand(Engine::Band::Last);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query skinned_;
};

} // namespace pell::ruk::systems
