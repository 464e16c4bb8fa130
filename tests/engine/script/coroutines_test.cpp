/*
 * Checks that bound calls, waits and frame events work when scripts use them in coroutines and
 * listeners. SetUp puts a Counter component on a scene object and uses it both as the Lua global
 * and as the host that the waits depend on. A test starts a routine with Run, advances time with
 * StepFrames, and then reads what the script left in globals, on the Counter or in the captured
 * log.
 */
#include "engine/scene/scene_object.h"
#include "engine/script/beat.h"
#include "engine/script/waits.h"
#include "script_fixture.h"
#include "support/frames.h"
#include "support/log_capture.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;
using Testing::StepFrames;

struct Counter : SceneComponent {
    int total = 0;
    Delegate<int(int)> twice;
    void Add(int amount) { total += amount; }
    // Calls the function the script stored in the field, so a native method runs back into Lua,
    // also from within a coroutine.
    int Twice(int value) const { return twice(value); }
};

class CoroutinesTest : public ScriptTest {
protected:
    void SetUp() override {
        RegisterCallback<int(int)>(L(), "Func_int_int");
        BindWaits(Globals());
        BindBeat(Globals());
        Globals()
            .Class<Counter>("Counter")
            .Method("Add", &Counter::Add)
            .Method("Twice", &Counter::Twice)
            .Field("total", &Counter::total)
            .Field("twice", &Counter::twice);
        host = SceneObject::New("host");
        counter = host->AddComponent<Counter>();
        SetWaitHost(L(), counter);
        Stack<Ref<Counter>>::Push(L(), counter);
        lua_setglobal(L(), "counter");
    }

    Ref<SceneObject> host;
    Ref<Counter> counter;
};

TEST_F(CoroutinesTest, BoundCallsWorkInsideACoroutine) {
    // The first resume adds 2 and yields that total. The second passes 10 in as b, so Twice(3)
    // returns 30 and the total becomes 32. The failed Add with 'x' changes nothing, and the
    // coroutine still runs to its end.
    Run(R"(
        local co = coroutine.create(function(a)
            counter:Add(a)
            local b = coroutine.yield(counter.total)
            counter.twice = function(n) return n * b end
            counter:Add(counter:Twice(3))
            assert(not pcall(counter.Add, counter, 'x'))
        end)
        local ok, total = coroutine.resume(co, 2)
        assert(ok and total == 2)
        assert(coroutine.resume(co, 10))
        assert(coroutine.status(co) == 'dead')
    )");
    EXPECT_EQ(counter->total, 32);
}

TEST_F(CoroutinesTest, ARoutineWaitsForFramesAndSeconds) {
    Run(R"(
        steps = {}
        Routine.Start(function(name)
            steps[#steps + 1] = name .. ' starts'
            Routine.WaitFrames(2)
            steps[#steps + 1] = 'two frames later'
            Routine.WaitSeconds(0.5)
            steps[#steps + 1] = 'half a second later'
        end, 'walker')
    )");
    // Start runs the function at once up to its first wait, so one step is there before a frame
    // has passed.
    EXPECT_EQ(Eval("#steps"), "1");
    StepFrames(1);
    EXPECT_EQ(Eval("#steps"), "1");
    StepFrames(1);
    EXPECT_EQ(Eval("steps[2]"), "two frames later");
    // Twenty frames of 0.02 s make 0.4 s, short of the 0.5 s wait. Ten more make 0.6 s, far enough
    // past it that rounding does not matter.
    StepFrames(20, 0.02F);
    EXPECT_EQ(Eval("#steps"), "2");
    StepFrames(10, 0.02F);
    EXPECT_EQ(Eval("steps[3]"), "half a second later");
}

TEST_F(CoroutinesTest, AWaitOutsideACoroutineIsAScriptError) {
    EXPECT_EQ(ErrorOf("Routine.WaitFrames(1)"), "A wait must be called inside a coroutine.");
}

TEST_F(CoroutinesTest, AnErrorInAResumedCoroutineIsLoggedAndEndsIt) {
    Testing::LogCapture log;
    Run("Routine.Start(function() Routine.WaitFrames(1) counter:Add('x') end)");
    // The failing call runs in a later frame, when Run has long returned and cannot receive the
    // error, so the log has to.
    StepFrames(2);
    ASSERT_EQ(log.Errors().size(), 1U);
    EXPECT_THAT(log.Errors()[0], testing::HasSubstr("number expected, got string"));
    EXPECT_THAT(log.Errors()[0], testing::HasSubstr("stack traceback:"));
}

TEST_F(CoroutinesTest, WaitsEndWithTheirHost) {
    Run("Routine.Start(function() Routine.WaitFrames(1) reached = true end)");
    // The host goes while the one-frame wait is still pending, so the rest of the routine must not
    // run in the three frames that follow.
    DestroyImmediate(counter);
    StepFrames(3);
    EXPECT_EQ(Eval("reached"), "nil");
}

TEST_F(CoroutinesTest, TheBeatRaisesScriptEventsEveryFrame) {
    Testing::LogCapture log;
    host->AddComponent<ScriptBeat>()->Bind(lua);
    // OnFrame has a name because the subtraction below needs the same function value to remove it.
    Run(R"(
        frames, late = 0, 0
        function OnFrame() frames = frames + 1 end
        Beat.Update = Beat.Update + OnFrame
        Beat.LateUpdate = Beat.LateUpdate + function() late = late + 1 end
        Beat.Update = Beat.Update + function() error('a broken listener') end
    )");
    StepFrames(3);
    Run("Beat.Update = Beat.Update - OnFrame");
    StepFrames(2);
    // OnFrame heard three of the five frames. The failing listener stays subscribed and logs one
    // error a frame, without keeping the late listener from its five calls.
    EXPECT_EQ(Eval("frames"), "3");
    EXPECT_EQ(Eval("late"), "5");
    EXPECT_EQ(log.Errors().size(), 5U);
}

} // namespace
} // namespace Engine::Script
