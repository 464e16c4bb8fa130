#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"

#include <vector>

namespace Engine {

/// Hands every pointer event that reaches its object to the callbacks listed for that kind, in list order. Derived
/// components override a handler and call the base one to keep the dispatch. Main thread only.
class EventTrigger : public SceneComponent,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public SubmitHandler {
public:
    /// One kind of event and what it calls.
    struct Entry {
        EventKind eventID = EventKind::PointerClick;
        Event<BaseEventData*> callback;

        static void Describe(Description<Entry> entry);
    };

    static void Describe(Description<EventTrigger> trigger);

    std::vector<Entry> triggers;

    /// Adds a callback for a kind, to its entry or to a new one.
    void Add(EventKind kind, Delegate<void(BaseEventData*)> callback);

    void OnPointerEnter(PointerEventData& eventData) override { Dispatch(EventKind::PointerEnter, eventData); }
    void OnPointerExit(PointerEventData& eventData) override { Dispatch(EventKind::PointerExit, eventData); }
    void OnPointerDown(PointerEventData& eventData) override { Dispatch(EventKind::PointerDown, eventData); }
    void OnPointerUp(PointerEventData& eventData) override { Dispatch(EventKind::PointerUp, eventData); }
    void OnPointerClick(PointerEventData& eventData) override { Dispatch(EventKind::PointerClick, eventData); }
    void OnInitializePotentialDrag(PointerEventData& eventData) override {
        Dispatch(EventKind::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(PointerEventData& eventData) override { Dispatch(EventKind::BeginDrag, eventData); }
    void OnDrag(PointerEventData& eventData) override { Dispatch(EventKind::Drag, eventData); }
    void OnEndDrag(PointerEventData& eventData) override { Dispatch(EventKind::EndDrag, eventData); }
    void OnDrop(PointerEventData& eventData) override { Dispatch(EventKind::Drop, eventData); }
    void OnScroll(PointerEventData& eventData) override { Dispatch(EventKind::Scroll, eventData); }
    void OnSelect(BaseEventData& eventData) override { Dispatch(EventKind::Select, eventData); }
    void OnDeselect(BaseEventData& eventData) override { Dispatch(EventKind::Deselect, eventData); }
    void OnSubmit(BaseEventData& eventData) override { Dispatch(EventKind::Submit, eventData); }

private:
    void Dispatch(EventKind kind, BaseEventData& eventData);
};

} // namespace Engine
