#pragma once

#include "engine/ui/event_data.h"

namespace Engine {

// What components implement to receive pointer events. The event system calls them on the main thread on the
// components of the object that the event goes to; see `ExecuteEvents`.

#define TARN_EVENT_HANDLER(Name, Method, Data)    \
    class Name {                                  \
    public:                                       \
        virtual void Method(Data& eventData) = 0; \
                                                  \
    protected:                                    \
        ~Name() = default;                        \
    };

TARN_EVENT_HANDLER(PointerEnterHandler, OnPointerEnter, PointerEventData)
TARN_EVENT_HANDLER(PointerExitHandler, OnPointerExit, PointerEventData)
TARN_EVENT_HANDLER(PointerDownHandler, OnPointerDown, PointerEventData)
TARN_EVENT_HANDLER(PointerUpHandler, OnPointerUp, PointerEventData)
TARN_EVENT_HANDLER(PointerClickHandler, OnPointerClick, PointerEventData)
TARN_EVENT_HANDLER(InitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
TARN_EVENT_HANDLER(BeginDragHandler, OnBeginDrag, PointerEventData)
TARN_EVENT_HANDLER(DragHandler, OnDrag, PointerEventData)
TARN_EVENT_HANDLER(EndDragHandler, OnEndDrag, PointerEventData)
TARN_EVENT_HANDLER(DropHandler, OnDrop, PointerEventData)
TARN_EVENT_HANDLER(ScrollHandler, OnScroll, PointerEventData)
TARN_EVENT_HANDLER(SelectHandler, OnSelect, BaseEventData)
TARN_EVENT_HANDLER(DeselectHandler, OnDeselect, BaseEventData)
TARN_EVENT_HANDLER(SubmitHandler, OnSubmit, BaseEventData)

#undef TARN_EVENT_HANDLER

} // namespace Engine
