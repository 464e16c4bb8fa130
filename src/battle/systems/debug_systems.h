#pragma once

#include "engine/ecs/system.h"

// Systems for looking into the simulation. The world never creates them.

namespace pell::ruk::systems {

namespace group {
class UpdateStateSystemGroup;
class UpdateRendererSystemGroup;
} // namespace group
class HitReciverSystem;
class TranslateSystem;

/// Turns every other living unit about world up at an angle that grows with time.
class RotationTestSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().After<HitReciverSystem>().NeverCreated();
    }

    /// Radians.
    float target = 0;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query units_;
};

/// Draws each moving entity's velocity as a red line from its position.
class VelocityDebugRendererSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().Before<TranslateSystem>().NeverCreated();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query moving_;
};

/// Draws a half-transparent white line from each living unit with a target to its target position.
class HateDebugRendererSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateRendererSystemGroup>().NeverCreated();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query hating_;
};

} // namespace pell::ruk::systems
