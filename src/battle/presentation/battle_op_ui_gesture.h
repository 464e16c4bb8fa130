#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/base/type.h"
#include "engine/input/motion_gestures.h"
#include "engine/input/press_gestures.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk::tools {

/// The battle's touch handler, on a full-screen object of the battle window: a one-finger pan and a tap handed to the
/// scripts, and a pinch that zooms the battle camera with a velocity that dies away. Its recognisers see only touches
/// that begin on its object, exist while it is enabled, and run together. Main thread only.
class BattleOpUiGesture : public Engine::SceneComponent {
public:
    /// The pan recogniser and its first tracked touch, when a pan begins, moves and ends.
    using OnPanGestureUpdateCallback = Engine::Delegate<void(Engine::Ref<Engine::GestureRecognizer>, Engine::Touch)>;
    /// The tap's focus point in screen pixels, when a tap ends.
    using OnTapGestureEndCallback = Engine::Delegate<void(float, float)>;

    static void Describe(Engine::Description<BattleOpUiGesture> gesture);

    /// What one step of a pinch adds to the zoom velocity per unit of the camera's forward direction, per unit of
    /// zoom, second and zoom speed.
    static constexpr float kZoomFactor = 100;

    /// Null while disabled.
    const Engine::Ref<Engine::PanRecognizer>& PanGesture() const { return panGesture_; }
    const Engine::Ref<Engine::TapRecognizer>& TapGesture() const { return tapGesture_; }
    const Engine::Ref<Engine::PinchRecognizer>& ScaleGesture() const { return scaleGesture_; }

    OnPanGestureUpdateCallback onPanGestureUpdateCallback;
    OnTapGestureEndCallback onTapGestureEndCallback;
    float ZoomSpeed = 1;
    /// The share of the zoom velocity that is left after each frame.
    float Dampening = 0.95F;
    /// World units per frame.
    Engine::Vector3 zoomVelocity{};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnPanChanged(const Engine::Ref<Engine::GestureRecognizer>& pan);
    void OnTapChanged(const Engine::Ref<Engine::GestureRecognizer>& tap);
    void OnScaleChanged(const Engine::Ref<Engine::GestureRecognizer>& pinch);

    Engine::Ref<Engine::PanRecognizer> panGesture_;
    Engine::Ref<Engine::TapRecognizer> tapGesture_;
    Engine::Ref<Engine::PinchRecognizer> scaleGesture_;
};

/// The zoom velocity that one step of a pinch adds: `forward` x the pinch's zoom amount x frame time x `zoomSpeed` x
/// `BattleOpUiGesture::kZoomFactor`.
Engine::Vector3 PinchZoomStep(const Engine::PinchRecognizer& pinch, Engine::Vector3 forward, float zoomSpeed);

} // namespace pell::ruk::tools
