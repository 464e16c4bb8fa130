#pragma once

#include "battle/presentation_seams.h"
#include "engine/base/math.h"
#include "engine/base/type.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk::tools {

/// Moves the battle camera, which carries it: steps that keep the camera between its height limits and the seen
/// ground within the battle field, and turns about the world's origin, at once or animated over a second. The battle
/// controller reaches it through `cameraTR`, and the battle's gestures and the scripts through the controller. Main
/// thread only.
class CameraTranslateRotate : public Engine::SceneComponent, public ICameraMover {
public:
    static void Describe(Engine::Description<CameraTranslateRotate> mover);

    /// How long an animated turn lasts, in scaled seconds.
    static constexpr float kRotateSeconds = 1;

    /// How far from the origin, along x and z, the ground at the screen's corners may lie: three large-grid radii.
    static float GroundLimit();

    /// Moves by `velocity` in the world. A step that leaves the height limits keeps only the clamped height; one that
    /// would show ground beyond the limit at the lower-left or upper-right corner of the screen keeps the old x or z,
    /// or both, and the rest of the step.
    void Translate(Engine::Vector3 velocity) override;

    /// Turns by `angle` degrees about the line through the origin along `axis`. Animated, over `kRotateSeconds`, and
    /// ignored while another animated turn runs; otherwise at once. A zero axis turns nothing.
    void Rotate(Engine::Vector3 axis, float angle, bool withAnim) override;

    /// An animated turn is running.
    bool rotating = false;
    float minY = 15;
    float maxY = 40;

private:
    Engine::Routine RotateRoutine(Engine::Vector3 axis, float angle);
    void TurnAboutOrigin(Engine::Vector3 axis, float degrees);

    Engine::RoutineHandle turn_;
};

} // namespace pell::ruk::tools
