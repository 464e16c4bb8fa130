/*
 * Feeds finger events into the input queue and checks the static latches that `FingerGesture` sets
 * for scripts to poll. A recognised gesture sets its latch, and the matching `Is` call returns it
 * and clears it. Because the latches are static and outlive a frame, the tests read them all
 * through `Poll`, and the fixture creates and destroys the component around each test.
 */
#include "battle/presentation/finger_gesture.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

#include <string>

namespace pell::ruk::pimsel {
namespace {

using Engine::InputEvent;
using Kind = InputEvent::Kind;
using ::Testing::StepFrames;

/// The latches as scripts poll them: each `Is` once, in one frame.
struct Polled {
    bool tap, doubleTap, longPress, longPressEnd;
    bool operator==(const Polled&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the latches when a
// comparison fails.
void PrintTo(const Polled& p, std::ostream* out) {
    *out << "tap " << p.tap << " double " << p.doubleTap << " long " << p.longPress << " end " << p.longPressEnd;
}

Polled Poll() {
    // Each call clears its latch; the order does not matter.
    const bool tap = FingerGesture::IsTap();
    const bool doubleTap = FingerGesture::IsDoubleTap();
    const bool longPress = FingerGesture::IsLongPress();
    const bool longPressEnd = FingerGesture::IsLongPressEnd();
    return {tap, doubleTap, longPress, longPressEnd};
}

class FingerGestures : public testing::Test {
protected:
    FingerGestures() {
        // Switched on beforehand so that a test can see the component switch the markers off.
        Engine::GestureManager::SetShowTouchMarkers(true);
        object_ = Engine::SceneObject::New("Gestures");
        object_->AddComponent<FingerGesture>();
        StepFrames(1);
    }
    // One test destroys the object itself, so this also runs on an object that is already gone.
    ~FingerGestures() override { Engine::DestroyImmediate(object_); }

    // Holds finger 1 down for `frames` frames; the last frame lets the release be processed.
    static void Press(Engine::Vector2 at, int frames) {
        Engine::Input::Post({Kind::FingerDown, 1, at});
        StepFrames(frames);
        Engine::Input::Post({Kind::FingerUp, 1, at});
        StepFrames(1);
    }

    Engine::Ref<Engine::SceneObject> object_;
};

TEST_F(FingerGestures, EachGestureIsReportedOnceAndADoubleTapIsNotAlsoATap) {
    EXPECT_FALSE(Engine::GestureManager::ShowTouchMarkers());

    Press({100, 100}, 2);
    StepFrames(30); // longer than the pause that a double tap allows
    EXPECT_TRUE(FingerGesture::Tap) << "reading the latch does not clear it";
    EXPECT_EQ(Poll(), (Polled{true, false, false, false})) << "a tap";
    EXPECT_EQ(Poll(), (Polled{false, false, false, false})) << "polled again";

    Press({100, 100}, 2);
    StepFrames(3);
    // The second press comes four frames after the first release and about 4.5 units away, which
    // still counts as the same spot.
    Press({104, 102}, 2);
    StepFrames(30);
    EXPECT_EQ(Poll(), (Polled{false, true, false, false})) << "a double tap";

    Engine::Input::Post({Kind::FingerDown, 1, {300, 300}});
    // The long press is reported while the finger is still down, after about two thirds of a
    // second.
    StepFrames(40);
    EXPECT_EQ(Poll(), (Polled{false, false, true, false})) << "held";
    Engine::Input::Post({Kind::FingerUp, 1, {300, 300}});
    StepFrames(30);
    EXPECT_EQ(Poll(), (Polled{false, false, false, true})) << "lifted after a long press";
    EXPECT_EQ(Poll(), (Polled{false, false, false, false}));
}

TEST_F(FingerGestures, ALatchThatNoScriptPolledStaysSetAndOneThatAScriptWroteIsKept) {
    Press({100, 100}, 2);
    StepFrames(30);
    Press({500, 100}, 2);
    StepFrames(30);
    // A latch is a single bool, not a counter, so the two taps give one true and then false.
    EXPECT_TRUE(FingerGesture::IsTap());
    EXPECT_FALSE(FingerGesture::IsTap()) << "two taps unpolled are one latch";
    FingerGesture::longPressEnd = true;
    EXPECT_TRUE(FingerGesture::IsLongPressEnd());
}

TEST_F(FingerGestures, ItsRecognizersLeaveWithIt) {
    // This reference keeps the recognizer at hand after the static one is cleared, so that the
    // manager's list can be searched for it.
    const Engine::Ref<Engine::TapRecognizer> tap = FingerGesture::tapGesture;
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->MaximumTouches(), FingerGesture::kTapTouches);
    EXPECT_EQ(FingerGesture::doubleTapGesture->RequiredTaps(), 2);
    Engine::DestroyImmediate(object_);
    EXPECT_FALSE(FingerGesture::tapGesture);
    const auto& registered = Engine::GestureManager::Recognizers();
    EXPECT_EQ(std::find(registered.begin(), registered.end(), tap), registered.end());
    // With the component gone, a press that made a tap in the other tests must set no latch.
    Press({100, 100}, 2);
    StepFrames(30);
    EXPECT_FALSE(FingerGesture::IsTap());
}

} // namespace
} // namespace pell::ruk::pimsel
