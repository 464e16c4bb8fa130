/*
 * Three aids for watching the simulation: one overwrites rotations, the other two draw lines for
 * velocities and targets. The drawing systems leave the simulation data untouched and skip their
 * work when no line drawer is present.
 */
#include "battle/systems/debug_systems.h"

#include "battle/components/components.h"
#include "battle/skill_effects.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

#include <glm/gtc/quaternion.hpp>

namespace pell::ruk::systems {

using namespace components;

void RotationTestSystem::OnCreate() {
    units_ = RegisterQuery(Engine::QueryDescription().All<Engine::Rotation>().None<Death>());
}

void RotationTestSystem::OnUpdate() {
    target += DeltaTime();
    // The angle is absolute and replaces the old rotation, so all the turned units face the same
    // way.
    const Engine::Quaternion turn = glm::angleAxis(target, Engine::kUp);
    units_.ParallelForEach([turn](int index, Engine::Rotation& rotation) {
        // The index is the place in the query, not an identity, so a unit may start or stop
        // turning as others appear or die.
        if (index % 2 == 0) rotation.value = turn;
    });
}

void VelocityDebugRendererSystem::OnCreate() {
    moving_ = RegisterQuery(Engine::QueryDescription().All<Velocity, Engine::Position>());
}

void VelocityDebugRendererSystem::OnUpdate() {
    IDebugLines* lines = IDebugLines::Instance();
    if (!lines) return;
    moving_.ForEach([lines](const Velocity& velocity, const Engine::Position& position) {
        // The line ends where the entity would be after one second at this velocity. It has to be
        // drawn before TranslateSystem, which clears the value.
        lines->DrawLine(position.value, position.value + velocity.value, Engine::Color{1, 0, 0, 1});
    });
}

void HateDebugRendererSystem::OnCreate() {
    hating_ = RegisterQuery(Engine::QueryDescription().All<Hate, TargetPosition, Engine::Position>().None<Death>());
}

void HateDebugRendererSystem::OnUpdate() {
    IDebugLines* lines = IDebugLines::Instance();
    if (!lines) return;
    hating_.ForEach([lines](const TargetPosition& target, const Engine::Position& position) {
        lines->DrawLine(position.value, target.value, Engine::Color{0.5F, 0.5F, 0.5F, 0.5F});
    });
}

} // namespace pell::ruk::systems
