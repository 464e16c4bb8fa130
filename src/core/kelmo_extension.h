#pragma once

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

#include <string>

/// Operations that scripts call as methods of a scene object. Main thread only.
namespace KelmoExtension {

/// Sets the layer of that name on the object, and with `includeChildren` on everything below it, inactive objects
/// included. An unknown name is an `ArgumentError`.
void SetLayer(const Engine::Ref<Engine::SceneObject>& object, const std::string& layerName, bool includeChildren);
void SetLayerInt(const Engine::Ref<Engine::SceneObject>& object, int layer, bool includeChildren);

/// Changes the sorting order of the renderer of every particle system on or below the object, inactive ones included,
/// by `orderInLayer`: up with `addOrReduce`, else down.
void SetOrderInLayer(const Engine::Ref<Engine::SceneObject>& object, int orderInLayer, bool addOrReduce);
/// Logs in one line the object's name and, for every shared material of every active renderer on or below it, its
/// shader's name and keywords.
void DumpShaderKeywords(const Engine::Ref<Engine::SceneObject>& object);
/// For every active renderer on or below the object.
void SetReceiveShadows(const Engine::Ref<Engine::SceneObject>& object, bool enable);
void SetCastShadows(const Engine::Ref<Engine::SceneObject>& object, bool enable);

/// Destroys at once the object of every child, from the last to the first; the object itself stays.
void DestroyChildren(const Engine::Ref<Engine::SceneObject>& object);
void DestroyChildren(const Engine::Ref<Engine::Transform>& transform);

} // namespace KelmoExtension

/// Operations that scripts call as methods of a rectangle. Main thread only.
namespace RectTransformExtension {

/// Makes the rectangle fill its parent exactly: anchors at the corners and no offsets.
void NormalizeRectTransform(const Engine::Ref<Engine::RectTransform>& tf);

} // namespace RectTransformExtension
