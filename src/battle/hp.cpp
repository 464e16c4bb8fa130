#include "battle/hp.h"

#include "battle/battle.h"

namespace pell::ruk {

void HP::Describe(Engine::Description<HP> hp) {
    hp.Base<Engine::SceneComponent>().Field("reverFace", &HP::reverFace).Field("totalHp", &HP::totalHp);
}

void HP::OnStart() {
    FindParts();
}

void HP::FindParts() {
    hpCanvasTrans = GetTransform()->Find("HP");
    hpSlider = Owner()->FindChild("HP/Progress Bar");
}

void HP::SetHp(float value) {
    hp_ = value;
    if (!hpSlider) FindParts();
    IHpWidgets* widgets = Widgets();
    if (!widgets) return;
    widgets->SetSliderValue(value / totalHp);
    constexpr float kLowShare = 0.5F;
    if (widgets->SliderValue() < kLowShare) widgets->SetFillColor(kLowColor);
}

void HP::OnUpdate() {
    if (!hpCanvasTrans) return;
    const Engine::Ref<Engine::Camera> camera = Battle::EngineMainCamera();
    if (!camera) return;
    const Engine::Quaternion view = camera->GetTransform()->Rotation();
    const Engine::Vector3 facing = reverFace ? Engine::Vector3(0, 0, -1) : Engine::Vector3(0, 0, 1);
    hpCanvasTrans->LookAt(hpCanvasTrans->Position() + view * facing, view * Engine::Vector3(0, 1, 0));
}

} // namespace pell::ruk
