/*
 * Turns marked scene objects into entities. A marker queues itself when it wakes, and the system
 * of the default world later empties the queue and runs one `Conversion` over the batch. Each
 * object gets its transform components first, then the templates its authoring components declare
 * are converted, and last those authoring components add their own data.
 */
#include "engine/ecs/conversion.h"

#include "engine/base/log.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/scene/application.h"

namespace Engine {
namespace {

/// Objects that woke with a marker, in the order they woke.
std::vector<Ref<ConversionMarker>> pending;

// Templates written in JSON name the marker.
const bool markerKnown = (RegisterTypes<ConversionMarker>(), true);

void AddTransform(World& world, Entity entity, const Transform& transform) {
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    const Vector3 scale = transform.WorldScale();
    world.AddComponent(entity, Position{position});
    world.AddComponent(entity, Rotation{rotation});
    if (scale != Vector3{1}) world.AddComponent(entity, Scale{scale});
    world.AddComponent(entity, LocalToWorld{ComposeMatrix(position, rotation, scale)});
}

} // namespace

Entity Conversion::GetPrimaryEntity(const Ref<SceneObject>& object) const {
    if (!object) return Entity::Null();
    const auto found = entities_.find(object.InstanceId());
    return found == entities_.end() ? Entity::Null() : found->second;
}

Entity Conversion::Convert(const Ref<SceneObject>& object, bool asTemplate) {
    const Entity entity = world_.CreateEntity();
    // Recorded before any template is visited, so a template that refers back to this object finds
    // an entity and a cycle of references ends.
    entities_[object.InstanceId()] = entity;
    AddTransform(world_, entity, *object->GetTransform());
    if (asTemplate) world_.AddComponent<Template>(entity);
    // A template is judged by its own switch alone: an inactive parent does not disable it.
    if (asTemplate ? !object->ActiveSelf() : !object->ActiveInHierarchy()) world_.AddComponent<Disabled>(entity);

    std::vector<EntityAuthoring*> authoring;
    for (const Ref<SceneComponent>& component : object->Components()) {
        if (auto* recipe = dynamic_cast<EntityAuthoring*>(component.Get())) authoring.push_back(recipe);
    }
    std::vector<Ref<SceneObject>> templates;
    for (EntityAuthoring* recipe : authoring) recipe->DeclareReferencedTemplates(templates);
    for (const Ref<SceneObject>& referenced : templates) {
        // An object declared twice is converted once, because the first conversion has already
        // recorded its entity.
        if (referenced && GetPrimaryEntity(referenced).IsNull()) Convert(referenced, true);
    }
    for (EntityAuthoring* recipe : authoring) {
        try {
            recipe->Convert(entity, *this);
        } catch (const std::exception& error) {
            Log::Error("Converting {} into an entity: {}", object->Name(), error.what());
        }
    }
    return entity;
}

void ConversionMarker::Describe(Description<ConversionMarker> marker) {
    marker.Base<SceneComponent>().Field("keepObject", &ConversionMarker::keepObject);
}

void ConversionMarker::OnWake() {
    // The static's initializer runs on the first wake only, so the queue's clearing is registered
    // once however many markers wake.
    static const bool releasedAtShutdown = [] {
        Application::AtShutdown([] { pending.clear(); });
        return true;
    }();
    (void)releasedAtShutdown;
    pending.emplace_back(this);
}

void ConversionSystem::OnUpdate() {
    // The queue is shared by all worlds, so a system in any other world must leave it for the
    // default one.
    if (&GetWorld() != World::Default() || pending.empty()) return;
    Conversion conversion(GetWorld());
    // A recipe may mark further objects; they wait for the next frame.
    for (const Ref<ConversionMarker>& marker : std::exchange(pending, {})) {
        if (!marker) continue;
        const Ref<SceneObject> object = marker->Owner();
        conversion.Convert(object);
        if (!marker->keepObject) Destroy(object);
    }
}

} // namespace Engine
