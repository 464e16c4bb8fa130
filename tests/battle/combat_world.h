#pragma once

#include "battle/components/components.h"
#include "battle/systems/system_groups.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

namespace pell::ruk::Testing {

/// A world of its own with the battle's groups and the systems `S`, for stepping a few entities through them.
template <class... S>
class CombatWorld {
public:
    CombatWorld() {
        using namespace systems::group;
        world.CreateSystems<InputSystemGroup, MarchSystemGroup, WeaponSystemGroup, RoutingSystemGroup,
                            UpdateStateSystemGroup, UpdateRendererSystemGroup, UpdateExtraInfoGroup, S...>();
    }

    /// An entity at a place, whose matrix is already there as the transform group would have left it.
    Engine::Entity At(Engine::Vector3 position) {
        return world.CreateEntity(
            Engine::Position{position}, Engine::Rotation{},
            Engine::LocalToWorld{Engine::ComposeMatrix(position, Engine::kNoRotation, Engine::Vector3{1})});
    }

    template <class T>
    T Get(Engine::Entity entity) const {
        return world.GetComponent<T>(entity);
    }

    std::vector<components::HitDamage> Hits(Engine::Entity entity) const {
        const Engine::Buffer<components::HitDamage> hits = world.GetBuffer<components::HitDamage>(entity);
        return {hits.begin(), hits.end()};
    }

    Engine::World world{"Combat"};
};

} // namespace pell::ruk::Testing
