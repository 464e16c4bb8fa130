#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/toggle.h"

#include <string>

namespace Tarn::Framework::UI {

/// Dresses a toggle: plays the animator state `selectedTrigger` or `unselectedTrigger` by its value and shows
/// `selectedObj` while it is on. Main thread only.
class UIToggleTransition : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UIToggleTransition> transition);

    std::string selectedTrigger = "Pressed";
    std::string unselectedTrigger = "Normal";
    Engine::Ref<Engine::SceneObject> selectedObj;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Toggle> toggle;

    void OnValueChanged(bool isSelected);

protected:
    void OnWake() override;
    void OnEnable() override;
};

} // namespace Tarn::Framework::UI
