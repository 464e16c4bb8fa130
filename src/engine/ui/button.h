#pragma once

#include "engine/base/delegate.h"
#include "engine/ui/selectable.h"

namespace Engine {

/// A control that raises `onClick` when it is clicked or submitted while interactable. Main thread only.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
};

} // namespace Engine
