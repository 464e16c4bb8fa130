/*
 * Keeps the list of enabled raycasters and finds which elements of one canvas lie under the
 * pointer. GraphicRaycaster filters the canvas's elements, sorts the hits from front to back and
 * appends a result for each. It relies on the depths from the last drawing, so an element not yet
 * drawn cannot be hit.
 */
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_mask.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

// Made at the first call, so it exists whenever a raycaster is first enabled. It holds plain
// pointers, and OnDisable has to take out what OnEnable put in.
std::vector<BaseRaycaster*>& EnabledList() {
    static std::vector<BaseRaycaster*> raycasters;
    return raycasters;
}

} // namespace

// The live list and not a copy: enabling or disabling a raycaster while looping over it
// invalidates the iterators.
const std::vector<BaseRaycaster*>& BaseRaycaster::EnabledRaycasters() {
    return EnabledList();
}

void BaseRaycaster::OnEnable() {
    EnabledList().push_back(this);
}

void BaseRaycaster::OnDisable() {
    std::erase(EnabledList(), this);
}

Ref<Canvas> GraphicRaycaster::OwnCanvas() const {
    return GetComponent<Canvas>();
}

const Camera* GraphicRaycaster::EventCamera() const {
    const Ref<Canvas> canvas = OwnCanvas();
    return canvas ? canvas->EventCamera() : nullptr;
}

int GraphicRaycaster::SortOrderPriority() const {
    // Overlay canvases lie over everything that cameras draw.
    const Ref<Canvas> canvas = OwnCanvas();
    if (!canvas) return 0;
    return canvas->RootCanvas()->GetRenderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Ref<Canvas> canvas = OwnCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const Camera* camera = EventCamera();
    const Vector2 point = eventData.position;

    std::vector<Graphic*> hits;
    // The list is that of the sorting canvas, so elements whose nearest canvas is another one are
    // dropped here and are not reported for the wrong canvas.
    for (Graphic* graphic : CanvasBatcher::GraphicsOf(canvas->SortingCanvas())) {
        if (graphic->GetCanvas() != canvas || !graphic->RaycastTarget() || graphic->Depth() < 0) continue;
        const Ref<RectTransform> rect = graphic->GetRectTransform();
        if (!rect || !RectangleContainsScreenPoint(*rect, point, camera)) continue;
        const SceneObject& object = *graphic->Owner();
        if (!RectMask2D::ContainsScreenPoint(object, point, camera)) continue;
        if (!CanvasGroup::BlocksRaycastsAt(object)) continue;
        if (!graphic->Raycast(point, camera)) continue;
        hits.push_back(graphic);
    }
    // The highest depth comes first, as it was drawn last and lies in front: 2, 7, 5 becomes 7, 5,
    // 2.
    std::stable_sort(hits.begin(), hits.end(), [](Graphic* a, Graphic* b) { return a->Depth() > b->Depth(); });

    const int sortingOrder = canvas->EffectiveSortingOrder();
    for (Graphic* graphic : hits) {
        RaycastResult result;
        result.gameObject = graphic->Owner();
        result.module = this;
        result.depth = graphic->Depth();
        result.sortingOrder = sortingOrder;
        result.screenPosition = point;
        const Ref<RectTransform> rect = graphic->GetRectTransform();
        if (camera) {
            const Ray ray = camera->RayThroughScreen(point);
            const Vector3 normal = rect->Rotation() * kForward;
            const float facing = glm::dot(ray.direction, normal);
            // Where the ray meets the plane of the rectangle: from the origin along z, a plane at
            // z 10 facing z gives 10 / 1 = 10. A normal pointing the other way changes both signs
            // and not the result. A ray parallel to the plane would divide by zero, so it gets 0.
            result.distance = facing == 0 ? 0 : glm::dot(rect->Position() - ray.origin, normal) / facing;
            result.worldPosition = ray.GetPoint(result.distance);
        } else {
            // Without a camera, the screen point itself serves as the world position, at the
            // element's own z.
            result.worldPosition = {point, rect->Position().z};
        }
        // The place in the caller's whole list, which may already hold results; they are kept and
        // counted.
        result.index = static_cast<int>(results.size());
        results.push_back(result);
    }
}

} // namespace Engine
