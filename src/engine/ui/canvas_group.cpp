/*
 * Answers which fade, interaction and pointer rules hold at an object by climbing from it through
 * its parents. One shared walk serves three static queries, which differ in how they combine the
 * groups and when they stop. Nothing is cached, so an answer reflects the fields and the hierarchy
 * at the moment of the call.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/scene_object.h"

namespace Engine {
namespace {

/// Visits the enabled groups that hold the object, from the nearest, until one ignores its parents. The visit
/// returns false to stop.
template <class Visit>
void ForEachGroup(const SceneObject& object, Visit visit) {
    for (const SceneObject* at = &object; at; at = at->Parent().Get()) {
        for (const Found<CanvasGroup>& group : at->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            // The visit comes before the flag is read, so a group that ignores its parents still
            // counts itself.
            if (!visit(*group) || group->ignoreParentGroups) return;
        }
    }
}

} // namespace

void CanvasGroup::Describe(Description<CanvasGroup> group) {
    group.Base<SceneComponent>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        // An alpha of 0.5 here and 0.5 on a parent give 0.25; with no enabled group the result
        // stays 1.
        alpha *= group.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteractionAt(const SceneObject& object) {
    bool allows = true;
    // The assigned value is also the visit's return value, so the first group that says no ends
    // the walk.
    ForEachGroup(object, [&](const CanvasGroup& group) { return allows = group.interactable; });
    return allows;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { return blocks = group.blocksRaycasts; });
    return blocks;
}

} // namespace Engine
