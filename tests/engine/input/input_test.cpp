/*
 * Posts raw finger, mouse and wheel events to Input, steps frames and checks the touches and
 * buttons that come out. Events wait until a step, so what a test reads is the state of the latest
 * step. The left mouse button and the wheel are turned into touches too, which is why the same
 * phase checks serve them all.
 */
#include "engine/input/input.h"

#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using Kind = InputEvent::Kind;
using testing::ElementsAre;
using Testing::StepFrames;

// Carries no wheel notches, so wheel events are posted to Input directly.
void Post(Kind kind, Vector2 position, std::int64_t finger = 0, int button = 0) {
    Input::Post({kind, finger, position, button});
}

std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& touch : Input::Touches()) phases.push_back(touch.phase);
    return phases;
}

TEST(Input, FingerGoesThroughItsPhasesOneFrameEachAndTakesTheLowestFreeNumber) {
    Post(Kind::FingerDown, {10, 20}, 7001);
    Post(Kind::FingerDown, {50, 50}, 7002);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Began, TouchPhase::Began));
    // Posted finger numbers are replaced: 7001 becomes touch 0 and 7002 touch 1.
    EXPECT_EQ(Input::TouchAt(0).id, 0);
    EXPECT_FALSE(Input::TouchAt(0).fromWheel);
    EXPECT_EQ(Input::TouchAt(1).id, 1);
    EXPECT_TRUE(Input::IsPointerHeld());

    Post(Kind::FingerMove, {15, 20}, 7001);
    Post(Kind::FingerMove, {18, 24}, 7001);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Moved, TouchPhase::Resting));
    // Both moves fall into one frame and are merged: from (10, 20) to (18, 24) is (8, 4).
    EXPECT_EQ(Input::TouchAt(0).delta, Vector2(8, 4));
    EXPECT_EQ(Input::TouchAt(0).previousPosition, Vector2(10, 20));
    EXPECT_FLOAT_EQ(Input::TouchAt(0).secondsSinceChange, Testing::kFrame);

    Post(Kind::FingerUp, {18, 24}, 7001);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Ended, TouchPhase::Resting));
    // Has rested since it began two steps ago.
    EXPECT_FLOAT_EQ(Input::TouchAt(1).secondsSinceChange, 2 * Testing::kFrame);

    // The first number is free again.
    Post(Kind::FingerDown, {1, 1}, 7003);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Resting, TouchPhase::Began));
    // TouchAt takes a place in the list, not a touch number: touch 1 has moved up to place 0, and
    // the newcomer stands behind it as touch 0.
    EXPECT_EQ(Input::TouchAt(1).id, 0);
    EXPECT_THROW(Input::TouchAt(2), IndexError);
}

TEST(Input, ATapBetweenTwoFramesStillShowsItsBeginningAndItsEnd) {
    Post(Kind::FingerDown, {5, 5}, 1);
    Post(Kind::FingerUp, {5, 5}, 1);
    Post(Kind::FingerDown, {9, 9}, 1);
    Post(Kind::FingerUp, {9, 9}, 1);
    std::vector<std::pair<TouchPhase, Vector2>> seen;
    // A finger shows one phase a frame, so the four events spread over four frames, and the fifth
    // shows that nothing is left over.
    for (int frame = 0; frame < 5; ++frame) {
        StepFrames();
        for (const Touch& touch : Input::Touches()) seen.emplace_back(touch.phase, touch.position);
    }
    EXPECT_THAT(seen,
                ElementsAre(std::pair(TouchPhase::Began, Vector2(5, 5)), std::pair(TouchPhase::Ended, Vector2(5, 5)),
                            std::pair(TouchPhase::Began, Vector2(9, 9)), std::pair(TouchPhase::Ended, Vector2(9, 9))));
}

TEST(Input, LeftMouseButtonIsATouchAndButtonsReportOneFramePresses) {
    Post(Kind::MouseDown, {30, 40}, 0, 0);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Began));
    EXPECT_TRUE(Input::WasButtonPressed(0));
    EXPECT_TRUE(Input::IsButtonHeld(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));

    Post(Kind::MouseMove, {35, 40});
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Moved));
    // The press is reported in its own frame and not again while the button stays down.
    EXPECT_FALSE(Input::WasButtonPressed(0));

    Post(Kind::MouseUp, {35, 40}, 0, 0);
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Ended));
    EXPECT_TRUE(Input::WasButtonReleased(0));
    // Already false, although the ended touch is still listed in this frame.
    EXPECT_FALSE(Input::IsPointerHeld());

    Post(Kind::MouseDown, {1, 1}, 0, 1);
    StepFrames();
    EXPECT_TRUE(Input::Touches().empty()) << "only the left button touches";
    EXPECT_TRUE(Input::WasButtonPressed(1));
}

TEST(Input, WheelMakesTwoTouchesThatSpreadByTheNotchesAndLiftAfterAQuietFrame) {
    Post(Kind::MouseMove, {400, 300});
    Input::Post({Kind::Wheel, 0, {}, 0, 2});
    StepFrames();
    ASSERT_THAT(Phases(), ElementsAre(TouchPhase::Began, TouchPhase::Began));
    // New touches stand 100 px to either side of the mouse; the notches take effect in the next
    // frame, so the beginning is seen unspread.
    EXPECT_EQ(Input::TouchAt(0).position, Vector2(300, 300));
    EXPECT_EQ(Input::TouchAt(1).position, Vector2(500, 300));
    EXPECT_TRUE(Input::TouchAt(0).fromWheel && Input::TouchAt(1).fromWheel);

    StepFrames();
    ASSERT_THAT(Phases(), ElementsAre(TouchPhase::Moved, TouchPhase::Moved));
    const float spread = Input::TouchAt(1).position.x - Input::TouchAt(0).position.x;
    // Notches multiply: two of them widen the 200 px gap by kPinchStep twice.
    EXPECT_FLOAT_EQ(spread, 200 * Input::kPinchStep * Input::kPinchStep);

    Input::Post({Kind::Wheel, 0, {}, 0, -1});
    StepFrames();
    // A notch back divides by the same step, and acts in this very frame because the touches
    // already exist.
    EXPECT_FLOAT_EQ(Input::TouchAt(1).position.x - Input::TouchAt(0).position.x, spread / Input::kPinchStep);

    // No notch comes in this step, which is what lifts both touches.
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Ended, TouchPhase::Ended));
    StepFrames();
    EXPECT_TRUE(Input::Touches().empty());
}

TEST(Input, LosingThePointerCancelsEveryTouchAndPollerRunsFirst) {
    int polls = 0;
    Input::SetPoller([&] {
        // Posted from within the step and seen as Began in that same step, so the poller has to
        // run before the events are processed.
        if (++polls == 1) Post(Kind::FingerDown, {5, 5}, 3);
    });
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Began));
    Input::Post({Kind::CancelAll});
    StepFrames();
    EXPECT_THAT(Phases(), ElementsAre(TouchPhase::Cancelled));
    StepFrames();
    EXPECT_TRUE(Input::Touches().empty());
    EXPECT_EQ(polls, 3);
    // The poller refers to the local `polls`, so it must be gone before the test returns.
    Input::SetPoller(nullptr);
}

} // namespace
} // namespace Engine
