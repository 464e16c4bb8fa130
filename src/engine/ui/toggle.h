#pragma once

#include "engine/base/delegate.h"
#include "engine/ui/selectable.h"

#include <vector>

namespace Engine {

class Graphic;
class ToggleGroup;

/// A control that is on or off, flipped by a click; its `graphic` (a check mark) shows while it is on. In a group,
/// turning it on turns the others off. Main thread only.
class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void Describe(Description<Toggle> toggle);

    Ref<Graphic> graphic;

    /// Raised with the new value whenever it changes through `SetIsOn` or a click.
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    const Ref<ToggleGroup>& Group() const { return group_; }
    void SetGroup(Ref<ToggleGroup> group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;

    void Set(bool on, bool notify);
    void ShowGraphic();
    void Flip();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

/// Keeps at most one of its toggles on; without `allowSwitchOff`, also at least one once one is on.
class ToggleGroup : public SceneComponent {
public:
    static void Describe(Description<ToggleGroup> group);

    bool allowSwitchOff = false;

    /// Turns the others off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

private:
    friend class Toggle;

    std::vector<Ref<Toggle>> ActiveToggles() const;

    std::vector<Ref<Toggle>> toggles_;
};

} // namespace Engine
