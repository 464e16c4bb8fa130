/*
 * Keeps the pointer flags of a control and shows the state that follows from them as a tint on its
 * graphic. The event handlers only record what happened; CurrentSelectionState works the state out
 * afresh each time, and UpdateTransition applies it. Derived controls that override a handler need
 * to call the base one, or the flags and the tint fall behind.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {

void ColorBlock::Describe(Description<ColorBlock> block) {
    block.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
}

void Selectable::Describe(Description<Selectable> selectable) {
    selectable.Base<SceneComponent>()
        .Field("interactable", &Selectable::interactable_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("colors", &Selectable::colors);
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    UpdateTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteractionAt(*Owner());
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order decides which state wins. A control that is not interactable shows as disabled
    // even under a held pointer, and a pressed one stays pressed when the pointer slides off
    // before the release.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateTransition() {
    // A target element added after the control is found when it is first needed.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    // A control without a graphic still works; it just shows no state.
    if (!targetGraphic_) return;
    switch (CurrentSelectionState()) {
    case SelectionState::Normal:
        return targetGraphic_->SetTint(colors.normalColor);
    case SelectionState::Highlighted:
        return targetGraphic_->SetTint(colors.highlightedColor);
    case SelectionState::Pressed:
        return targetGraphic_->SetTint(colors.pressedColor);
    case SelectionState::Disabled:
        return targetGraphic_->SetTint(colors.disabledColor);
    }
}

void Selectable::OnWake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateTransition();
}

void Selectable::OnDisable() {
    // A control enabled again starts without a hover or press left over from before.
    pointerInside_ = pointerDown_ = false;
    if (targetGraphic_) targetGraphic_->SetTint({});
}

void Selectable::OnUpdate() {
    // Canvas groups above can change at any time.
    UpdateTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded even while the control is not interactable, so that it shows the right state as
    // soon as it becomes so.
    pointerInside_ = true;
    UpdateTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateTransition();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    pointerDown_ = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Only the left button sets the flag, so releasing another one must not end the press.
    if (eventData.button != InputButton::Left) return;
    pointerDown_ = false;
    UpdateTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
}

} // namespace Engine
