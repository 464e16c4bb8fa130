/*
 * Queues rectangles whose layout is out of date and works them out later, or at once when asked.
 * Marking climbs from a rectangle through the parents that lay out their children and queues the
 * topmost one; RebuildPending empties the queue and rebuilds each entry. A rebuild lists the
 * active objects from its root down and finishes the horizontal pass before it starts the vertical
 * one, so heights can depend on widths already set. A single shared State holds the queue and the
 * flag that turns marking off during a rebuild.
 */
#include "engine/ui/layout_rebuilder.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace Engine {
namespace {

struct State {
    std::vector<Ref<RectTransform>> pending;
    bool rebuilding = false; ///< Sizes set by the layout itself queue nothing.
};

State& TheState() {
    static State state;
    return state;
}

bool HasGroup(const SceneObject& object) {
    for (const Ref<SceneComponent>& component : object.Components()) {
        // A controller that sizes only its own object does not make that object a group, so the
        // climb in MarkLayoutForRebuild stops there.
        const auto* controller = dynamic_cast<const LayoutController*>(component.Get());
        if (controller && !controller->ControlsSelf() && component->IsActiveAndEnabled()) return true;
    }
    return false;
}

/// The objects below `root` that are active and have rectangles, each before its children.
void Collect(const SceneObject& object, std::vector<SceneObject*>& objects) {
    // An inactive object or one without a rectangle ends the walk, so its whole branch is left out
    // of the layout.
    if (!object.ActiveInHierarchy() || !RectOf(object)) return;
    objects.push_back(const_cast<SceneObject*>(&object));
    for (const Ref<SceneObject>& child : object.Children()) Collect(*child, objects);
}

template <class Interface, class Call>
void ForEach(const SceneObject& object, Call call) {
    // The loop runs over its own copy, so a call that adds or removes components cannot invalidate
    // the iteration.
    const std::vector<Ref<SceneComponent>> components = object.Components();
    for (const Ref<SceneComponent>& component : components) {
        if (auto* found = dynamic_cast<Interface*>(component.Get()); found && component->IsActiveAndEnabled()) {
            call(*found);
        }
    }
}

void RunAxis(const std::vector<SceneObject*>& objects, int axis) {
    // Children say what they need before their parents add it up.
    for (auto at = objects.rbegin(); at != objects.rend(); ++at) {
        ForEach<LayoutSource>(**at, [axis](LayoutSource& source) {
            axis == 0 ? source.CalculateLayoutInputHorizontal() : source.CalculateLayoutInputVertical();
        });
    }
    // Parents size themselves, then place their children, before the children place theirs.
    for (SceneObject* object : objects) {
        for (const bool self : {true, false}) {
            ForEach<LayoutController>(*object, [axis, self](LayoutController& controller) {
                if (controller.ControlsSelf() != self) return;
                axis == 0 ? controller.SetLayoutHorizontal() : controller.SetLayoutVertical();
            });
        }
    }
}

void Rebuild(RectTransform& rect) {
    std::vector<SceneObject*> objects;
    Collect(*rect.Owner(), objects);
    RunAxis(objects, 0);
    RunAxis(objects, 1);
}

} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    State& state = TheState();
    if (state.rebuilding || !rect.Owner()) return;
    Ref<RectTransform> root = &rect;
    // Only an unbroken chain of groups is climbed. For a label in a row, in a column, on a panel
    // without a group, the root ends up as the column.
    for (Ref<SceneObject> parent = rect.Owner()->Parent(); parent && RectOf(*parent) && HasGroup(*parent);
         parent = parent->Parent()) {
        root = RectOf(*parent);
    }
    const bool queued = std::any_of(state.pending.begin(), state.pending.end(),
                                    [&](const Ref<RectTransform>& at) { return at == root; });
    if (!queued) state.pending.push_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    State& state = TheState();
    // The exchange yields the former value: a nested call gets true and leaves the flag for the
    // outermost call to clear.
    const bool outer = !std::exchange(state.rebuilding, true);
    Rebuild(rect);
    if (outer) state.rebuilding = false;
}

void LayoutRebuilder::RebuildPending() {
    State& state = TheState();
    // The queue is taken whole before any work, and entries that are null or inactive by now are
    // dropped, not queued again.
    const std::vector<Ref<RectTransform>> pending = std::exchange(state.pending, {});
    for (const Ref<RectTransform>& rect : pending) {
        if (rect && rect->Owner()->ActiveInHierarchy()) ForceRebuildLayoutImmediate(*rect);
    }
}

} // namespace Engine
