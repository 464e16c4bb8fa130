/*
 * Shows hit points on a slider and keeps its canvas aligned with the camera. `FindParts` looks the
 * parts up by path and leaves null for what is absent, which the other methods test before use.
 */
#include "battle/hp.h"

#include "battle/battle.h"
#include "engine/ui/canvas.h"

namespace pell::ruk {

void HP::Describe(Engine::Description<HP> hp) {
    hp.Base<Engine::SceneComponent>().Field("reverFace", &HP::reverFace).Field("totalHp", &HP::totalHp);
}

void HP::OnStart() {
    FindParts();
}

void HP::FindParts() {
    hpCanvasTrans = GetTransform()->Find("HP");
    if (hpCanvasTrans) {
        if (const Engine::Ref<Engine::Canvas> canvas = hpCanvasTrans->Owner()->GetComponent<Engine::Canvas>()) {
            canvas->SetWorldCamera(Battle::EngineMainCamera());
        }
    }
    const Engine::Ref<Engine::SceneObject> bar = Owner()->FindChild("HP/Progress Bar");
    hpSlider = bar ? bar->GetComponent<Engine::Slider>() : nullptr;
    const Engine::Ref<Engine::SceneObject> fill = bar ? bar->FindChild("Fill Area/Fill") : nullptr;
    hpFillImage = fill ? fill->GetComponent<Engine::UiImage>() : nullptr;
}

void HP::SetHp(float value) {
    hp_ = value;
    // Covers a call that comes before `OnStart`. The value is already stored, so `Hp` answers even
    // without a slider.
    if (!hpSlider) FindParts();
    if (!hpSlider) return;
    // `totalHp` starts at 0 and must be set first; 150 of 600 gives 0.25.
    hpSlider->SetValue(value / totalHp);
    constexpr float kLowShare = 0.5F;
    // Exactly half does not turn the fill red.
    if (hpSlider->Value() < kLowShare && hpFillImage) hpFillImage->SetColor(kLowColor);
}

void HP::OnUpdate() {
    if (!hpCanvasTrans) return;
    const Engine::Ref<Engine::Camera> camera = Battle::EngineMainCamera();
    if (!camera) return;
    const Engine::Quaternion view = camera->GetTransform()->Rotation();
    const Engine::Vector3 facing = reverFace ? Engine::Vector3(0, 0, -1) : Engine::Vector3(0, 0, 1);
    // Looks along the camera's direction, not at its position, so bars across the screen stay
    // parallel.
    hpCanvasTrans->LookAt(hpCanvasTrans->Position() + view * facing, view * Engine::Vector3(0, 1, 0));
}

} // namespace pell::ruk
