/*
 * Drives the battle camera's mover both directly and through `BattleOpUtil`, then compares the
 * camera's pose with one worked out in the test. Steps are checked against the height and ground
 * limits, turns against a rotation of the starting position about the world origin. Animated turns
 * advance only as frames are stepped, so the tests choose frame counts or lengths around the one
 * second a turn takes.
 */
#include "battle/battle_op_util.h"
#include "battle/battle_scene.h"
#include "battle/presentation/camera_translate_rotate.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "support/frames.h"

#include <gmock/gmock.h>

#include <vector>

namespace pell::ruk::tools {
namespace {

using Engine::Vector3;
using utils::BattleOpUtil;

/// The battle controller with the mover on its main camera, which looks straight down from 20 units on a 1280 x 720
/// screen: the ground it sees reaches 20.5 units to either side in x and 11.5 in z.
class CameraMover : public testing::Test {
protected:
    CameraMover() {
        // `scene` is a member and therefore already built here; the device is in place before the
        // first frame is stepped.
        Engine::Graphics::SetDevice(std::make_shared<Engine::RecordingDevice>());
        // The controller puts the camera at its home pose on its first frame.
        ::Testing::StepFrames(1);
        camera = scene.battle->mainCamera->GetTransform();
        camera->SetPosition({0, 20, 0});
        camera->SetEulerAngles({90, 0, 0});
        mover = camera->Owner()->AddComponent<CameraTranslateRotate>();
        // The script calls of `BattleOpUtil` reach the mover through this field of the controller.
        scene.battle->cameraTR = mover;
    }

