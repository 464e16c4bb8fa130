#pragma once

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace pell::ruk {

/// The hit-point bar above a comb: a world-space canvas "HP" that always faces along the camera's view, with the
/// slider "HP/Progress Bar" whose fill turns red, and stays red, once it is below half. A template without the bar
/// keeps its hit points all the same. Main thread only.
class HP : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<HP> hp);

    static constexpr Engine::Color kLowColor{1, 0, 0, 1};

    float Hp() const { return hp_; }

    /// Moves the slider to `value` / `totalHp`.
    void SetHp(float value);

    /// The slider of "HP/Progress Bar" and the image of its "Fill Area/Fill", found when it starts.
    Engine::Ref<Engine::Slider> hpSlider;
    Engine::Ref<Engine::UiImage> hpFillImage;
    /// "HP", the bar's world-space canvas.
    Engine::Ref<Engine::Transform> hpCanvasTrans;
    /// Turns the bar to face the other way.
    bool reverFace = false;
    float totalHp = 0;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void FindParts();
    float hp_ = 0;
};

} // namespace pell::ruk
