/*
 * Sends left clicks and submits through one Press, which raises onClick only while the button is
 * active, enabled and interactable.
 */
#include "engine/ui/button.h"

namespace Engine {

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

} // namespace Engine
