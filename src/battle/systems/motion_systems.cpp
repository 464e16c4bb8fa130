/*
 * Turns and moves living units, and flies dead ones. Rotation and translation leave out entities
 * with Death while the flight requires it, so no entity is moved by both paths. For the living,
 * the turn comes first and the move second, and the move uses up the velocity. The flight keeps
 * its own velocity in InAir and ends by recording the removal of that component.
 */
#include "battle/systems/motion_systems.h"

#include "battle/components/components.h"
#include "battle/in_air_util.h"
#include "battle/systems/command_buffers.h"
#include "engine/ecs/transforms.h"

#include <cmath>

namespace pell::ruk::systems {

using namespace components;

namespace {

/// The squared horizontal distance to the target below which a unit keeps its facing: 0.01 squared, in single
/// precision.
constexpr float kMinFacingDistanceSq = 9.9999997e-05F;
/// A corpse whose next height is not above this lands.
constexpr double kLandingHeight = 0.0001;
/// The bounds of a squared direction length that a look rotation can be built from.
constexpr float kMinLookSq = 1e-35F;
constexpr float kMaxLookSq = 1e35F;

Engine::Quaternion SafeLookRotation(Engine::Vector3 forward) {
    const float squared = Engine::LengthSquared(forward);
    // The negated test also turns away NaN, for which both comparisons are false. A corpse going
    // straight up or down has no horizontal direction and gets no rotation here.
    if (!(squared > kMinLookSq && squared < kMaxLookSq)) return Engine::kNoRotation;
    return Engine::LookRotation(forward, Engine::kUp);
}

} // namespace

void RotationSystem::LookRotation(Engine::Quaternion& rotation, Engine::Vector3 position, Engine::Vector3 target) {
    const Engine::Vector3 forward = target - position;
    // A target that is too close leaves the rotation as it was, so a unit that has arrived does
    // not jitter or snap to a default facing.
    if (Engine::LengthSquared(forward) > kMinFacingDistanceSq) rotation = Engine::LookRotation(forward, Engine::kUp);
}

void RotationSystem::OnCreate() {
    // Velocity is not read by the job; it limits the turning to entities that can move.
    query_ = RegisterQuery(Engine::QueryDescription()
                               .All<Engine::Rotation, TargetPosition, Engine::LocalToWorld, Velocity>()
                               .None<Death>());
}

void RotationSystem::OnUpdate() {
    query_.ParallelForEach(
        [](Engine::Rotation& rotation, const TargetPosition& target, const Engine::LocalToWorld& transform) {
            Engine::Vector3 position = transform.Position();
            // Taking the target's height makes the offset purely horizontal, so the unit does not
            // tilt and the distance test ignores height.
            position.y = target.value.y;
            LookRotation(rotation.value, position, target.value);
        });
}

void TranslateSystem::OnCreate() {
    query_ = RegisterQuery(Engine::QueryDescription().All<Engine::Position, Velocity, GameUnitState>().None<Death>());
}

void TranslateSystem::OnUpdate() {
    query_.ParallelForEach([dt = DeltaTime()](Engine::Position& position, Velocity& velocity) {
        position.value += velocity.value * dt;
        // The velocity lasts one frame: an entity that is given no new one stands still in the
        // next. prevValue keeps what was just applied.
        velocity.prevValue = std::exchange(velocity.value, {});
    });
}

void InAirSystem::OnCreate() {
    query_ = RegisterQuery(Engine::QueryDescription().All<Death, Engine::Position, Engine::Rotation, InAir>());
}

void InAirSystem::OnUpdate() {
    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(GetWorld()).AsParallelWriter();
    query_.ParallelForEach([commands, dt = DeltaTime()](Engine::Entity entity, int index, Engine::Position& position,
                                                        Engine::Rotation& rotation, InAir& inAir) {
        const Engine::Vector3 from = position.value;
        Engine::Vector3 to = from + inAir.velocity * dt;
        // Written as a negation so that a height that is not a number lands as well. From 0.5 at
        // -20 per second, a dt of 0.05 gives -0.5, which is set to 0.
        if (!(static_cast<double>(to.y) > kLandingHeight)) {
            to.y = 0;
            commands.RemoveComponent<InAir>(index, entity);
        }
        position.value = to;
        // Subtracting the new position from the old one points against the flight, so the corpse
        // faces where it came from.
        rotation.value = SafeLookRotation({from.x - to.x, 0, from.z - to.z});
        // Gravity is applied after the move, so this frame's step used the speed from before the
        // change.
        inAir.velocity.y -= utils::InAirUtil::inAirAcceleration * dt;
    });
}

} // namespace pell::ruk::systems