    Testing::BattleScene scene;
    Engine::Ref<Engine::Transform> camera;
    Engine::Ref<CameraTranslateRotate> mover;
};

// Compares each component within 1e-3, which leaves room for float rounding in the rotations.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// The x and z limits apply to the seen ground, not to the camera. From x = 150 a step of 15 would
// show ground up to 150 + 15 + 20.5 = 185.5, past 180, so x stays while z still moves. A height
// outside 15 to 40 is clamped and drops the whole sideways step.
TEST_F(CameraMover, TranslateKeepsTheHeightAndTheSeenGroundWithinTheLimits) {
    struct Case {
        const char* what;
        // `velocity` is added as it is, with no scaling by frame time.
        Vector3 from, velocity, to;
    } const cases[] = {
        {"a step within the limits", {0, 20, 0}, {1, 2, 3}, {1, 22, 3}},
        {"above maxY only the clamped height stays", {0, 20, 0}, {3, 30, 4}, {0, 40, 0}},
        {"below minY only the clamped height stays", {5, 20, 5}, {1, -10, 1}, {5, 15, 5}},
        {"ground beyond x = 180 keeps x, not z", {150, 20, 0}, {15, 0, 5}, {150, 20, 5}},
        {"ground beyond x = -180 keeps x, not z", {-150, 20, 0}, {-15, 0, 5}, {-150, 20, 5}},
        {"ground beyond z = 180 keeps z, not x", {0, 20, 160}, {3, 0, 10}, {3, 20, 160}},
        {"ground beyond z = -180 keeps z, not x nor y", {0, 20, -160}, {3, 1, -10}, {3, 21, -160}},
        {"beyond both keeps both and the height", {150, 20, 160}, {15, 1, 10}, {150, 21, 160}},
    };
    for (const Case& c : cases) {
        camera->SetPosition(c.from);
        mover->Translate(c.velocity);
        ExpectNear(camera->Position(), c.to, c.what);
    }
}

TEST_F(CameraMover, TheScriptsMoveTheCameraThroughTheController) {
    BattleOpUtil::TranslateCamera({2, 1, 0});
    ExpectNear(camera->Position(), {2, 21, 0}, "through BattleOpUtil");
    // The camera is already at 21, so the next step would reach 22; clamping it also discards the
    // 2 units in x.
    mover->maxY = 21;
    BattleOpUtil::TranslateCamera({2, 1, 0});
    ExpectNear(camera->Position(), {2, 21, 0}, "with a template's height limit");
}

TEST_F(CameraMover, AnAnimatedTurnEndsAtItsAngleWhateverTheFrameTimes) {
    const std::vector<std::vector<float>> frameTimes = {
        {0.25F, 0.25F, 0.25F, 0.25F},         // exactly a second
        {0.3F, 0.3F, 0.3F, 0.3F},             // past the second
        {0.1F, 0.1F, 0.1F, 0.1F, 0.1F, 0.7F}, // a long last frame
        std::vector<float>(61, 1.0F / 60),    // one frame more than a second at 60 a second
    };
    const Vector3 start{0, 20, -20};
    const Engine::Quaternion startRotation = Engine::FromEuler({45, 0, 0});
    for (const std::vector<float>& times : frameTimes) {
        camera->SetPosition(start);
        camera->SetRotation(startRotation);
        ::Testing::StepFrames(1, times.front());
        mover->Rotate(Engine::kUp, 90, true);
        EXPECT_TRUE(mover->rotating);
        // The lists add up to 1, 1.2, 1.2 and about 1.017 seconds. One more frame follows before
        // the checks, so a turn that finishes a frame late still passes.
        for (const float seconds : times) ::Testing::StepFrames(1, seconds);
        ::Testing::StepFrames(1);
        // The last step has to be cut to what is left: 1.2 seconds at 90 degrees a second would
        // otherwise give 108.
        EXPECT_FALSE(mover->rotating) << times.size() << " frames";
        const Engine::Quaternion turn = Engine::AngleAxis(90, Engine::kUp);
        ExpectNear(camera->Position(), turn * start, std::to_string(times.size()) + " frames");
        ExpectNear(camera->Forward(), turn * (startRotation * Engine::kForward), "the view turns with it");
    }
}

TEST_F(CameraMover, ASecondScriptTurnWithinTheSecondIsIgnoredAndOneAfterItRuns) {
    const Vector3 start{0, 20, -20};
    camera->SetPosition(start);
    BattleOpUtil::RotateCamera(Engine::kUp, 90);
    ::Testing::StepFrames(30);
    // Half a second into the first turn, this request must be dropped, neither queued nor added.
    // The 40 frames after it carry the first turn past its end.
    BattleOpUtil::RotateCamera(Engine::kUp, 90);
    ::Testing::StepFrames(40);
    // The camera looks straight down at (0, 0, -20) here, yet it circles the world origin, so the
    // pivot is not the point it looks at.
    ExpectNear(camera->Position(), Engine::AngleAxis(90, Engine::kUp) * start, "one turn");

    BattleOpUtil::RotateCamera(Engine::kUp, 90);
    ::Testing::StepFrames(70);
    ExpectNear(camera->Position(), Engine::AngleAxis(180, Engine::kUp) * start, "two turns");
}

TEST_F(CameraMover, AnImmediateTurnHappensAtOnceAndAZeroAxisTurnsNothing) {
    const Vector3 start{0, 20, -20};
    camera->SetPosition(start);
    // With `false` the whole turn is done inside the call; no frame is stepped before the checks.
    mover->Rotate({1, 0, 0}, 90, false);
    EXPECT_FALSE(mover->rotating);
    ExpectNear(camera->Position(), Engine::AngleAxis(90, {1, 0, 0}) * start, "about x");
    camera->SetPosition(start);
    // A zero axis has no direction to normalise. A NaN position would fail the comparison as well.
    mover->Rotate({}, 90, false);
    ExpectNear(camera->Position(), start, "a zero axis");
}

TEST_F(CameraMover, ATurnCutShortByDeactivationDoesNotBlockTheNext) {
    const Vector3 start{0, 20, -20};
    camera->SetPosition(start);
    mover->Rotate(Engine::kUp, 90, true);
    ::Testing::StepFrames(10);
    // Deactivation stops the turn halfway. If the mover still counted as rotating afterwards, it
    // would ignore the next request.
    camera->Owner()->SetActive(false);
    camera->Owner()->SetActive(true);
    const Vector3 cut = camera->Position();
    mover->Rotate(Engine::kUp, 45, true);
    ::Testing::StepFrames(70);
    // Measured from where the first turn was cut: its remaining degrees are not made up.
    ExpectNear(camera->Position(), Engine::AngleAxis(45, Engine::kUp) * cut, "the next turn");
    EXPECT_FALSE(mover->rotating);
}

} // namespace
} // namespace pell::ruk::tools
