#pragma once

#include "battle/components/motion_components.h"
#include "engine/ecs/buffer.h"
#include "engine/ecs/conversion.h"
#include "engine/scene/scene_component.h"

#include <span>
#include <vector>

// The polygons that block monsters, and the spawn cells of the small grid, as they are authored in the scene. Their
// recipes run on the main thread when the engine converts the objects that carry them.

/// Appends one `Obstacle` element per corner of the closed polygon `points` (ground-plane x and z), in order: the unit
/// direction to the next corner, the last pointing back at the first, and the corner itself. Two equal corners in a
/// row give a direction that is not a number, as normalising a zero vector does.
void AppendObstacleLoop(Engine::Buffer<pell::ruk::components::Obstacle> buffer,
                        std::span<const Engine::Vector2> points);

/// A polygon that units avoid. An inactive object's obstacle still takes part in the battle.
class ObstacleAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<ObstacleAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    /// Ground-plane points in order around the polygon.
    std::vector<Engine::Vector2> vertices;
};

/// A spawn cell of the small grid, which units avoid as a disc of radius 0.5.
class SpawnPointAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<SpawnPointAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    Engine::Vector2Int spawnPosition{};
};
