/*
 * Drives the gesture recognisers with posted finger, mouse and wheel events and checks the states
 * they report. The fixture's Add registers a recogniser and logs its state changes into seen_,
 * stamped with the frame counter; Down, Move and Up queue events, and Frames makes the engine
 * process them. A test therefore posts, steps and then compares. Registered recognisers compete
 * for the same touches, so tests that build new ones in a loop take the old ones out first.
 */
#include "engine/input/motion_gestures.h"
#include "engine/input/press_gestures.h"

#include "engine/base/type.h"

#include "support/frames.h"

#include <gmock/gmock.h>

#include <string>

namespace Engine {
namespace {

using Kind = InputEvent::Kind;
using State = GestureState;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::kFrame;
using Testing::StepFrames;

/// The state changes of the recognisers in a test, with the frame in which each came.
struct Seen {
    std::string name;
    State state;
    int frame;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages. The state appears as
// its number.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.name << ":" << static_cast<int>(seen.state) << "@" << seen.frame;
}

class Gestures : public testing::Test {
protected:
    ~Gestures() override {
        // A test may have unregistered some of these already, so a second Unregister has to be
        // accepted.
        for (const auto& recognizer : made_) GestureManager::Unregister(recognizer);
        // Fingers that a test left down are cancelled and given frames to disappear. The
        // recognisers are out by now, so the cancelling reaches none of them.
        Input::Post({Kind::CancelAll});
        StepFrames(3);
    }

    template <class T>
    Ref<T> Add(const std::string& name) {
        Ref<T> recognizer = Make<T>();
        // Subscribed before registering, so no change is missed. The handler copies the name but
        // reaches seen_ and frame_ through the fixture, which must outlive the last report.
        recognizer->StateChanged() += [this, name](const Ref<GestureRecognizer>& changed) {
            seen_.push_back({name, changed->State(), frame_});
        };
        GestureManager::Register(recognizer);
        made_.push_back(recognizer);
        return recognizer;
    }

    void Down(Vector2 at, std::int64_t finger = 1) { Input::Post({Kind::FingerDown, finger, at}); }
    void Move(Vector2 to, std::int64_t finger = 1) { Input::Post({Kind::FingerMove, finger, to}); }
    // Lifts where the finger was in the last processed frame. A Move still in the queue is not
    // taken into account, so step a frame between the two.
    void Up(std::int64_t finger = 1) { Input::Post({Kind::FingerUp, finger, Last(finger)}); }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            StepFrames();
            // Raised after the step, so changes from the first step carry frame 0, and once Frames
            // returns the latest step is frame_ - 1.
            ++frame_;
        }
    }

    /// One press that lifts after `frames` frames.
    void Press(Vector2 at, int frames = 2) {
        Down(at);
        Frames(frames);
        Up();
        // This step delivers the lift. With the default of 2, starting at frame 0, the finger is
        // down in 0 and 1 and lifts in 2.
        Frames();
    }

    Vector2 Last(std::int64_t finger) const {
        for (const Touch& touch : Input::Touches()) {
            // Fingers count from 1, while touches take the lowest free number from 0, so the match
            // holds as long as finger 1 goes down before finger 2.
            if (touch.id == finger - 1) return touch.position;
        }
        return {};
    }

    std::vector<Seen> seen_;
    int frame_ = 0;

private:
    std::vector<Ref<GestureRecognizer>> made_;
};

TEST_F(Gestures, TapEndsOnLiftAndFailsWhenHeldTooLongOrMovedTooFar) {
    struct Case {
        const char* what;
        int frames;
        Vector2 moveTo;
        State expected;
    };
    // At 60 frames a second, 30 frames are 0.5 s and exceed the 0.4 s; the two moves lie on either
    // side of the distance limit.
    const Case cases[] = {
        {"a short press", 3, {100, 100}, State::Ended},
        {"held beyond 0.4 s", 30, {100, 100}, State::Failed},
        {"moved 20 px", 3, {120, 100}, State::Failed},
        {"moved 10 px", 3, {110, 100}, State::Ended},
    };
    const Ref<TapRecognizer> tap = Add<TapRecognizer>("tap");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen_.clear();
        Down({100, 100});
        Frames();
        Move(c.moveTo);
        Frames(c.frames);
        Up();
        Frames(2);
        // One change per case: going back to Possible after the lift happens without a report.
        ASSERT_EQ(seen_.size(), 1U);
        EXPECT_EQ(seen_[0].state, c.expected);
        if (c.expected == State::Ended) {
            EXPECT_EQ(tap->FocusPoint(), c.moveTo);
        }
        EXPECT_EQ(tap->State(), State::Possible);
    }
}

