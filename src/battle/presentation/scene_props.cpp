/*
 * Two components here turn their objects a little each frame, and two others only carry a type
 * name. The registration at the end covers these four together with the camera and gesture
 * components from the neighbouring headers.
 */
#include "battle/presentation/scene_props.h"

#include "battle/presentation/battle_op_ui_gesture.h"
#include "battle/presentation/camera_translate_rotate.h"
#include "battle/presentation/finger_gesture.h"
#include "battle/presentation/pimsel_camera_move_3d.h"
#include "battle/presentation/vesk_helper.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace pell::ruk {

void Rotator::Describe(Engine::Description<Rotator> rotator) {
    rotator.Base<Engine::SceneComponent>().Field("speed", &Rotator::speed);
}

void Rotator::OnUpdate() {
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    // The new turn is multiplied on the right, which applies it about the object's own axis,
    // however the object is tilted. At a speed of 90 and a frame of 0.02 seconds it adds 1.8
    // degrees.
    transform->SetLocalRotation(transform->LocalRotation() *
                                Engine::AngleAxis(speed * Engine::Time::DeltaTime(), Engine::kUp));
}

void WheelController::Describe(Engine::Description<WheelController> wheel) {
    wheel.Base<Engine::SceneComponent>()
        .Field("rotateDirection", &WheelController::rotateDirection)
        .Field("rotateSpeed", &WheelController::rotateSpeed)
        .Field("isRotating", &WheelController::isRotating);
}

void WheelController::OnUpdate() {
    // Stopping keeps the angle reached, and the wheel goes on from there when switched on again.
    if (!isRotating) return;
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    // The direction is not normalised, so its length scales the speed too: (0, 0, 2) turns twice
    // as fast as (0, 0, 1).
    const Engine::Vector3 degrees = rotateDirection * rotateSpeed * Engine::Time::DeltaTime();
    transform->SetLocalRotation(transform->LocalRotation() * Engine::FromEuler(degrees));
}

void AlignmentPlatform::Describe(Engine::Description<AlignmentPlatform> platform) {
    platform.Base<Engine::SceneComponent>();
}

void TestCompression::Describe(Engine::Description<TestCompression> test) {
    test.Base<Engine::SceneComponent>();
}

void RegisterBattleCameraTypes() {
    Engine::RegisterTypes<tools::CameraTranslateRotate, tools::BattleOpUiGesture, tools::PimselCameraMove3D,
                          pimsel::FingerGesture, Assets::Script::CameraSetting, Rotator, WheelController,
                          AlignmentPlatform, TestCompression>();
}

} // namespace pell::ruk
