/*
 * Finds pairs of overlapping spheres once a frame and tells the listeners on both objects when a
 * contact begins. Enabled colliders keep themselves in the live list, and the set of touching
 * pairs carries over from one pass to the next, so that only pairs new to it are reported.
 * Listeners run after the whole search, when both the list and the set may change under them.
 */
#include "engine/scene/collider.h"

#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// The comma expression registers the type while this unit's statics are initialised; the bool only
// gives the call a place to run.
const bool registered = (RegisterTypes<SphereCollider>(), true);

using Pair = std::pair<const SphereCollider*, const SphereCollider*>;

// Holds plain pointers, so a collider must leave the list in OnDisable before it goes away.
std::vector<SphereCollider*>& Live() {
    static std::vector<SphereCollider*> colliders;
    return colliders;
}

/// The pairs that touched at the last pass, the lower address first.
std::set<Pair>& Touching() {
    static std::set<Pair> pairs;
    return pairs;
}

Pair Ordered(const SphereCollider* a, const SphereCollider* b) {
    // One fixed order makes (a, b) and (b, a) the same key. The order in the live list can differ
    // between passes, since a collider enabled again moves to its end.
    return a < b ? Pair{a, b} : Pair{b, a};
}

void Tell(const SphereCollider& receiver, const SphereCollider& other) {
    const Collision collision{Ref<SphereCollider>(const_cast<SphereCollider*>(&other))};
    // A listener may add or destroy components, so the list is copied first.
    const std::vector<Ref<SceneComponent>> components = receiver.Owner()->Components();
    for (const Ref<SceneComponent>& component : components) {
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (auto* listener = dynamic_cast<CollisionListener*>(component.Get())) listener->OnCollisionEnter(collision);
    }
}

} // namespace

Ref<SceneObject> Collision::Other() const {
    return collider ? collider->Owner() : nullptr;
}

void SphereCollider::Describe(Description<SphereCollider> collider) {
    collider.Base<SceneComponent>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

Vector3 SphereCollider::WorldCenter() const {
    return GetTransform()->TransformPoint(center);
}

float SphereCollider::WorldRadius() const {
    const Vector3 scale = glm::abs(GetTransform()->WorldScale());
    // The absolute value lets a mirrored object keep a positive radius: 0.5 at a scale of (1, -3,
    // 2) gives 1.5.
    return radius * std::max({scale.x, scale.y, scale.z});
}

bool SphereCollider::Overlaps(const SphereCollider& other) const {
    const float reach = WorldRadius() + other.WorldRadius();
    const Vector3 apart = WorldCenter() - other.WorldCenter();
    // Comparing squares saves the root. Spheres that just meet count as touching: two radii of 0.5
    // with centres 1 apart give 1 <= 1.
    return glm::dot(apart, apart) <= reach * reach;
}

void SphereCollider::OnEnable() {
    // The static is initialised once, so all colliders share a single handler, added when the
    // first of them is enabled.
    static const bool hooked = (
        FrameLoop::On(FramePhase::Simulation) += [] { FindContacts(); }, true);
    (void)hooked;
    Live().push_back(this);
}

void SphereCollider::OnDisable() {
    std::erase(Live(), this);
    // Forgetting the pairs leaves no stale pointers behind, and a collider enabled again while it
    // still overlaps is reported as a new contact.
    std::erase_if(Touching(), [this](const Pair& pair) { return pair.first == this || pair.second == this; });
}

void SphereCollider::FindContacts() {
    const std::vector<SphereCollider*> colliders = Live();
    std::set<Pair> touching;
    std::vector<Pair> begun;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            const SphereCollider& a = *colliders[i];
            const SphereCollider& b = *colliders[j];
            if (a.Owner().Get() == b.Owner().Get() || !a.Overlaps(b)) continue;
            const Pair pair = Ordered(&a, &b);
            touching.insert(pair);
            if (!Touching().contains(pair)) begun.push_back(pair);
        }
    }
    // Stored before any listener runs, so that a collider disabled by a listener removes its pairs
    // from the new set and they do not come back.
    Touching() = std::move(touching);
    for (const auto& [a, b] : begun) {
        // Either may have been switched off by a listener before its turn.
        const auto& now = Live();
        if (std::ranges::find(now, a) == now.end() || std::ranges::find(now, b) == now.end()) continue;
        Tell(*a, *b);
        // Looked up again because the first Tell may have disabled either collider; `now` refers
        // to the live list itself and shows that.
        if (std::ranges::find(now, a) == now.end() || std::ranges::find(now, b) == now.end()) continue;
        Tell(*b, *a);
    }
}

} // namespace Engine