TEST_F(Gestures, DoubleTapWithinItsIntervalAndTheSingleTapThatWaitsForItToFail) {
    struct Case {
        const char* what;
        int pauseFrames;  ///< Between the first lift and the second press.
        Vector2 secondAt; ///< Where the second press is.
        std::vector<State> single, twice;
    };
    // In the last case the double tap fails once, not once per press, while both single taps are
    // still reported.
    const Case cases[] = {
        {"two taps 0.1 s apart", 6, {100, 100}, {State::Failed}, {State::Ended}},
        {"two taps 0.5 s apart", 30, {100, 100}, {State::Ended, State::Ended}, {State::Failed, State::Failed}},
        {"the second tap too far away", 6, {200, 100}, {State::Ended, State::Ended}, {State::Failed}},
    };
    const Ref<TapRecognizer> single = Add<TapRecognizer>("single");
    const Ref<TapRecognizer> twice = Add<TapRecognizer>("twice");
    twice->SetRequiredTaps(2);
    // Makes single hold back its result until twice has failed; if twice ends instead, single
    // fails.
    single->RequireFailureOf(twice);
    std::vector<Vector2> tapsAt;
    single->StateChanged() += [&](const Ref<GestureRecognizer>& tap) {
        if (tap->State() == State::Ended) tapsAt.push_back(tap->FocusPoint());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen_.clear();
        tapsAt.clear();
        Press({100, 100});
        Frames(c.pauseFrames);
        Press(c.secondAt);
        // Longer than the 0.3 s, or 18 frames, that a double tap waits, so the last single tap is
        // reported as well.
        Frames(30);
        std::vector<State> singleSeen, twiceSeen;
        for (const Seen& s : seen_) (s.name == "single" ? singleSeen : twiceSeen).push_back(s.state);
        EXPECT_EQ(singleSeen, c.single) << testing::PrintToString(seen_);
        EXPECT_EQ(twiceSeen, c.twice);
        // Each tap is reported where it was, also when the next press came before the report.
        const std::vector<Vector2> expectedAt{Vector2(100, 100), c.secondAt};
        // No rounds in the first case, where single fails; the number of taps was checked above.
        for (std::size_t i = 0; i < tapsAt.size(); ++i) EXPECT_EQ(tapsAt[i], expectedAt.at(i));
    }

    // A lone tap is reported only once the double tap has run out of time: 0.3 s after the lift.
    seen_.clear();
    // The finger is down in frame_ and frame_ + 1, and the lift comes in the step after.
    const int lifted = frame_ + 2;
    Press({100, 100});
    Frames(30);
    ASSERT_THAT(seen_, testing::SizeIs(2));
    // The failure is what releases the single tap, so it comes first.
    EXPECT_EQ(seen_[0].name, "twice");
    EXPECT_EQ(seen_[1].name, "single");
    EXPECT_EQ(seen_[1].state, State::Ended);
    EXPECT_GE((seen_[1].frame - lifted) * kFrame, TapRecognizer::kMaximumIntervalSeconds);
    // Time passes in whole frames, hence two frames of room: the report may come 18 to 20 frames
    // after the lift.
    EXPECT_LE((seen_[1].frame - lifted) * kFrame, TapRecognizer::kMaximumIntervalSeconds + 2 * kFrame);
}

TEST_F(Gestures, WithoutTheRequirementTheFirstTapShutsOutTheDoubleTap) {
    Add<TapRecognizer>("single");
    Add<TapRecognizer>("twice")->SetRequiredTaps(2);
    Press({100, 100});
    // Both fall in the frame of the lift: the tap that ends reports first, then the one it shuts
    // out fails.
    EXPECT_THAT(seen_, ElementsAre(Seen{"single", State::Ended, 2}, Seen{"twice", State::Failed, 2}));
}

TEST_F(Gestures, AHandlerMayRegisterAndUnregisterWhileAGestureShutsOthersOut) {
    Add<TapRecognizer>("single");
    std::vector<Ref<TapRecognizer>> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(Add<TapRecognizer>("other"));
        others.back()->SetRequiredTaps(2);
    }
    std::vector<Ref<GestureRecognizer>> late;
    // Runs while the manager is failing the recognisers that were shut out, and changes its list
    // in the middle of that: 8 go out and 64 come in.
    others[0]->StateChanged() += [&](const Ref<GestureRecognizer>&) {
        for (const auto& other : others) GestureManager::Unregister(other);
        for (int i = 0; i < 64; ++i) {
            late.push_back(Make<TapRecognizer>());
            GestureManager::Register(late.back());
        }
    };
    Press({100, 100});
    EXPECT_EQ(seen_.size(), 2U); // The tap, and the first to fail, which took the rest out.
    // The single tap and the 64 late ones.
    EXPECT_EQ(GestureManager::Recognizers().size(), 65U);
    // Add did not make these, so the fixture would not take them out.
    for (const auto& recognizer : late) GestureManager::Unregister(recognizer);
}

