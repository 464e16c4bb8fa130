/*
 * Gives each event its own interface with a single method, so a component receives just the events
 * it chooses to implement. Pointer events share one mutable PointerEventData per pointer, so what
 * a handler changes in it is seen by later steps of the same press.
 */
#pragma once

#include "engine/ui/event_data.h"

namespace Engine {

// What components implement to receive events. The event system calls them on the main thread, on the active and
// enabled components of the object that an event goes to; see `ExecuteEvents`.

class PointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;

protected:
    // Protected and not virtual: nobody can delete a component through a handler pointer, so these
    // interfaces never carry ownership.
    ~PointerEnterHandler() = default;
};

class PointerExitHandler {
public:
    // Also comes when a finger lifts, since it is then over nothing.
    virtual void OnPointerExit(PointerEventData& eventData) = 0;

protected:
    ~PointerExitHandler() = default;
};

class PointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

protected:
    ~PointerDownHandler() = default;
};

class PointerUpHandler {
public:
    // Comes at release, or earlier when a drag of another object takes the press away.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

protected:
    ~PointerUpHandler() = default;
};

class PointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

protected:
    ~PointerClickHandler() = default;
};

class InitializePotentialDragHandler {
public:
    // Sent at the press, before any movement is tested; a handler that clears useDragThreshold
    // lets the drag begin in that same frame.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;

protected:
    ~InitializePotentialDragHandler() = default;
};

class BeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

protected:
    ~BeginDragHandler() = default;
};

class DragHandler {
public:
    // Comes only in frames in which the pointer moved.
    virtual void OnDrag(PointerEventData& eventData) = 0;

protected:
    ~DragHandler() = default;
};

class EndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

protected:
    ~EndDragHandler() = default;
};

class DropHandler {
public:
    // Sent before the end of the drag, so pointerDrag still names the dragged object.
    virtual void OnDrop(PointerEventData& eventData) = 0;

protected:
    ~DropHandler() = default;
};

class ScrollHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;

protected:
    ~ScrollHandler() = default;
};

class SelectHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;

protected:
    ~SelectHandler() = default;
};

class DeselectHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;

protected:
    ~DeselectHandler() = default;
};

class SubmitHandler {
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;

protected:
    ~SubmitHandler() = default;
};

} // namespace Engine
