/*
 * Posts finger and wheel input and checks which gestures come out and how they move the battle
 * camera. The fixture records pan and tap callbacks in lists, which the tests compare after
 * stepping frames, since posted input takes effect when a frame runs. Pans and taps go to the
 * callbacks, while a pinch or the wheel feeds a zoom velocity that fades over later frames. The
 * last test covers a separate zoom component that reacts anywhere on the screen.
 */
#include "battle/battle_scene.h"
#include "battle/presentation/battle_op_ui_gesture.h"
#include "battle/presentation/camera_translate_rotate.h"
#include "battle/presentation/pimsel_camera_move_3d.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace pell::ruk::tools {
namespace {

using Engine::GestureManager;
using Engine::GestureState;
using Engine::InputEvent;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using testing::ElementsAre;
using Kind = InputEvent::Kind;

// One pan callback as recorded; the defaulted comparison lets ElementsAre match whole calls.
struct PanCall {
    GestureState state;
    Vector2 position;
    Vector2 previous;
    bool operator==(const PanCall&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print a readable call when a match
// fails.
void PrintTo(const PanCall& call, std::ostream* out) {
    *out << static_cast<int>(call.state) << " at (" << call.position.x << ", " << call.position.y << ") from ("
         << call.previous.x << ", " << call.previous.y << ")";
}

/// The battle with its camera mover, and the battle window's gesture object over the left half of an 800 x 600
/// screen, driven by real finger and wheel events.
class BattleGestures : public Engine::Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ::Testing::StepFrames(1);
        mover = scene.battle->mainCamera->Owner()->AddComponent<CameraTranslateRotate>();
        scene.battle->cameraTR = mover;
        window = Child(canvasObject, "Gestures", {-200, 0}, {400, 600});
        gesture = window->AddComponent<BattleOpUiGesture>();
        gesture->onPanGestureUpdateCallback = [this](const Ref<Engine::GestureRecognizer>& pan, Engine::Touch touch) {
            // The callback has to receive the component's current recognizer, not an older one.
            EXPECT_EQ(pan, gesture->PanGesture());
            pans.push_back({pan->State(), touch.position, touch.previousPosition});
        };
        gesture->onTapGestureEndCallback = [this](float x, float y) { taps.emplace_back(x, y); };
    }

    // This is finger 1; tests that need a second finger post it themselves with id 2.
    static void Finger(Kind kind, Vector2 at) { Engine::Input::Post({kind, 1, at}); }

    // Moves the pointer first, so that the wheel event belongs to a pointer already at this place.
    static void Wheel(Vector2 at, float notches) {
        Post(Kind::MouseMove, at);
        Post(Kind::Wheel, at, notches);
    }

