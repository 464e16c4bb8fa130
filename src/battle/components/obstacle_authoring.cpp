/*
 * Writes what blocks movement into the world: polygons as `Obstacle` buffers and spawn cells as
 * avoidance discs. `AppendObstacleLoop` also serves other recipes that have corners to add.
 */
#include "battle/components/obstacle_authoring.h"

#include "engine/ecs/world.h"

using namespace pell::ruk::components;

void AppendObstacleLoop(Engine::Buffer<Obstacle> buffer, std::span<const Engine::Vector2> points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Engine::Vector2 from = points[i];
        // The remainder closes the loop. For the square (0,0), (2,0), (2,2), (0,2) the last corner
        // points back at the first with direction (0,-1). Empty input never reaches the remainder.
        const Engine::Vector2 to = points[(i + 1) % points.size()];
        const Engine::Vector2 direction = glm::normalize(to - from);
        buffer.Add({{direction.x, direction.y, from.x, from.y}});
    }
}

void ObstacleAuthoring::Describe(Engine::Description<ObstacleAuthoring> authoring) {
    authoring.Base<SceneComponent>().Field("vertices", &ObstacleAuthoring::vertices);
}

void ObstacleAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    AppendObstacleLoop(world.AddBuffer<Obstacle>(entity), vertices);
    // Done without asking whether the object is active; an entity left `Disabled` would not block
    // anyone.
    world.RemoveComponent<Engine::Disabled>(entity);
}

void SpawnPointAuthoring::Describe(Engine::Description<SpawnPointAuthoring> authoring) {
    authoring.Base<SceneComponent>().Field("spawnPosition", &SpawnPointAuthoring::spawnPosition);
}

void SpawnPointAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    world.AddComponent(entity, RvoAgent{0, 0, 0.5F, 0, 0});
    world.AddComponent(entity, SpawnPoint{spawnPosition});
}