TEST_F(Gestures, LongPressBeginsAfterItsDurationMovesAndEnds) {
    const Ref<LongPressRecognizer> press = Add<LongPressRecognizer>("press");
    Down({50, 50});
    Frames(40);
    Move({55, 50});
    Frames();
    Up();
    Frames();
    // The press begins 30 frames after the finger came down, at 0.5 s. Frames 31 to 39 report
    // nothing because the finger rests; the move is frame 40 and the lift 41.
    EXPECT_THAT(seen_, ElementsAre(Seen{"press", State::Began, 30}, Seen{"press", State::Executing, 40},
                                   Seen{"press", State::Ended, 41}));

    seen_.clear();
    Press({50, 50}, 20);
    EXPECT_THAT(seen_, ElementsAre(Seen{"press", State::Failed, frame_ - 1}));
    seen_.clear();
    Down({50, 50});
    Frames(5);
    Move({80, 50});
    Frames(40);
    Up();
    Frames();
    // The move is followed by 39 more steps and the one for the lift, hence frame_ - 41. Holding
    // still afterwards does not start the press anew.
    EXPECT_THAT(seen_, ElementsAre(Seen{"press", State::Failed, frame_ - 41}));
}

TEST_F(Gestures, PanBeginsPastItsThresholdAndFollowsTheCentroid) {
    struct Case {
        float threshold;
        int beganOnMove; ///< Of moves by 4 px each.
    };
    // Getting past 10 px takes three moves (4, 8, 12), and getting past 0 takes one.
    for (const Case c : {Case{10, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.threshold);
        const Ref<PanRecognizer> pan = Add<PanRecognizer>("pan");
        pan->SetMovementThreshold(c.threshold);
        seen_.clear();
        Down({100, 100});
        Frames();
        for (int move = 1; move <= 4; ++move) {
            Move({100 + 4.0F * move, 100});
            Frames();
            EXPECT_EQ(pan->IsActive(), move >= c.beganOnMove) << move;
        }
        // Covers the last frame, not the whole way; the point is 100 + 4 * 4 = 116.
        EXPECT_EQ(pan->FocusDelta(), Vector2(4, 0));
        EXPECT_EQ(pan->FocusPoint(), Vector2(116, 100));
        // A frame without movement adds no Executing to the log.
        Frames();
        Up();
        Frames();
        std::vector<State> states;
        for (const Seen& s : seen_) states.push_back(s.state);
        std::vector<State> expected{State::Began};
        // The size includes Began: beginning on move 3 gives 5 - 3 = 2 states, Began and one
        // Executing for move 4.
        expected.resize(5 - c.beganOnMove, State::Executing);
        expected.push_back(State::Ended);
        EXPECT_EQ(states, expected);
        GestureManager::Unregister(pan);
    }
}

TEST_F(Gestures, PanEndsWhenMoreTouchesComeThanItAllows) {
    const Ref<PanRecognizer> pan = Add<PanRecognizer>("pan");
    pan->SetMaximumTouches(1);
    std::vector<std::size_t> updates;
    pan->Updated() +=
        [&](const Ref<GestureRecognizer>&, const std::vector<Touch>& touches) { updates.push_back(touches.size()); };
    Down({100, 100});
    Frames();
    Move({130, 100});
    Frames();
    Down({300, 300}, 2);
    Frames();
    EXPECT_THAT(seen_, ElementsAre(Seen{"pan", State::Began, 1}, Seen{"pan", State::Ended, 2}));
    // Updated already comes in frame 0, before the pan begins, and the update that ends it carries
    // both touches.
    EXPECT_THAT(updates, ElementsAre(1, 1, 2));
    EXPECT_THROW(pan->SetMaximumTouches(0), ArgumentError);
}

TEST_F(Gestures, PinchFromTwoFingersAndFromTheWheel) {
    const Ref<PinchRecognizer> pinch = Add<PinchRecognizer>("pinch");
    Down({100, 100}, 1);
    Down({200, 100}, 2);
    Frames();
    Move({90, 100}, 1);
    Move({210, 100}, 2);
    Frames();
    EXPECT_EQ(pinch->State(), State::Began);
    EXPECT_FLOAT_EQ(pinch->ScaleMultiplier(), 1.2F);
    EXPECT_FLOAT_EQ(pinch->ZoomAmount(), 1.2F);
    EXPECT_EQ(pinch->FocusPoint(), Vector2(150, 100));
    Move({120, 100}, 1);
    Move({180, 100}, 2);
    Frames();
    EXPECT_EQ(pinch->State(), State::Executing);
    // Measured against the frame before, 60 / 120, not against the first gap of 100. Zooming out
    // gives the negative inverse, -1 / 0.5 = -2, and an unchanged gap gives 0.
    EXPECT_FLOAT_EQ(pinch->ScaleMultiplier(), 0.5F);
    EXPECT_FLOAT_EQ(pinch->ZoomAmount(), -2);
    Frames();
    EXPECT_FLOAT_EQ(pinch->ZoomAmount(), 0);
    // One lifted finger is enough to end the pinch.
    Up(1);
    Frames();
    EXPECT_EQ(pinch->State(), State::Ended);
    Up(2);
    Frames();

    seen_.clear();
    Input::Post({Kind::MouseMove, 0, {400, 300}});
    Input::Post({Kind::Wheel, 0, {}, 0, 1});
    // The first frame makes the wheel's two touches around the mouse, and the second spreads them,
    // which is when the pinch begins.
    Frames(2);
    EXPECT_EQ(pinch->State(), State::Began);
    EXPECT_FLOAT_EQ(pinch->ScaleMultiplier(), Input::kPinchStep);
    EXPECT_EQ(pinch->FocusPoint(), Vector2(400, 300));
    Input::Post({Kind::Wheel, 0, {}, 0, -1});
    Frames();
    EXPECT_LT(pinch->ZoomAmount(), 0);
    // Without another notch the wheel's touches lift by themselves, which ends the pinch.
    Frames(3);
    std::vector<State> states;
    for (const Seen& s : seen_) states.push_back(s.state);
    EXPECT_THAT(states, ElementsAre(State::Began, State::Executing, State::Ended));
}

TEST_F(Gestures, PanAndPinchRunAtOnceOnlyWhenAllowed) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        const Ref<PanRecognizer> pan = Add<PanRecognizer>("pan");
        const Ref<PinchRecognizer> pinch = Add<PinchRecognizer>("pinch");
        // Told to the pinch alone, yet the pan must give the same answer for the pair.
        if (allowed) pinch->AllowSimultaneous(pan);
        EXPECT_EQ(pan->CanRunWith(*pinch), allowed);
        seen_.clear();
        Down({100, 100}, 1);
        Down({200, 100}, 2);
        Frames();
        // Serves both gestures: the centre goes from (150, 100) to (160, 150) and the gap from 100
        // to 160.
        Move({80, 150}, 1);
        Move({240, 150}, 2);
        Frames();
        Move({70, 160}, 1);
        Move({250, 160}, 2);
        Frames();
        EXPECT_EQ(pan->State(), State::Executing);
        // Without permission the pan, registered first, keeps the touches, and the pinch stays
        // failed while the fingers are down.
        EXPECT_EQ(pinch->State(), allowed ? State::Executing : State::Failed);
        Up(1);
        Up(2);
        Frames(2);
        EXPECT_EQ(pinch->State(), State::Possible);
        GestureManager::Unregister(pan);
        GestureManager::Unregister(pinch);
    }
}

