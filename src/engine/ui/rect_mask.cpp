/*
 * Answers what the enabled masks on an object and its ancestors leave visible. Both functions walk
 * from the object up to the root and skip objects without an enabled mask or a rectangle. One
 * intersects the masks' bounds in a given space, while the other tests the point against each
 * mask's actual rectangle.
 */
#include "engine/ui/rect_mask.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

std::optional<Rect> RectMask2D::ClipRectFor(const SceneObject& object, const RectTransform& space) {
    std::optional<Rect> clip;
    for (const SceneObject* at = &object; at; at = at->Parent().Get()) {
        const Found<RectMask2D> mask = at->GetComponent<RectMask2D>();
        const Ref<RectTransform> rect = RectOf(*at);
        if (!mask || !mask->Enabled() || !rect) continue;
        Vector2 min{std::numeric_limits<float>::max()};
        Vector2 max{std::numeric_limits<float>::lowest()};
        for (const Vector3& corner : rect->GetWorldCorners()) {
            const Vector2 local(space.InverseTransformPoint(corner));
            min = glm::min(min, local);
            max = glm::max(max, local);
        }
        if (clip) {
            min = glm::max(min, clip->Min());
            // The maximum is kept from falling below the minimum, so masks that do not meet give
            // an empty rectangle, not a negative size. Spans 0 to 10 and 20 to 30 give 20 to 20.
            max = glm::max(glm::min(max, clip->Max()), min);
        }
        clip = Rect::FromCorners(min, max);
    }
    return clip;
}

bool RectMask2D::ContainsScreenPoint(const SceneObject& object, Vector2 screenPoint, const Camera* camera) {
    for (const SceneObject* at = &object; at; at = at->Parent().Get()) {
        const Found<RectMask2D> mask = at->GetComponent<RectMask2D>();
        const Ref<RectTransform> rect = RectOf(*at);
        if (mask && mask->Enabled() && rect && !RectangleContainsScreenPoint(*rect, screenPoint, camera)) return false;
    }
    return true;
}

} // namespace Engine
