/*
 * Mirrors a toggle's value in an animator state and an object's visibility: OnWake finds the parts
 * and subscribes, and both OnEnable and the toggle's event go through OnValueChanged.
 */
#include "ui/ui_toggle_transition.h"

#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIToggleTransition::Describe(Description<UIToggleTransition> transition) {
    transition.Base<SceneComponent>()
        .Field("selectedTrigger", &UIToggleTransition::selectedTrigger)
        .Field("unselectedTrigger", &UIToggleTransition::unselectedTrigger)
        .Field("selectedObj", &UIToggleTransition::selectedObj);
}

void UIToggleTransition::OnWake() {
    animator = GetComponent<Animator>();
    toggle = GetComponent<Toggle>();
    if (toggle) toggle->onValueChanged += Delegate<void(bool)>(this, &UIToggleTransition::OnValueChanged);
}

// Applies the current value at once, without waiting for the next change.
void UIToggleTransition::OnEnable() {
    if (toggle) OnValueChanged(toggle->IsOn());
}

// The animator and the object are each optional and handled independently.
void UIToggleTransition::OnValueChanged(bool isSelected) {
    if (animator) animator->Play(isSelected ? selectedTrigger : unselectedTrigger);
    if (selectedObj) selectedObj->SetActive(isSelected);
}

} // namespace Tarn::Framework::UI
