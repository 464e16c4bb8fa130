#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

#include <vector>

namespace pell::ruk {

/// Fire points that shoot projectiles at a target every `fireDuration` seconds, and a shield that, once hit, shrinks
/// and then dissolves. For a stand-alone scene; main thread only.
class Antecedent final : public Engine::SceneComponent {
public:
    /// The shield's local x scale below which it dissolves.
    static constexpr float kDissolveScale = 60;
    /// Scale units that the shield loses over `dispearDuration` seconds.
    static constexpr float kShrinkScale = 120;

    static void Describe(Engine::Description<Antecedent> antecedent);

    /// One projectile from each fire point, in order.
    void Fire();

    std::vector<Engine::Ref<Engine::SceneObject>> firePoints;
    Engine::Ref<Engine::SceneObject> laserPrefab;
    Engine::Ref<Engine::SceneObject> target;
    float fireDuration = 1;
    Engine::Vector3 laserScale{1, 1, 1};
    Engine::Ref<Engine::SceneObject> shield;
    float dispearDuration = 1;
    float time = 0;
    bool dispear = false; ///< Finished: the shield is gone.

protected:
    void OnUpdate() override;

private:
    void ShrinkShield(float dt);
};

} // namespace pell::ruk
