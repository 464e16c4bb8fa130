/*
 * Sends the battle's touches two ways: pan and tap events go out through the two callbacks, while
 * pinch steps feed a velocity that moves the camera. OnEnable builds and registers the
 * recognisers, and OnDisable unregisters and drops them. The pinch handler only adds to
 * zoomVelocity. OnUpdate is what applies it and then damps it, so a zoom glides on for a while
 * after the fingers lift.
 */
#include "battle/presentation/battle_op_ui_gesture.h"

#include "battle/battle.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/gesture_view.h"

namespace pell::ruk::tools {

using Engine::GestureManager;
using Engine::GestureRecognizer;
using Engine::GestureState;
using Engine::Ref;

namespace {

/// The pinch steps that change the distance: the one that begins the gesture and those that follow.
bool IsZoomStep(const GestureRecognizer& pinch) {
    // The end of a pinch is left out, so lifting the fingers adds no further push.
    return pinch.State() == GestureState::Began || pinch.State() == GestureState::Executing;
}

} // namespace

Engine::Vector3 PinchZoomStep(const Engine::PinchRecognizer& pinch, Engine::Vector3 forward, float zoomSpeed) {
    // A zoom amount of 0.5 in a frame of 0.02 s at speed 1 adds 0.5 x 0.02 x 1 x 100 = 1 unit
    // along `forward`.
    return forward * pinch.ZoomAmount() * Engine::Time::DeltaTime() * zoomSpeed * BattleOpUiGesture::kZoomFactor;
}

void BattleOpUiGesture::Describe(Engine::Description<BattleOpUiGesture> gesture) {
    gesture.Base<Engine::SceneComponent>()
        .Field("ZoomSpeed", &BattleOpUiGesture::ZoomSpeed)
        .Field("Dampening", &BattleOpUiGesture::Dampening)
        .Field("zoomVelocity", &BattleOpUiGesture::zoomVelocity);
}

void BattleOpUiGesture::OnEnable() {
    Engine::Delegate<bool(Engine::Vector2)> view;
    // On an object without a rect the delegate stays empty, and all three recognisers get that
    // empty area.
    if (const Ref<Engine::RectTransform> rect = Engine::RectOf(*Owner())) view = Engine::GestureViewOf(rect);

    panGesture_ = Engine::Make<Engine::PanRecognizer>();
    // The minimum and maximum together make this exactly one finger, which keeps a two-finger
    // pinch from also counting as a pan.
    panGesture_->SetMinimumTouches(1);
    panGesture_->SetMaximumTouches(1);
    panGesture_->SetMovementThreshold(0);
    panGesture_->SetArea(view);
    panGesture_->StateChanged() +=
        Engine::Delegate<void(Ref<GestureRecognizer>)>(this, &BattleOpUiGesture::OnPanChanged);

    tapGesture_ = Engine::Make<Engine::TapRecognizer>();
    tapGesture_->SetArea(view);
    tapGesture_->StateChanged() +=
        Engine::Delegate<void(Ref<GestureRecognizer>)>(this, &BattleOpUiGesture::OnTapChanged);

    scaleGesture_ = Engine::Make<Engine::PinchRecognizer>();
    scaleGesture_->SetArea(view);
    scaleGesture_->StateChanged() +=
        Engine::Delegate<void(Ref<GestureRecognizer>)>(this, &BattleOpUiGesture::OnScaleChanged);

    // Three recognisers make three pairs, each named once here; a fourth would need a line for
    // each one it may run beside.
    panGesture_->AllowSimultaneous(tapGesture_);
    scaleGesture_->AllowSimultaneous(panGesture_);
    scaleGesture_->AllowSimultaneous(tapGesture_);
    GestureManager::Register(panGesture_);
    GestureManager::Register(tapGesture_);
    GestureManager::Register(scaleGesture_);
}

void BattleOpUiGesture::OnDisable() {
    // Unregistering comes before the references are cleared, because it needs them.
    GestureManager::Unregister(panGesture_);
    GestureManager::Unregister(tapGesture_);
    GestureManager::Unregister(scaleGesture_);
    panGesture_ = nullptr;
    tapGesture_ = nullptr;
    scaleGesture_ = nullptr;
    // OnEnable does not restore the callbacks, so their owner must set them again after each
    // disable.
    onPanGestureUpdateCallback = nullptr;
    onTapGestureEndCallback = nullptr;
}

void BattleOpUiGesture::OnUpdate() {
    if (const Ref<Battle>& battle = Battle::Instance()) {
        // With no battle or no mover the step is skipped, but the velocity below still decays.
        if (ICameraMover* mover = battle->CameraMover()) mover->Translate(zoomVelocity);
    }
    // Damped after use, so a push counts in full once. At 0.95 a push of 1 carries the camera 1 +
    // 0.95 + 0.9025 + ..., about 20 units in all, if no limit stops it.
    zoomVelocity *= Dampening;
}

void BattleOpUiGesture::OnPanChanged(const Ref<GestureRecognizer>& pan) {
    const GestureState state = pan->State();
    if (state != GestureState::Began && state != GestureState::Executing && state != GestureState::Ended) return;
    // A pan always follows a touch; one that is switched off before it saw any has nothing to report.
    if (!onPanGestureUpdateCallback || pan->TrackedTouches().empty()) return;
    onPanGestureUpdateCallback(pan, pan->TrackedTouches().front());
}

void BattleOpUiGesture::OnTapChanged(const Ref<GestureRecognizer>& tap) {
    // Only a completed tap is reported; its other states pass silently.
    if (tap->State() != GestureState::Ended || !onTapGestureEndCallback) return;
    const Engine::Vector2 focus = tap->FocusPoint();
    onTapGestureEndCallback(focus.x, focus.y);
}

void BattleOpUiGesture::OnScaleChanged(const Ref<GestureRecognizer>& pinch) {
    if (!IsZoomStep(*pinch)) return;
    // Without a battle there is no camera to zoom.
    const Ref<Battle>& battle = Battle::Instance();
    const Ref<Engine::Camera> camera = battle ? battle->GetCamera() : nullptr;
    if (!camera) return;
    // The member is used because the parameter has only the base type, which offers no zoom
    // amount. Steps add up with whatever velocity is still dying away.
    zoomVelocity += PinchZoomStep(*scaleGesture_, camera->GetTransform()->Forward(), ZoomSpeed);
}

} // namespace pell::ruk::tools
