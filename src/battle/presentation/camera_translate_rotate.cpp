/*
 * Moves the battle camera by steps and turns. Translate takes the step first, then checks the
 * result and takes back what breaks a limit. Rotate turns at once or starts a routine that spreads
 * the turn over frames; both end in TurnAboutOrigin, which applies no height or ground limit.
 */
#include "battle/presentation/camera_translate_rotate.h"

#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace pell::ruk::tools {

using Engine::Vector2;
using Engine::Vector3;

void CameraTranslateRotate::Describe(Engine::Description<CameraTranslateRotate> mover) {
    mover.Base<Engine::SceneComponent>()
        .Field("rotating", &CameraTranslateRotate::rotating)
        .Field("minY", &CameraTranslateRotate::minY)
        .Field("maxY", &CameraTranslateRotate::maxY);
}

float CameraTranslateRotate::GroundLimit() {
    return 3 * utils::AreaUtil::radius;
}

void CameraTranslateRotate::Translate(Vector3 velocity) {
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    const Vector3 from = transform->Position();
    // The step must be taken before the checks, because the corner points below are found through
    // the camera where it now stands.
    transform->SetPosition(from + velocity);
    const Vector3 to = transform->Position();

    if (to.y < minY || to.y > maxY) {
        // With a minimum of 15, a step from (0, 16, 0) by (2, -3, 1) would reach y = 13, so the
        // camera ends at (0, 15, 0): the sideways part is dropped too.
        transform->SetPosition({from.x, std::clamp(to.y, minY, maxY), from.z});
        return;
    }
    // The ground seen at the corners, through the battle camera after the step.
    const auto width = static_cast<float>(Engine::Screen::Width());
    const auto height = static_cast<float>(Engine::Screen::Height());
    const Vector3 upperRight = utils::BattleOpUtil::ScreenPos2BattleWorldPos(Vector2{width, height});
    const Vector3 lowerLeft = utils::BattleOpUtil::ScreenPos2BattleWorldPos(Vector2{0, 0});
    const float limit = GroundLimit();
    Vector3 kept = to;
    // Each axis is judged alone, so a camera stopped in x can still slide along the border in z.
    if (lowerLeft.x < -limit || upperRight.x > limit) kept.x = from.x;
    if (lowerLeft.z < -limit || upperRight.z > limit) kept.z = from.z;
    if (kept != to) transform->SetPosition(kept);
}

void CameraTranslateRotate::Rotate(Vector3 axis, float angle, bool withAnim) {
    if (!withAnim) {
        TurnAboutOrigin(axis, angle);
        return;
    }
    // A turn whose routine ended with the object's deactivation no longer blocks the next one.
    if (rotating && turn_.IsRunning()) return;
    turn_ = StartRoutine(RotateRoutine(axis, angle));
}

Engine::Routine CameraTranslateRotate::RotateRoutine(Vector3 axis, float angle) {
    float duration = kRotateSeconds;
    // For 90 degrees and frames of 0.3 s, each frame turns 27. Four frames pass before the time is
    // used up, making 108, so `remaining` is -18 and the last turn goes back by that much.
    const float step = angle / kRotateSeconds; // degrees per second
    float remaining = angle;
    rotating = true;
    while (duration > 0) {
        const float turn = step * Engine::Time::DeltaTime();
        TurnAboutOrigin(axis, turn);
        duration -= Engine::Time::DeltaTime();
        remaining -= turn;
        co_await Engine::NextFrame{};
    }
    // What the frames left over, or turned too far, so that the whole turn is `angle`.
    TurnAboutOrigin(axis, remaining);
    rotating = false;
}

void CameraTranslateRotate::TurnAboutOrigin(Vector3 axis, float degrees) {
    // A zero axis gives no direction to turn about.
    if (Engine::LengthSquared(axis) == 0) return;
    const Engine::Quaternion turn = Engine::AngleAxis(degrees, axis);
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    // The same turn goes to position and rotation, so the camera circles the origin and keeps the
    // origin at the same place in its view.
    transform->SetPosition(turn * transform->Position());
    transform->SetRotation(turn * transform->Rotation());
}

} // namespace pell::ruk::tools
