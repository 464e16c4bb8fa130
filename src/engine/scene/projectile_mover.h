#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

namespace Engine {

/// Keeps its object turned towards a target, at most `turnSpeed` degrees a second, as a fire point that follows what
/// it shoots at. Main thread only.
class AimAtTarget final : public SceneComponent {
public:
    static void Describe(Description<AimAtTarget> aim);

    Ref<SceneObject> target;
    float turnSpeed = 360;

    /// Turns `object` at once to face `position`; nothing when it stands there.
    static void RotateToPosition(Transform& object, Vector3 position);

protected:
    void OnUpdate() override;
};

/// Flies its object at `speed` world units a second, nose first. Once launched it sets off along its aim (the fire
/// point's forward direction, or its own without one) and steers towards the target by at most `turnSpeed` degrees a
/// second; it destroys its object within `hitDistance` of the target, or after `lifetime` seconds. A target that is
/// gone leaves it flying straight on. Main thread only.
class ProjectileMover final : public SceneComponent {
public:
    static void Describe(Description<ProjectileMover> mover);

    float speed = 20;
    float turnSpeed = 180;
    float hitDistance = 0.5F;
    float lifetime = 5;

    void Launch(Ref<SceneObject> target, const Ref<AimAtTarget>& aim = nullptr);

    const Ref<SceneObject>& Target() const { return target_; }

protected:
    void OnUpdate() override;

private:
    Ref<SceneObject> target_;
    float age_ = 0;
};

} // namespace Engine
