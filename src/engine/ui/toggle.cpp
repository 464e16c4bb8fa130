/*
 * Keeps a toggle's value, its graphic and the other toggles of its group in step. Clicks and
 * submits go through Flip() and the public setters to Set(), which checks the group's rule, stores
 * the value, has the group turn the others off, and raises the event last. A group knows only the
 * toggles registered with it, which happens while they are enabled.
 */
#include "engine/ui/toggle.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace Engine {

void Toggle::Describe(Description<Toggle> toggle) {
    toggle.Base<Selectable>()
        .Field("graphic", &Toggle::graphic)
        .Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // In a group that must keep one on, the one that is on stays on.
    if (!on && group_ && group_->IsActiveAndEnabled() && !group_->allowSwitchOff && IsActiveAndEnabled()) {
        const std::vector<Ref<Toggle>> active = group_->ActiveToggles();
        if (active.size() == 1 && active.front() == this) return;
    }
    // Stored before the group is told, so that handlers of the toggles being turned off already
    // see this one as on.
    isOn_ = on;
    if (on && group_ && IsActiveAndEnabled()) group_->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    if (group_ && IsActiveAndEnabled()) group_->UnregisterToggle(*this);
    group_ = std::move(group);
    if (group_ && IsActiveAndEnabled()) {
        group_->RegisterToggle(*this);
        // This toggle wins over one already on in the new group, and the loser raises its event.
        if (isOn_) group_->NotifyToggleOn(*this);
    }
}

void Toggle::Flip() {
    // Only user input is held to these conditions; SetIsOn from code works on a disabled toggle
    // too.
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Flip();
}

void Toggle::OnSubmit(BaseEventData&) {
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) {
        group_->RegisterToggle(*this);
        // Joining while on turns the others off, but without events, unlike in SetGroup.
        if (isOn_) group_->NotifyToggleOn(*this, false);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    // The value is kept, so the toggle takes the group over again when it is enabled while on.
    if (group_) group_->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void ToggleGroup::Describe(Description<ToggleGroup> group) {
    group.Base<SceneComponent>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also sweeps out references that have become empty.
    std::erase_if(toggles_, [&](const Ref<Toggle>& at) { return !at || at == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // A copy is walked because a handler may register or unregister toggles and so change toggles_
    // during the loop.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& other : toggles) {
        if (!other || other == &toggle || !other->isOn_) continue;
        // Written directly rather than through Set(), which would ask the group again.
        other->isOn_ = false;
        other->ShowGraphic();
        if (notify) other->onValueChanged(false);
    }
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Ref<Toggle>> active;
    for (const Ref<Toggle>& toggle : toggles_) {
        if (toggle && toggle->isOn_) active.push_back(toggle);
    }
    return active;
}

} // namespace Engine
