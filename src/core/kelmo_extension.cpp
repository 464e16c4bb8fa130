#include "core/kelmo_extension.h"

#include "engine/base/errors.h"

using namespace Engine;

namespace KelmoExtension {

void SetLayer(const Ref<SceneObject>& object, const std::string& layerName, bool includeChildren) {
    const int layer = LayerFromName(layerName);
    if (layer < 0) throw ArgumentError("There is no layer named '{}'", layerName);
    SetLayerInt(object, layer, includeChildren);
}

void SetLayerInt(const Ref<SceneObject>& object, int layer, bool includeChildren) {
    if (!includeChildren) {
        object->SetLayer(layer);
        return;
    }
    for (const Ref<SceneObject>& each : object->Subtree(true)) each->SetLayer(layer);
}

void DestroyChildren(const Ref<SceneObject>& object) {
    const std::vector<Ref<SceneObject>> children = object->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) DestroyImmediate(*child);
}

void DestroyChildren(const Ref<Transform>& transform) {
    DestroyChildren(transform->Owner());
}

} // namespace KelmoExtension

namespace RectTransformExtension {

void NormalizeRectTransform(const Ref<RectTransform>& tf) {
    tf->SetAnchorMin({0, 0});
    tf->SetAnchorMax({1, 1});
    tf->SetSizeDelta({0, 0});
    tf->SetAnchoredPosition({0, 0});
}

} // namespace RectTransformExtension
