#pragma once

#include "engine/scene/scene_component.h"

namespace Engine {

class SceneObject;

/// Fades, disables and hides from the pointer every element at and below its object, together. Groups multiply down
/// the hierarchy until a group that ignores its parents. Main thread only.
class CanvasGroup : public SceneComponent {
public:
    static void Describe(Description<CanvasGroup> group);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The product of the alphas of the enabled groups that hold the object.
    static float AlphaAt(const SceneObject& object);

    /// Whether every enabled group that holds the object lets its controls be used.
    static bool AllowsInteractionAt(const SceneObject& object);

    /// Whether every enabled group that holds the object lets the pointer hit it.
    static bool BlocksRaycastsAt(const SceneObject& object);
};

} // namespace Engine
