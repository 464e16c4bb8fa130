#pragma once

#include "battle/presentation_seams.h"
#include "engine/scene/scene_object.h"

namespace pell::ruk {

/// The hit-point bar above a comb: a world-space canvas "HP" that always faces along the camera's view, with the
/// slider "HP/Progress Bar" whose fill turns red, and stays red, once it is below half. Main thread only.
class HP : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<HP> hp);

    static constexpr Engine::Color kLowColor{1, 0, 0, 1};

    float Hp() const { return hp_; }

    /// Moves the slider to `value` / `totalHp`.
    void SetHp(float value);

    /// "HP/Progress Bar", whose component gives the slider and its fill.
    Engine::Ref<Engine::SceneObject> hpSlider;
    Engine::Ref<Engine::Transform> hpCanvasTrans;
    /// Turns the bar to face the other way.
    bool reverFace = false;
    float totalHp = 0;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void FindParts();
    IHpWidgets* Widgets() const { return hpSlider ? hpSlider->GetComponent<IHpWidgets>() : nullptr; }

    float hp_ = 0;
};

} // namespace pell::ruk