    Testing::BattleScene scene;
    Ref<CameraTranslateRotate> mover;
    Ref<Engine::SceneObject> window;
    Ref<BattleOpUiGesture> gesture;
    std::vector<PanCall> pans;
    std::vector<Vector2> taps;
};

TEST_F(BattleGestures, APanHandsTheScriptsItsFirstTouchFromBeginningToEnd) {
    Finger(Kind::FingerDown, {100, 300});
    ::Testing::StepFrames();
    Finger(Kind::FingerMove, {110, 300});
    ::Testing::StepFrames();
    Finger(Kind::FingerMove, {130, 320});
    ::Testing::StepFrames();
    Finger(Kind::FingerUp, {130, 320});
    ::Testing::StepFrames();
    // Four events give three calls, because touching down alone reports nothing. The first call
    // comes with the first move and has the touch-down point as its previous position. Lifting
    // without moving reports equal positions.
    EXPECT_THAT(pans, ElementsAre(PanCall{GestureState::Began, {110, 300}, {100, 300}},
                                  PanCall{GestureState::Executing, {130, 320}, {110, 300}},
                                  PanCall{GestureState::Ended, {130, 320}, {130, 320}}));
    EXPECT_TRUE(taps.empty()) << "a touch that moved is no tap";
}

TEST_F(BattleGestures, ATapEndsWithItsFocusPointAndNoPan) {
    Finger(Kind::FingerDown, {150, 200});
    ::Testing::StepFrames();
    Finger(Kind::FingerUp, {150, 200});
    ::Testing::StepFrames();
    EXPECT_THAT(taps, ElementsAre(Vector2{150, 200}));
    EXPECT_TRUE(pans.empty());
}

TEST_F(BattleGestures, TouchesThatBeginOffItsObjectOrOnAnImageAboveItAreNotItsOwn) {
    ChildWith<Engine::UiImage>(canvasObject, "Button", {-300, 200}, {100, 100}); // (50..150, 450..550) on the screen
    // The first start is to the right of the gesture object. The second is inside it but covered
    // by the button.
    const Vector2 starts[] = {{600, 300}, {100, 500}};
    for (const Vector2 start : starts) {
        Finger(Kind::FingerDown, start);
        ::Testing::StepFrames();
        Finger(Kind::FingerMove, start + Vector2{20, 0});
        ::Testing::StepFrames();
        Finger(Kind::FingerUp, start + Vector2{20, 0});
        ::Testing::StepFrames(3);
        // The same start again, now without moving, so that a tap is tried as well as a pan. The
        // extra frames before it let the earlier gesture finish.
        Finger(Kind::FingerDown, start);
        ::Testing::StepFrames();
        Finger(Kind::FingerUp, start);
        ::Testing::StepFrames(3);
    }
    EXPECT_TRUE(pans.empty());
    EXPECT_TRUE(taps.empty());
}

TEST_F(BattleGestures, TheWheelZoomsTheBattleCameraWithAVelocityThatDiesAway) {
    const Ref<Engine::Transform> camera = scene.battle->mainCamera->GetTransform();
    const Vector3 start = camera->Position();
    Wheel({200, 300}, 1);
    ::Testing::StepFrames(2);
    const Vector3 velocity = gesture->zoomVelocity;
    const Vector3 forward = camera->Forward();
    // One notch widens the touches by 10 %: a zoom of 1.1 for one frame, 100 times over.
    const Vector3 expected = forward * (Engine::Input::kPinchStep * ::Testing::kFrame * 100) * gesture->Dampening;
    EXPECT_NEAR(velocity.y, expected.y, 1e-4);
    EXPECT_NEAR(velocity.z, expected.z, 1e-4);
    ::Testing::StepFrames(60);
    EXPECT_LT(camera->Position().y, start.y) << "moving apart zooms in";
    // Squared lengths are compared, so 0.01 here means that the speed is below a tenth of its
    // earlier value.
    EXPECT_LT(Engine::LengthSquared(gesture->zoomVelocity), Engine::LengthSquared(velocity) * 0.01F);

    const float low = camera->Position().y;
    Wheel({200, 300}, -1);
    ::Testing::StepFrames(60);
    EXPECT_GT(camera->Position().y, low) << "moving together zooms out";
}

TEST_F(BattleGestures, AZoomVelocityFallsBelowOnePercentAfterNinetyFrames) {
    gesture->zoomVelocity = {0, -0.2F, 0.2F};
    ::Testing::StepFrames(89);
    // One percent of 0.2 is 0.002. A factor of 0.95 a frame fits both checks: 0.95^89 is about
    // 0.0104 and 0.95^90 about 0.0099. A slightly different factor would cross the mark in another
    // frame.
    EXPECT_GT(gesture->zoomVelocity.z, 0.002F);
    ::Testing::StepFrames(1);
    EXPECT_LT(gesture->zoomVelocity.z, 0.002F);
}

TEST_F(BattleGestures, TheZoomStaysWithinTheCameraLimits) {
    // Leaves the camera one unit of room downwards, far less than thirty notches ask for, so it
    // has to come to rest exactly on the limit.
    mover->minY = scene.battle->mainCamera->GetTransform()->Position().y - 1;
    for (int i = 0; i < 10; ++i) {
        Wheel({200, 300}, 3);
        ::Testing::StepFrames(2);
    }
    ::Testing::StepFrames(60);
    EXPECT_FLOAT_EQ(scene.battle->mainCamera->GetTransform()->Position().y, mover->minY);
}

TEST_F(BattleGestures, DisablingTakesItsRecognizersOutAndEnablingMakesNewOnes) {
    const auto registered = [](const Ref<Engine::GestureRecognizer>& recognizer) {
        const auto& all = GestureManager::Recognizers();
        return std::find(all.begin(), all.end(), recognizer) != all.end();
    };
    // Keeps its own reference, because the component drops its recognizer when disabled and the
    // old one is still needed for the comparisons below.
    const Ref<Engine::GestureRecognizer> pan = gesture->PanGesture();
    ASSERT_TRUE(registered(pan));
    ASSERT_TRUE(registered(gesture->TapGesture()));
    ASSERT_TRUE(registered(gesture->ScaleGesture()));
    // Recognizers have to be allowed to run together in pairs; here pan is paired with tap, and
    // scale with pan.
    ASSERT_TRUE(pan->CanRunWith(*gesture->TapGesture()));
    ASSERT_TRUE(gesture->ScaleGesture()->CanRunWith(*pan));

    gesture->SetEnabled(false);
    EXPECT_FALSE(registered(pan));
    EXPECT_FALSE(gesture->PanGesture());
    // Disabling clears the callbacks too, so whoever enables the component again has to set them
    // anew.
    EXPECT_FALSE(gesture->onPanGestureUpdateCallback);
    EXPECT_FALSE(gesture->onTapGestureEndCallback);

    gesture->SetEnabled(true);
    EXPECT_TRUE(registered(gesture->PanGesture()));
    EXPECT_NE(gesture->PanGesture(), pan);
}

TEST_F(BattleGestures, ASecondFingerEndsThePanAndZooms) {
    Finger(Kind::FingerDown, {100, 300});
    ::Testing::StepFrames();
    Finger(Kind::FingerMove, {120, 300});
    ::Testing::StepFrames();
    Engine::Input::Post({Kind::FingerDown, 2, {300, 300}});
    ::Testing::StepFrames();
    // The gap between the fingers grows from 180 (120 to 300) to 300 (60 to 360), which reads as
    // moving apart.
    Finger(Kind::FingerMove, {60, 300});
    Engine::Input::Post({Kind::FingerMove, 2, {360, 300}});
    ::Testing::StepFrames();
    // The second finger ends the pan although the first one is still down and moving.
    EXPECT_EQ(pans.back().state, GestureState::Ended);
    EXPECT_EQ(gesture->ScaleGesture()->State(), GestureState::Began);
    const Vector3 forward = scene.battle->mainCamera->GetTransform()->Forward();
    EXPECT_GT(glm::dot(gesture->zoomVelocity, forward), 0) << "fingers that move apart zoom in";
}

TEST(PimselCameraMove3D, APinchAnywherePushesItsObjectAlongTheTargetsForwardUntilSwitchedOff) {
    // This test does not use the fixture, so it installs a recording device itself.
    Engine::Graphics::SetDevice(std::make_shared<Engine::RecordingDevice>());
    const Ref<Engine::SceneObject> object = Engine::SceneObject::New("Zoom");
    const Ref<Engine::SceneObject> target = Engine::SceneObject::New("Target");
    target->GetTransform()->SetEulerAngles({0, 90, 0}); // forward is +x
    const Ref<PimselCameraMove3D> zoom = object->AddComponent<PimselCameraMove3D>();
    // Without a target of its own, the component follows the transform of its own object.
    EXPECT_EQ(zoom->Target, object->GetTransform());
    zoom->Target = target->GetTransform();
    for (int i = 0; i < 3; ++i) {
        Engine::Input::Post({Kind::MouseMove, 0, {1200, 700}});
        Engine::Input::Post({Kind::Wheel, 0, {1200, 700}, 0, 2});
        ::Testing::StepFrames(2);
    }
    ::Testing::StepFrames(120);
    // The object moves, not the target; the target just lends its direction, so the whole movement
    // is along x.
    const Vector3 moved = object->GetTransform()->Position();
    EXPECT_GT(moved.x, 1);
    EXPECT_NEAR(moved.y, 0, 1e-4);
    EXPECT_NEAR(moved.z, 0, 1e-4);

    zoom->SetGestureEnabled(false);
    // Clears what is left of the earlier zoom, so that a velocity other than zero could only come
    // from the new wheel event.
    zoom->zoomVelocity = {};
    Engine::Input::Post({Kind::Wheel, 0, {1200, 700}, 0, 2});
    ::Testing::StepFrames(3);
    EXPECT_EQ(zoom->zoomVelocity, Vector3{});
}

} // namespace
} // namespace pell::ruk::tools
