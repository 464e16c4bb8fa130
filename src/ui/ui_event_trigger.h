#pragma once

#include "engine/ui/event_trigger.h"

#include <cstdint>

namespace Tarn::Framework::UI {

/// The codes of the interface's pointer events, as window scripts and tools number them. The framework itself names
/// events by their handlers and reads none of these codes; they are not the battle's event kinds.
enum class UIEventType : std::int32_t {
    None = 0,
    Default = 1,
    PointerDown = 102,
    PointerUp = 103,
    PointerClick = 104,
    Drag = 105,
    BeginDrag = 113,
    EndDrag = 114,
    BeginLongPress = 115,
    EndLongPress = 116,
    InputValueChanged = 117,
    PointerDoubleClick = 204,
};

/// An event trigger that also tells of a long press (held `holdTime` seconds, ended by release or exit) and of a
/// multi-click (the press number `ClickedCount` of a run of presses each at most `ClickedInterval` after the last).
/// Main thread only; the long press is a delayed call of this component.
class UIEventTrigger : public Engine::EventTrigger {
public:
    static void Describe(Engine::Description<UIEventTrigger> trigger);

    float holdTime = 1;
    bool Hold = false;
    float ClickedInterval = 0.3F;
    std::int32_t ClickedCount = 2;
    float lastClickedTime = 0; ///< Real seconds since start-up of the last press.
    float count = 0;           ///< Presses of the current run after its first.

    Engine::Event<> onBeginLongPress;
    Engine::Event<> onEndLongPress;
    Engine::Event<> onDoubleClick;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;

    void OnBeginLongPress();
    void OnEndLongPress();
    void OnCheckDoubleClick();

private:
    Engine::Action BeginLongPressCall() { return Engine::Action(this, &UIEventTrigger::OnBeginLongPress); }
    void CancelLongPress();
};

} // namespace Tarn::Framework::UI
