/*
 * Exposes the battle's gesture components and the engine's gesture recognisers to Lua.
 * `BindBattleGestures` fills two sub-modules of the battle module, and `BindGesturePackage` fills
 * a module of its own with the recogniser class, its events and its state enum. The two meet in
 * `Recognizer`: it hands out the window's pan, tap and scale recognisers as the general class, so
 * scripts use them through the members bound in the second function.
 */
#include "luabind/battle_gesture_api.h"

#include "battle/presentation/battle_op_ui_gesture.h"
#include "battle/presentation/finger_gesture.h"
#include "engine/script/binding.h"
#include "luabind/accessor_events.h"
#include "luabind/delegate_factory.h"

namespace Tarn::LuaBind {

using Engine::GestureRecognizer;
using Engine::Ref;
using Engine::Script::Module;
using pell::ruk::pimsel::FingerGesture;
using pell::ruk::tools::BattleOpUiGesture;

namespace {

/// A recogniser of the component, under the recogniser class that scripts know.
template <auto Getter>
Ref<GestureRecognizer> Recognizer(BattleOpUiGesture& gesture) {
    // The getter is a template argument, so each property gets a plain function of its own with
    // nothing to capture. The return type turns the getter's result into the general reference.
    return (gesture.*Getter)();
}

} // namespace

void BindBattleGestures(const Module& ruk) {
    // The four latches are bound as statics, shared by the class and not kept per component. Lua
    // keys are case-sensitive: it is `Tap`, but `doubleTap`.
    ruk.Sub("pimsel")
        .Class<FingerGesture, Engine::SceneComponent>("FingerGesture")
        .Function("IsTap", &FingerGesture::IsTap)
        .Function("IsDoubleTap", &FingerGesture::IsDoubleTap)
        .Function("IsLongPress", &FingerGesture::IsLongPress)
        .Function("IsLongPressEnd", &FingerGesture::IsLongPressEnd)
        .Static("doubleTap", &FingerGesture::doubleTap)
        .Static("Tap", &FingerGesture::Tap)
        .Static("longPress", &FingerGesture::longPress)
        .Static("longPressEnd", &FingerGesture::longPressEnd);

    const Module tools = ruk.Sub("tools");
    // The three recogniser properties have no setter: a script can adjust a recogniser it reads
    // here, but not put another in its place.
    tools.Class<BattleOpUiGesture, Engine::SceneComponent>("BattleOpUiGesture")
        .Field("onPanGestureUpdateCallback", &BattleOpUiGesture::onPanGestureUpdateCallback)
        .Field("onTapGestureEndCallback", &BattleOpUiGesture::onTapGestureEndCallback)
        .Field("ZoomSpeed", &BattleOpUiGesture::ZoomSpeed)
        .Field("Dampening", &BattleOpUiGesture::Dampening)
        .Property("PanGesture", &Recognizer<&BattleOpUiGesture::PanGesture>)
        .Property("TapGesture", &Recognizer<&BattleOpUiGesture::TapGesture>)
        .Property("ScaleGesture", &Recognizer<&BattleOpUiGesture::ScaleGesture>);
    // The constructors of its two callback types, among the class's own functions and in its module.
    DelegateFactory::AddConstructors(tools.Sub("BattleOpUiGesture"));
}

void BindGesturePackage(const Module& gestures) {
    // The builder is kept in a variable because `AddEvent` needs it after the chain, to find the
    // class's getter and setter tables.
    auto recognizer = gestures.Class<GestureRecognizer, Engine::Object>("GestureRecognizer");
    recognizer.Method("AllowSimultaneous", &GestureRecognizer::AllowSimultaneous)
        .Method("RequireFailureOf", &GestureRecognizer::RequireFailureOf)
        .Method("Reset", &GestureRecognizer::Reset)
        .Property("State", &GestureRecognizer::State)
        .Property("TrackedTouches", &GestureRecognizer::TrackedTouches)
        .Property("FocusPoint", &GestureRecognizer::FocusPoint)
        .Property("FocusDelta", &GestureRecognizer::FocusDelta)
        .Property("MinimumTouches", &GestureRecognizer::MinimumTouches, &GestureRecognizer::SetMinimumTouches)
        .Property("MaximumTouches", &GestureRecognizer::MaximumTouches, &GestureRecognizer::SetMaximumTouches)
        .Property("Enabled", &GestureRecognizer::Enabled, &GestureRecognizer::SetEnabled);
    // `StateChanged` is a function that returns the event, hence `AddEvent`. In `r.StateChanged =
    // r.StateChanged + f`, the read gives an empty token, and the write applies the resulting
    // token to the event of that same `r`.
    AddEvent(gestures.State(), recognizer, "StateChanged", &GestureRecognizer::StateChanged);
    AddEvent(gestures.State(), recognizer, "Updated", &GestureRecognizer::Updated);
    Engine::Script::BindEnum<Engine::GestureState>(gestures, "GestureState");
    DelegateFactory::AddConstructors(gestures);
    DelegateFactory::AddConstructors(gestures.Sub("GestureRecognizer"));
}

} // namespace Tarn::LuaBind
