#pragma once

#include "engine/ecs/conversion.h"
#include "engine/scene/scene_component.h"

// The bullet templates as they are authored, and the scene object that hands them to the battle. The recipes run on
// the main thread when the engine converts the objects that carry them.

/// A bullet, drawn as a camera-facing quad when its object turns one to the camera.
class BulletAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;
};

/// A turret's bullet: a bullet that strikes an area with the turret weapon's shape and skill when it lands.
class TurretBulletAuthoring : public BulletAuthoring {
public:
    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;
};

namespace pell::ruk::components {

/// The three bullet templates. They become template entities, which the template-ready system registers.
class SpawnPrefabAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<SpawnPrefabAuthoring> authoring);

    void DeclareReferencedTemplates(std::vector<Engine::Ref<Engine::SceneObject>>& templates) override;
    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    Engine::Ref<Engine::SceneObject> arrowPrefab;
    Engine::Ref<Engine::SceneObject> turretBulletPrefab;
    Engine::Ref<Engine::SceneObject> m60BulletPrefab;
};

} // namespace pell::ruk::components
