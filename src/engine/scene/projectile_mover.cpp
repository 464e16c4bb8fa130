/*
 * Turns objects towards a target at a limited rate and flies projectiles along their heading. Both
 * components steer through TurnTowards, with a limit of their turn speed times the frame's delta
 * time. A projectile checks for a hit before it turns and moves, and checks its age last.
 */
#include "engine/scene/projectile_mover.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

const bool registered = (RegisterTypes<AimAtTarget, ProjectileMover>(), true);

// Compared with squared lengths, so it stands for a distance of 0.001.
constexpr float kTiny = 1e-6F;

/// Turns `rotation` towards `direction` by at most `degrees`.
Quaternion TurnTowards(Quaternion rotation, Vector3 direction, float degrees) {
    if (glm::dot(direction, direction) < kTiny) return rotation;
    const Quaternion wanted = LookRotation(direction);
    // A quaternion and its negative are the same rotation, so the absolute value measures the
    // shorter way. The upper bound keeps rounding from pushing acos out of its range and into NaN.
    const float cosine = std::min(1.0F, std::abs(glm::dot(rotation, wanted)));
    // The dot product gives the cosine of half the angle: about 0.7071 means 45 degrees, doubled
    // to 90.
    const float apart = glm::degrees(2 * std::acos(cosine));
    // Also taken when both angles are 0, which keeps the division below from being 0 / 0.
    if (!(apart > degrees)) return wanted;
    // With 90 degrees to go and a limit of 30, this turns a third of the way.
    return glm::slerp(rotation, wanted, degrees / apart);
}

} // namespace

void AimAtTarget::Describe(Description<AimAtTarget> aim) {
    aim.Base<SceneComponent>().Field("target", &AimAtTarget::target).Field("turnSpeed", &AimAtTarget::turnSpeed);
}

void AimAtTarget::RotateToPosition(Transform& object, Vector3 position) {
    const Vector3 direction = position - object.Position();
    if (glm::dot(direction, direction) < kTiny) return;
    object.SetRotation(LookRotation(direction));
}

void AimAtTarget::OnUpdate() {
    if (!target) return;
    const Ref<Transform> transform = GetTransform();
    const Vector3 direction = target->GetTransform()->Position() - transform->Position();
    transform->SetRotation(TurnTowards(transform->Rotation(), direction, turnSpeed * Time::DeltaTime()));
}

void ProjectileMover::Describe(Description<ProjectileMover> mover) {
    mover.Base<SceneComponent>()
        .Field("speed", &ProjectileMover::speed)
        .Field("turnSpeed", &ProjectileMover::turnSpeed)
        .Field("hitDistance", &ProjectileMover::hitDistance)
        .Field("lifetime", &ProjectileMover::lifetime);
}

void ProjectileMover::Launch(Ref<SceneObject> target, const Ref<AimAtTarget>& aim) {
    target_ = std::move(target);
    // A projectile launched again gets its full lifetime.
    age_ = 0;
    // Only the rotation is taken from the aim; the projectile stays where it is.
    if (aim) GetTransform()->SetRotation(aim->GetTransform()->Rotation());
}

void ProjectileMover::OnUpdate() {
    const float dt = Time::DeltaTime();
    age_ += dt;
    const Ref<Transform> transform = GetTransform();
    if (target_) {
        const Vector3 aim = target_->GetTransform()->Position() - transform->Position();
        if (glm::length(aim) <= hitDistance) {
            Destroy(Owner());
            // Leaves before the move, so the projectile does not fly on in the frame of its hit.
            return;
        }
        transform->SetRotation(TurnTowards(transform->Rotation(), aim, turnSpeed * dt));
    }
    // Uses the heading just set: a speed of 20 over 0.05 seconds moves it 1 unit.
    transform->SetPosition(transform->Position() + transform->Forward() * speed * dt);
    if (age_ >= lifetime) Destroy(Owner());
}

} // namespace Engine
