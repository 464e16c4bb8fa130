/*
 * Posts finger events to the engine's input and checks what Lua hears of them through the gesture
 * component and the tap latches. The fixture puts one component in the scene and hands it to
 * scripts as the global `gesture`; `Finger` then posts an event and steps a frame, so that each
 * event is handled before the next. Callbacks push results to the script, while the latches wait
 * until a script polls them.
 */
#include "api_fixture.h"
#include "battle/comb.h"
#include "battle/presentation/battle_op_ui_gesture.h"
#include "battle/presentation/finger_gesture.h"
#include "engine/input/input.h"
#include "support/frames.h"

// The battle's gestures as scripts use them: callbacks made from script functions hear real touches, and the tap
// latches read as the script API says.

namespace Testing {
namespace {

using Engine::InputEvent;
using Kind = InputEvent::Kind;

class BattleGestureApi : public ApiTest {
protected:
    // The base comes first, since it binds the API under which the component is pushed to Lua. The
    // closing frame lets the new component start before a test posts its first touch.
    void SetUp() override {
        ApiTest::SetUp();
        pell::ruk::RegisterBattleSceneTypes();
        object_ = Engine::SceneObject::New("Gestures");
        gesture_ = object_->AddComponent<pell::ruk::tools::BattleOpUiGesture>();
        Engine::Script::Stack<Engine::Ref<pell::ruk::tools::BattleOpUiGesture>>::Push(L(), gesture_);
        lua_setglobal(L(), "gesture");
        StepFrames(1);
    }

    // Destroys the component while the Lua state, a member of the base class, still exists.
    void TearDown() override { Engine::DestroyImmediate(object_); }

    static void Finger(Kind kind, Engine::Vector2 at) {
        Engine::Input::Post({kind, 1, at});
        StepFrames(1);
    }

    Engine::Ref<Engine::SceneObject> object_;
    Engine::Ref<pell::ruk::tools::BattleOpUiGesture> gesture_;
};

TEST_F(BattleGestureApi, APanAndATapReachScriptFunctionsThroughTheirCallbackTypes) {
    Run(R"(
        local tools = pell.ruk.tools
        pans = {}
        gesture.onPanGestureUpdateCallback = tools.BattleOpUiGesture.OnPanGestureUpdateCallback(function(pan, touch)
            assert(pan == gesture.PanGesture)
            pans[#pans + 1] = string.format("%s %d %g,%g from %g,%g %s", tostring(pan.State), touch.fingerId,
                touch.position.x, touch.position.y, touch.previousPosition.x, touch.previousPosition.y,
                tostring(touch.phase))
        end)
        window = {}
        gesture.onTapGestureEndCallback = tools.BattleOpUiGesture.OnTapGestureEndCallback(function(self, x, y)
            self.tap = x .. "," .. y
        end, window)
    )");
    // The press alone reports nothing. The move begins the pan with the pressed point as its
    // previous position, and the release ends it with position and previous position equal.
    Finger(Kind::FingerDown, {100, 200});
    Finger(Kind::FingerMove, {120, 210});
    Finger(Kind::FingerUp, {120, 210});
    EXPECT_EQ(Eval("table.concat(pans, '; ')"),
              "Began 0 120,210 from 100,200 Moved; Ended 0 120,210 from 120,210 Ended");
    // A touch that became a pan does not count as a tap as well.
    EXPECT_EQ(Eval("window.tap"), "nil");

    StepFrames(30);
    Finger(Kind::FingerDown, {300, 40});
    Finger(Kind::FingerUp, {300, 40});
    // The object given after the function comes back as its first argument, so the callback could
    // write `tap` into `window`.
    EXPECT_EQ(Eval("window.tap"), "300,40");
    EXPECT_EQ(Eval("#pans"), "2");
}

TEST_F(BattleGestureApi, AScriptAddsTheComponentToItsWindowAndHearsItsTaps) {
    // The fixture's own component would otherwise compete with the window's for the same tap.
    gesture_->SetEnabled(false);
    Run(R"(
        local window = Engine.SceneObject.New("Window")
        local own = window:AddComponent(typeof(pell.ruk.tools.BattleOpUiGesture))
        taps = 0
        own.onTapGestureEndCallback = pell.ruk.tools.BattleOpUiGesture.OnTapGestureEndCallback(function(x, y)
            taps = taps + 1
        end)
    )");
    StepFrames(1);
    Finger(Kind::FingerDown, {10, 10});
    Finger(Kind::FingerUp, {10, 10});
    EXPECT_EQ(Eval("taps"), "1");
}

TEST_F(BattleGestureApi, TheComponentsVariablesAreReadAndWrittenAsTheTableSays) {
    Run("gesture.ZoomSpeed = 2.5; gesture.Dampening = 0.5");
    EXPECT_FLOAT_EQ(gesture_->ZoomSpeed, 2.5F);
    EXPECT_FLOAT_EQ(gesture_->Dampening, 0.5F);
    EXPECT_EQ(Eval("gesture.TapGesture.State"), "Possible");
    EXPECT_EQ(Eval("gesture.ScaleGesture == gesture.TapGesture"), "false");
    EXPECT_THAT(ErrorOf("gesture.PanGesture = gesture.TapGesture"), testing::HasSubstr("PanGesture"));
    EXPECT_EQ(Eval("Gestures.GestureState.Ended"), "Ended");

    // Disabling takes the gestures away: a script that holds a disabled component reads nil for
    // `PanGesture`.
    gesture_->SetEnabled(false);
    EXPECT_EQ(Eval("gesture.PanGesture"), "nil");
    EXPECT_EQ(Eval("gesture.onTapGestureEndCallback"), "nil");
}

TEST_F(BattleGestureApi, AfterATapTheLatchReadsTrueUntilAScriptPollsIt) {
    // Its own tap would shut out the latches' tap.
    gesture_->SetEnabled(false);
    const Engine::Ref<Engine::SceneObject> latches = Engine::SceneObject::New("Latches");
    latches->AddComponent<pell::ruk::pimsel::FingerGesture>();
    StepFrames(1);
    Finger(Kind::FingerDown, {100, 100});
    Finger(Kind::FingerUp, {100, 100});
    // The latch must outlast these frames: it stays up until `IsTap` lowers it, whereas reading
    // `Tap` leaves it as it is. `longPress` can be raised by a script and is lowered by
    // `IsLongPress` in the same way.
    StepFrames(30);
    Run(R"(
        local FingerGesture = pell.ruk.pimsel.FingerGesture
        assert(FingerGesture.Tap == true and FingerGesture.Tap == true)
        assert(FingerGesture.IsTap() == true)
        assert(FingerGesture.Tap == false and FingerGesture.IsTap() == false)
        assert(FingerGesture.IsDoubleTap() == false)
        FingerGesture.longPress = true
        assert(FingerGesture.IsLongPress() == true and FingerGesture.longPress == false)
    )");
    // `TearDown` destroys only the fixture's own object, so this one is removed here.
    Engine::DestroyImmediate(latches);
}

} // namespace
} // namespace Testing
