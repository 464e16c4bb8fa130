#pragma once

#include "battle/presentation/camera_translate_rotate.h"
#include "engine/base/math.h"
#include "engine/base/type.h"
#include "engine/input/motion_gestures.h"
#include "engine/scene/scene_component.h"
#include "engine/scene/transform.h"

namespace pell::ruk::tools {

/// A pinch zoom on its own: a pinch anywhere on the screen pushes its object along the forward direction of `Target`,
/// with a velocity that dies away, and without limits. Its recogniser exists while it is enabled. Main thread only.
class PimselCameraMove3D : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<PimselCameraMove3D> zoom);

    /// Switches the pinch recogniser on or off; nothing while disabled.
    void SetGestureEnabled(bool enabled);

    /// Null while disabled.
    const Engine::Ref<Engine::PinchRecognizer>& ScaleGesture() const { return scaleGesture_; }

    /// Whose forward direction zooms; its own transform when left empty.
    Engine::Ref<Engine::Transform> Target;
    float ZoomSpeed = 1;
    /// The share of the zoom velocity that is left after each frame.
    float Dampening = 0.95F;
    /// Set in templates; it plays no part in the zoom.
    Engine::Ref<CameraTranslateRotate> ctr;
    /// World units per frame.
    Engine::Vector3 zoomVelocity{};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnScaleChanged(const Engine::Ref<Engine::GestureRecognizer>& pinch);

    Engine::Ref<Engine::PinchRecognizer> scaleGesture_;
};

} // namespace pell::ruk::tools
