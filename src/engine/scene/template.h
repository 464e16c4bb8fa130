#pragma once

#include "engine/scene/scene_object.h"

namespace Engine {

/// Builds a template from JSON, or throws `FormatError` and leaves nothing behind. An object is written as
///
///     {"name": "Door", "active": true, "layer": "UI", "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 2,
///      "components": [{"type": "Lock", "bolt": "#Frame/Bolt", "sound": "@Sounds/Click"}], "children": [...]}
///
/// with every member optional. "#Frame/Bolt" refers to that object, or to its first component of the field's type;
/// "#Frame/Bolt:Latch" to its first component of the kind `Latch`, for a field of a base class. A child starts on its
/// parent's layer. With "template": "@path" an object starts as a copy of that template: its components and children
/// then change those of the same type or name, or are added.
///
/// A template whose components refer to its own objects must be destroyed; dropping the last `Ref` is not enough.
Ref<SceneObject> LoadTemplate(const Json& json, const Resolver& assets = {});

namespace Detail {

Ref<Object> Instantiate(const Object& original, const Ref<Transform>& parent);

} // namespace Detail

/// Copies a scene object with everything below it, or the object of a component, or a described asset. Only described
/// fields are copied, and references within the original lead to the copies. The copy keeps the original's name and
/// local pose, and wakes when it is complete and in its place: below `parent`, or in the active scene.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent = nullptr) {
    return Detail::Instantiate(*original, parent).template As<T>();
}

/// The same at a pose in the world.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, Vector3 position, Quaternion rotation,
                             const Ref<Transform>& parent = nullptr);

} // namespace Engine
