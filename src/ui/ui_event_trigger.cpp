/*
 * Adds long-press and multi-click detection to the base trigger's pointer handling. A press starts
 * a delayed call and is counted by its time; release and exit both go through CancelLongPress,
 * which drops the pending call and ends a hold that has begun.
 */
#include "ui/ui_event_trigger.h"

#include "engine/scene/time.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIEventTrigger::Describe(Description<UIEventTrigger> trigger) {
    trigger.Base<EventTrigger>()
        .Field("holdTime", &UIEventTrigger::holdTime)
        .Field("ClickedInterval", &UIEventTrigger::ClickedInterval)
        .Field("ClickedCount", &UIEventTrigger::ClickedCount);
}

void UIEventTrigger::OnPointerDown(PointerEventData& eventData) {
    EventTrigger::OnPointerDown(eventData);
    CallLater(BeginLongPressCall(), holdTime);
    OnCheckDoubleClick();
}

void UIEventTrigger::OnPointerUp(PointerEventData& eventData) {
    EventTrigger::OnPointerUp(eventData);
    CancelLongPress();
}

void UIEventTrigger::OnPointerExit(PointerEventData& eventData) {
    EventTrigger::OnPointerExit(eventData);
    CancelLongPress();
}

void UIEventTrigger::CancelLongPress() {
    CancelCalls(BeginLongPressCall());
    OnEndLongPress();
}

void UIEventTrigger::OnBeginLongPress() {
    Hold = true;
    onBeginLongPress();
}

void UIEventTrigger::OnEndLongPress() {
    // Hold is set once the delayed call has run, so a release before holdTime sends no end, and an
    // exit after a release sends no second one.
    if (Hold) onEndLongPress();
    Hold = false;
}

void UIEventTrigger::OnCheckDoubleClick() {
    const auto now = static_cast<float>(Time::RealtimeSinceStartup());
    if (now - lastClickedTime > ClickedInterval) {
        count = 0;
    } else {
        // With ClickedCount 2, presses at 10.0, 10.2 and 10.4 seconds give counts 0, 1 and 2, so
        // only the second fires.
        count += 1;
        if (count == static_cast<float>(ClickedCount - 1)) onDoubleClick();
    }
    lastClickedTime = static_cast<float>(Time::RealtimeSinceStartup());
}

} // namespace Tarn::Framework::UI
