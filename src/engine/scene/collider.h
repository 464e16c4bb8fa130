#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

namespace Engine {

class SphereCollider;

/// What a listener learns when two colliders begin to touch: the collider of the other object.
struct Collision {
    Ref<SphereCollider> collider;
    Ref<SceneObject> Other() const;
};

/// A component that wants to know when a collider of its object begins to touch another one.
class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const Collision& collision) = 0;
};

/// A sphere that other spheres can touch: `center` in its object's space, and `radius` times the largest of the
/// object's world scale. Once a frame, after the components' updates (`FramePhase::Simulation`), every pair of enabled
/// colliders on active objects that overlap now and did not at the last pass tells the `CollisionListener`s of both
/// objects. Two colliders of one object never touch. There is no response: bodies pass through each other. Main thread
/// only.
class SphereCollider final : public SceneComponent {
public:
    static void Describe(Description<SphereCollider> collider);

    Vector3 center{};
    float radius = 0.5F;

    Vector3 WorldCenter() const;
    float WorldRadius() const;
    bool Overlaps(const SphereCollider& other) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void FindContacts();
};

} // namespace Engine
