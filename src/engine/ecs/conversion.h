#pragma once

#include "engine/ecs/default_systems.h"
#include "engine/ecs/entity.h"
#include "engine/scene/scene_object.h"

#include <unordered_map>
#include <vector>

namespace Engine {

class World;
class Conversion;

/// A scene component that knows how to describe its object as components of an entity. When the object is converted,
/// each of its components that is an `EntityAuthoring` converts in the order of the object's components, after the
/// engine has given the entity `Position`, `Rotation`, `LocalToWorld` and, when it is scaled, `Scale`.
class EntityAuthoring {
public:
    virtual ~EntityAuthoring() = default;

    /// Template objects whose entities `Convert` asks for: they are converted first, into template entities.
    virtual void DeclareReferencedTemplates(std::vector<Ref<SceneObject>>& templates) { (void)templates; }

    virtual void Convert(Entity entity, Conversion& conversion) = 0;
};

/// One conversion of scene objects into entities of a world, on the main thread.
class Conversion {
public:
    explicit Conversion(World& world) : world_(world) {}

    World& GetWorld() const { return world_; }

    /// The entity made from an object of this conversion, such as a declared template; the null entity for nothing.
    Entity GetPrimaryEntity(const Ref<SceneObject>& object) const;

    /// Makes the entity of an object and of the templates it refers to. An exception from one authoring component is
    /// logged, and the next one converts. An inactive object's entity, or a template's that is switched off, is
    /// `Disabled`; a template's entity is a `Template`.
    Entity Convert(const Ref<SceneObject>& object, bool asTemplate = false);

private:
    World& world_;
    std::unordered_map<int, Entity> entities_; ///< By the objects' instance ids.
};

/// Marks a scene object to become an entity of the default world: once it is active in a scene, the conversion
/// system converts it in the next initialization group, and then destroys the object unless `keepObject` is set.
class ConversionMarker final : public SceneComponent {
public:
    static void Describe(Description<ConversionMarker> marker);

    bool keepObject = false;

protected:
    void OnWake() override;
};

/// Converts the marked objects into the default world, first in the initialization group.
class ConversionSystem final : public System {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<InitializationSystemGroup>().InBand(Band::First).AlwaysUpdate();
    }

protected:
    void OnUpdate() override;
};

} // namespace Engine
