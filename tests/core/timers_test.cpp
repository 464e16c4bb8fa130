/*
 * Steps a fake clock in quarter seconds and checks when `Timers` fires, keeps or drops a timer.
 * `StepFrames` moves the time on and lets the `AppRoot` update the timers; callbacks made by
 * `Fire` note their name and the time in `calls`, which `Take` reads and empties. The timers live
 * in the shared `Timers::Instance()`, so the counts are right only if it holds none when a test
 * begins.
 */
#include "core/timers.h"

#include "core/app_root.h"
#include "core/time_util.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Tarn {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::StepFrames;

/// Real time that passes only by frames of a quarter of a second, with an `AppRoot` to update the timers.
class TimersTest : public testing::Test {
protected:
    // A quarter is exact in binary, so the sums of steps carry no rounding and times can be
    // compared exactly.
    static constexpr float kStep = 0.25F;

    TimersTest() {
        Testing::UseSteppedRealtime();
        Engine::SceneObject::New("AppRoot")->AddComponent<Core::AppRoot>();
    }

    static void Step(int frames = 1) { StepFrames(frames, kStep); }

    Timer::Callback Fire(std::string name) {
        return [this, name = std::move(name)] {
            calls.push_back(name + " at " + std::to_string(Core::TimeUtil::NowTime()));
        };
    }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

TEST_F(TimersTest, FiresAOneShotTimerOnceWhenItIsDueAndReleasesIt) {
    std::vector<float> ahead;
    Timers::Instance().Add({.m_time = 0.5F,
                            .m_funcCallback = Fire("once"),
                            .m_funcCallbackWithTime = [&](float timeValue) { ahead.push_back(timeValue); }});
    Step(4);
    EXPECT_THAT(Take(), ElementsAre("once at 0.500000"));
    // The second callback gets now minus the due time: 0.25 - 0.5 = -0.25 at the first frame. At
    // 0.5 the timer is due and only `m_funcCallback` runs.
    EXPECT_THAT(ahead, ElementsAre(-0.25F));
    EXPECT_EQ(Timers::Instance().Count(), 0U);
}

TEST_F(TimersTest, FiresALoopingTimerAgainAfterEachIntervalFromTheTimeItFired) {
    Timers::Instance().Add({.m_time = 0.25F,
                            .m_releaseWhenStop = false,
                            .m_loop = true,
                            .m_TriggleTime = 0.5F,
                            .m_funcCallback = Fire("loop")});
    // `m_time` sets the first firing and `m_TriggleTime` the gap after it: 0.25, then 0.75 and
    // 1.25. The next, 1.75, lies beyond the 1.5 s stepped here.
    Step(6);
    EXPECT_THAT(Take(), ElementsAre("loop at 0.250000", "loop at 0.750000", "loop at 1.250000"));
    EXPECT_EQ(Timers::Instance().Count(), 1U);
}

TEST_F(TimersTest, ReleasesALoopingTimerAfterItsFirstFiringWhenAsked) {
    Timers::Instance().Add({.m_time = 0.25F,
                            .m_releaseWhenStop = true,
                            .m_loop = true,
                            .m_TriggleTime = 0.25F,
                            .m_funcCallback = Fire("loop")});
    // `m_releaseWhenStop` wins over `m_loop`; otherwise firings at 0.5, 0.75 and 1 would follow
    // within these steps.
    Step(4);
    EXPECT_THAT(Take(), ElementsAre("loop at 0.250000"));
    EXPECT_EQ(Timers::Instance().Count(), 0U);
}

TEST_F(TimersTest, KeepsATimerWithoutCallbackThatIsNeverDueAgain) {
    std::vector<float> ahead;
    Timers::Instance().Add(
        {.m_time = 0.25F, .m_funcCallbackWithTime = [&](float timeValue) { ahead.push_back(timeValue); }});
    // Three frames give two values, as the frame at which the timer is due reports none.
    Step(3);
    EXPECT_EQ(Timers::Instance().Count(), 1U);
    // Due at the first frame, then never again: the time still to go is all of the float range.
    ASSERT_THAT(ahead, testing::SizeIs(2));
    EXPECT_EQ(ahead[0], 0.5F - Timer::kNever);
    EXPECT_LT(ahead[1], -1e38F);
}

TEST_F(TimersTest, UpdatesATimerAddedByACallbackInTheSamePass) {
    Timers::Instance().Add({.m_time = 0.25F, .m_funcCallback = [&] {
                                calls.emplace_back("first");
                                // The pass has to reach timers appended while it runs; with a time
                                // of 0 this one is already due at 0.25.
                                Timers::Instance().Add({.m_time = 0, .m_funcCallback = Fire("added")});
                            }});
    Step();
    EXPECT_THAT(Take(), ElementsAre("first", "added at 0.250000"));
    EXPECT_EQ(Timers::Instance().Count(), 0U);
}

TEST_F(TimersTest, ACallbackThatThrowsEndsThePassAndKeepsTheTimersBehindIt) {
    bool fail = true;
    Timers::Instance().Add({.m_time = 0.25F, .m_funcCallback = [&] {
                                if (std::exchange(fail, false)) throw std::runtime_error("boom");
                            }});
    Timers::Instance().Add({.m_time = 0.25F, .m_funcCallback = Fire("behind")});
    // The exception does not come out of `Step`. "behind" is not visited in this pass, so it stays
    // due and fires one frame late, at 0.5.
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    // The thrower was due and is never due again; it stays, as its update gave no answer.
    EXPECT_EQ(Timers::Instance().Count(), 2U);
    Step();
    EXPECT_THAT(Take(), ElementsAre("behind at 0.500000"));
    EXPECT_EQ(Timers::Instance().Count(), 1U);
}

} // namespace
} // namespace Tarn
