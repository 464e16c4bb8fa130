#pragma once

#include "engine/scene/scene_component.h"

#include <vector>

namespace pell::ruk {

/// When it starts, fires one projectile from each fire point at the target, each turned towards it. For a stand-alone
/// scene; main thread only.
class Guide final : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<Guide> guide);

    Engine::Ref<Engine::SceneObject> vfxPrefab;
    Engine::Ref<Engine::SceneObject> target;
    std::vector<Engine::Ref<Engine::SceneObject>> firePoints;

protected:
    void OnStart() override;
};

} // namespace pell::ruk
