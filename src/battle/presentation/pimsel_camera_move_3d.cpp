/*
 * Turns a pinch into a gliding movement. While the component is enabled, its registered recogniser
 * reports pinch changes, each of which adds a step to a shared velocity; every update moves the
 * object by that velocity and then shrinks it.
 */
#include "battle/presentation/pimsel_camera_move_3d.h"

#include "battle/presentation/battle_op_ui_gesture.h"
#include "engine/scene/scene_object.h"

namespace pell::ruk::tools {

using Engine::GestureManager;
using Engine::GestureRecognizer;
using Engine::GestureState;
using Engine::Ref;

void PimselCameraMove3D::Describe(Engine::Description<PimselCameraMove3D> zoom) {
    zoom.Base<Engine::SceneComponent>()
        .Field("Target", &PimselCameraMove3D::Target)
        .Field("ZoomSpeed", &PimselCameraMove3D::ZoomSpeed)
        .Field("Dampening", &PimselCameraMove3D::Dampening)
        .Field("ctr", &PimselCameraMove3D::ctr)
        .Field("zoomVelocity", &PimselCameraMove3D::zoomVelocity);
}

void PimselCameraMove3D::SetGestureEnabled(bool enabled) {
    if (scaleGesture_) scaleGesture_->SetEnabled(enabled);
}

void PimselCameraMove3D::OnEnable() {
    // A target set beforehand is kept; the fallback is filled in once and stays.
    if (!Target) Target = GetTransform();
    scaleGesture_ = Engine::Make<Engine::PinchRecognizer>();
    scaleGesture_->StateChanged() +=
        Engine::Delegate<void(Ref<GestureRecognizer>)>(this, &PimselCameraMove3D::OnScaleChanged);
    GestureManager::Register(scaleGesture_);
}

void PimselCameraMove3D::OnDisable() {
    GestureManager::Unregister(scaleGesture_);
    scaleGesture_ = nullptr;
}

void PimselCameraMove3D::OnUpdate() {
    const Ref<Engine::Transform> transform = GetTransform();
    transform->SetPosition(transform->Position() + zoomVelocity);
    // Applied per frame, after the move: at 0.95, a velocity of 1 moves the object by 1, 0.95,
    // 0.9025 and so on, about 20 units in all.
    zoomVelocity *= Dampening;
}

void PimselCameraMove3D::OnScaleChanged(const Ref<GestureRecognizer>& pinch) {
    // The end of a pinch adds nothing, so the object glides on with what velocity is left.
    if (pinch->State() != GestureState::Began && pinch->State() != GestureState::Executing) return;
    if (!scaleGesture_ || !Target) return;
    zoomVelocity += PinchZoomStep(*scaleGesture_, Target->Forward(), ZoomSpeed);
}

} // namespace pell::ruk::tools
