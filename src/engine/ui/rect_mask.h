#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

#include <optional>

namespace Engine {

class SceneObject;
class RectTransform;

/// Clips everything below its object to its rectangle: what lies outside is neither drawn nor hit by the pointer.
/// Masks within masks clip to the overlap. Main thread only.
class RectMask2D : public SceneComponent {
public:
    /// The overlap of the enabled masks above the object (its own included), in the space of `space`; nothing when
    /// no mask holds it. Masks are taken as the bounds of their corners in that space.
    static std::optional<Rect> ClipRectFor(const SceneObject& object, const RectTransform& space);

    /// Whether a screen point lies within every enabled mask above the object.
    static bool ContainsScreenPoint(const SceneObject& object, Vector2 screenPoint, const class Camera* camera);
};

} // namespace Engine
