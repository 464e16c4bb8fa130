#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/image.h"

namespace Tarn::Framework::UI {

/// A full-cover panel behind a modal window: a click on it calls `onClickOutside`, and unless `blockEvent` is set the
/// press, release and click go on to what lies below it. Inert until `BlockUI`. Main thread only.
class UIBlockPanel : public Engine::SceneComponent,
                     public Engine::PointerDownHandler,
                     public Engine::PointerUpHandler,
                     public Engine::PointerClickHandler {
public:
    static void Describe(Engine::Description<UIBlockPanel> panel);

    static constexpr const char* EVENT_ID_TEMPLATE = "UI_EVENT_{0}_blockingPanel_onclick";

    bool blockEvent = true;
    Engine::Action onClickOutside;
    Engine::Ref<Engine::UiImage> image;

    /// Puts the panel directly behind `targetTf`, on a canvas of its own with that sorting order. Nothing for a
    /// missing target. A second call reuses the canvas and raycaster of the first.
    void BlockUI(const Engine::Ref<Engine::Transform>& targetTf, bool blockEvent, Engine::Action onClickOutside,
                 int sortingOrder);

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    /// Sends the event to the first object below the panel, among everything under the pointer, that handles it.
    void PassEvent(Engine::PointerEventData& data, Engine::EventKind kind) const;
};

} // namespace Tarn::Framework::UI