TEST_F(Gestures, AreaEnabledSwitchAndUnregisteringKeepARecognizerOut) {
    const Ref<TapRecognizer> tap = Add<TapRecognizer>("tap");
    tap->SetArea([](Vector2 at) { return at.x < 100; });
    Press({150, 50});
    // A press outside the area is ignored altogether, so there is not even a failure.
    EXPECT_THAT(seen_, IsEmpty());
    Press({50, 50});
    EXPECT_THAT(seen_, ElementsAre(Seen{"tap", State::Ended, frame_ - 1}));

    seen_.clear();
    tap->SetEnabled(false);
    Press({50, 50});
    EXPECT_THAT(seen_, IsEmpty());
    tap->SetEnabled(true);

    const Ref<PanRecognizer> pan = Add<PanRecognizer>("pan");
    Down({50, 50});
    Frames();
    Move({90, 50});
    Frames();
    // Ends the running pan between two steps, so its report carries frame_, while the move was
    // processed in frame_ - 1.
    GestureManager::Unregister(pan);
    EXPECT_THAT(seen_, ElementsAre(Seen{"tap", State::Failed, frame_ - 1}, Seen{"pan", State::Began, frame_ - 1},
                                   Seen{"pan", State::Ended, frame_}));
    EXPECT_EQ(pan->State(), State::Possible);
    // The finger is still down here, but the pan has let go of it.
    EXPECT_THAT(pan->TrackedTouches(), IsEmpty());
}

} // namespace
} // namespace Engine
