/*
 * Fires lasers from a set of points at a steady interval while a shield, once its collision has
 * started, shrinks until it dissolves. Both run from OnUpdate on the frame's time step, and the
 * dissolving of the shield sets the flag that ends both.
 */
#include "battle/presentation/antecedent.h"

#include "battle/presentation/shield.h"
#include "engine/scene/projectile_mover.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"

namespace pell::ruk {

void Antecedent::Describe(Engine::Description<Antecedent> antecedent) {
    antecedent.Base<Engine::SceneComponent>()
        .Field("firePoints", &Antecedent::firePoints)
        .Field("laserPrefab", &Antecedent::laserPrefab)
        .Field("target", &Antecedent::target)
        .Field("fireDuration", &Antecedent::fireDuration)
        .Field("laserScale", &Antecedent::laserScale)
        .Field("shield", &Antecedent::shield)
        .Field("dispearDuration", &Antecedent::dispearDuration)
        .Field("time", &Antecedent::time)
        .Field("dispear", &Antecedent::dispear);
}

void Antecedent::OnUpdate() {
    if (dispear) return;
    const float dt = Engine::Time::DeltaTime();
    time += dt;
    if (time >= fireDuration) {
        Fire();
        // Keeps the surplus so that the rhythm does not drift: with a duration of 1, a time of 1.2
        // fires and leaves 0.2. A frame longer than several durations still fires once, and the
        // following frames catch up.
        time -= fireDuration;
    }
    ShrinkShield(dt);
}

void Antecedent::ShrinkShield(float dt) {
    if (!shield) return;
    const Engine::Ref<Shield> guard = shield->GetComponent<Shield>();
    if (!guard || !guard->startCollision) return;
    const Engine::Ref<Engine::Transform> transform = shield->GetTransform();
    // The loss is scaled by `dt`, so the shrinking takes equally long at any frame rate.
    transform->SetLocalScale(transform->LocalScale() - Engine::Vector3(1) * dt * kShrinkScale / dispearDuration);
    if (transform->LocalScale().x >= kDissolveScale) return;
    // `guard` still holds the component here; the object's reference is dropped only after the
    // call.
    guard->Dispear();
    dispear = true;
    shield = nullptr;
}

void Antecedent::Fire() {
    if (!laserPrefab) return;
    for (const Engine::Ref<Engine::SceneObject>& point : firePoints) {
        if (!point) continue;
        const Engine::Ref<Engine::SceneObject> laser =
            Engine::Instantiate(laserPrefab, point->GetTransform()->Position(), Engine::kNoRotation);
        laser->GetTransform()->SetLocalScale(laserScale);
        // A laser without a mover stays where it was made.
        if (const Engine::Ref<Engine::ProjectileMover> mover = laser->GetComponent<Engine::ProjectileMover>())
            mover->Launch(target, point->GetComponent<Engine::AimAtTarget>());
    }
}

} // namespace pell::ruk
