/*
 * Places a panel behind a target and decides which pointer events get past it. BlockUI stores the
 * callback and the flag, then moves the panel under the target's parent and gives it a canvas and
 * a raycaster. The pointer handlers read that flag and hand unblocked events to PassEvent, which
 * repeats the raycast and offers the event to the hits after the panel.
 */
#include "ui/ui_block_panel.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycaster.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIBlockPanel::Describe(Description<UIBlockPanel> panel) {
    panel.Base<SceneComponent>().Field("blockEvent", &UIBlockPanel::blockEvent).Field("image", &UIBlockPanel::image);
}

void UIBlockPanel::BlockUI(const Ref<Transform>& targetTf, bool blockEvent, Action onClickOutside, int sortingOrder) {
    if (!targetTf) return;
    this->onClickOutside = std::move(onClickOutside);
    this->blockEvent = blockEvent;
    image->SetEnabled(true);
    const Ref<Transform> own = GetTransform();
    own->SetParent(targetTf->Parent(), false);
    // Already a sibling in front of the target (a second call): taking it out moves the target one place back.
    const int target = targetTf->SiblingIndex();
    // With the target at 3 and the panel at 1, removal shifts the target to 2, so index 2 puts the
    // panel just before it. With the panel at 5, it takes index 3 and pushes the target to 4.
    own->SetSiblingIndex(own->SiblingIndex() < target ? target - 1 : target);
    const Ref<Canvas> canvas = Owner()->GetOrAddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    Owner()->GetOrAddComponent<GraphicRaycaster>();
}

void UIBlockPanel::OnPointerDown(PointerEventData& eventData) {
    if (!blockEvent) PassEvent(eventData, EventKind::PointerDown);
}

void UIBlockPanel::OnPointerUp(PointerEventData& eventData) {
    if (!blockEvent) PassEvent(eventData, EventKind::PointerUp);
}

void UIBlockPanel::OnPointerClick(PointerEventData& eventData) {
    // The callback runs whether or not the event is blocked, and before it is passed on; an empty
    // one is skipped.
    if (onClickOutside) onClickOutside();
    if (!blockEvent) PassEvent(eventData, EventKind::PointerClick);
}

void UIBlockPanel::PassEvent(PointerEventData& data, EventKind kind) const {
    const EventSystem* events = EventSystem::Current();
    if (!events) return;
    std::vector<RaycastResult> results;
    events->RaycastAll(data, results);
    const auto self = std::find_if(results.begin(), results.end(),
                                   [&](const RaycastResult& result) { return result.gameObject == Owner(); });
    // The panel's own hit marks where "below" begins, so without it nothing is sent.
    if (self == results.end()) return;
    for (auto below = std::next(self); below != results.end(); ++below) {
        // A nested canvas may be hit by its parent's raycaster as well: the panel never hears its own event again.
        if (below->gameObject == Owner()) continue;
        if (ExecuteEvents::Execute(below->gameObject, data, kind)) return;
    }
}

} // namespace Tarn::Framework::UI
