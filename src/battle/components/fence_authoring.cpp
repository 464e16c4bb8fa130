/*
 * Turns a placed fence into an entity that is both an obstacle and a target. `Convert` writes the
 * outline through `AppendObstacleLoop`, then adds the hit points and the army id, which the
 * placement must have set beforehand.
 */
#include "battle/components/fence_authoring.h"

#include "battle/components/components.h"
#include "battle/components/obstacle_authoring.h"
#include "battle/settings.h"
#include "engine/ecs/world.h"

#include <array>

using namespace pell::ruk;
using namespace pell::ruk::components;

void CombPropAuthoring::Describe(Engine::Description<CombPropAuthoring> authoring) {
    authoring.Base<SceneComponent>().Field("soldierArrayId", &CombPropAuthoring::soldierArrayId);
}

void FenceAuthoring::Describe(Engine::Description<FenceAuthoring> authoring) {
    authoring.Base<CombPropAuthoring>()
        .Field("v1", &FenceAuthoring::v1)
        .Field("v2", &FenceAuthoring::v2)
        .Field("v3", &FenceAuthoring::v3)
        .Field("v4", &FenceAuthoring::v4);
}

void FenceAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    // Height is dropped: a corner at (3, 5, 7) becomes the ground point (3, 7). The order v1 to v4
    // is kept, as it defines the edges.
    const std::array<Engine::Vector2, 4> corners{{{v1.x, v1.z}, {v2.x, v2.z}, {v3.x, v3.z}, {v4.x, v4.z}}};
    AppendObstacleLoop(world.AddBuffer<Obstacle>(entity), corners);
    // Hit points come from the settings shared by the fence type, not from the size of the quad.
    const CombSetting& fence = *Setting::LoadCombSetting(CombType::kFence);
    world.AddComponent(entity, HitReceiver{0, 0, 0});
    world.AddComponent(entity, HitPoint{fence.hp});
    world.AddComponent(entity, SoldierArray{soldierArrayId});
    world.AddComponent<Fence>(entity);
    world.AddComponent(entity, DeathExistTime{0});
    world.AddComponent<HitDamage>(entity);
}
