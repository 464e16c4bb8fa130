/*
 * Applies layer, sorting, shadow and layout changes straight to the scene objects passed in and
 * keeps nothing between calls. A layer name is first resolved to its number and then takes the
 * same path as a numeric layer. The shadow switches and the keyword dump share one filter for
 * active, enabled renderers, so the others keep their settings, while sorting order also reaches
 * inactive objects.
 */
#include "core/kelmo_extension.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

using namespace Engine;

namespace KelmoExtension {

void SetLayer(const Ref<SceneObject>& object, const std::string& layerName, bool includeChildren) {
    const int layer = LayerFromName(layerName);
    // Checked before anything is changed, so an unknown name leaves the whole subtree as it was.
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

namespace {

/// The renderers on or below the object whose object is active and which are enabled.
std::vector<Found<SceneRenderer>> ActiveRenderers(const Ref<SceneObject>& object) {
    std::vector<Found<SceneRenderer>> renderers = object->GetComponentsInChildren<SceneRenderer>(false);
    std::erase_if(renderers, [](const Found<SceneRenderer>& renderer) { return !renderer->IsActiveAndEnabled(); });
    return renderers;
}

} // namespace

void SetOrderInLayer(const Ref<SceneObject>& object, int orderInLayer, bool addOrReduce) {
    for (const Found<ParticleSystem>& system : object->GetComponentsInChildren<ParticleSystem>(true)) {
        const Found<SceneRenderer> renderer = system->Owner()->GetComponent<SceneRenderer>();
        if (!renderer) continue;
        // The change is relative, so repeated calls add up: from order 3, a value of 2 gives 5
        // going up or 1 going down. A negative value reverses the direction.
        renderer->sortingOrder += addOrReduce ? orderInLayer : -orderInLayer;
    }
}

void DumpShaderKeywords(const Ref<SceneObject>& object) {
    std::string line = object->Name() + " : ";
    for (const Found<SceneRenderer>& renderer : ActiveRenderers(object)) {
        for (const Ref<Material>& material : renderer->SharedMaterials()) {
            // A slot without a material, or a material without a shader, is skipped because the
            // shader's name is read next.
            if (!material || !material->GetShader()) continue;
            line += material->GetShader()->Name() + ":";
            for (const std::string& keyword : material->ShaderKeywords()) line += keyword;
            line += "\n";
        }
    }
    Log::Info("{}", line);
}

void SetReceiveShadows(const Ref<SceneObject>& object, bool enable) {
    for (const Found<SceneRenderer>& renderer : ActiveRenderers(object)) renderer->receiveShadows = enable;
}

void SetCastShadows(const Ref<SceneObject>& object, bool enable) {
    for (const Found<SceneRenderer>& renderer : ActiveRenderers(object)) {
        // The mode a renderer had before is overwritten, not remembered, so switching off and on
        // again ends at On.
        renderer->shadowCastingMode = enable ? Shadows::On : Shadows::Off;
    }
}

void DestroyChildren(const Ref<SceneObject>& object) {
    // The loop walks its own copy of the list, since destroying a child changes the object's
    // children.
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
    // With the anchors at the parent's corners the size delta is added to the parent's size, so
    // zero gives 800 by 600 in a parent of 800 by 600.
    tf->SetSizeDelta({0, 0});
    tf->SetAnchoredPosition({0, 0});
}

} // namespace RectTransformExtension
