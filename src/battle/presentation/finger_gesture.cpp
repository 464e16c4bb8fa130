/*
 * Turns screen gestures into static flags that callers poll. OnStart replaces the shared
 * recognisers with its own set, whose handlers raise the flags, and each Is... call reads a flag
 * and lowers it. OnDestroy removes the set only if it is still this component's.
 */
#include "battle/presentation/finger_gesture.h"

#include <utility>

namespace pell::ruk::pimsel {

using Engine::GestureManager;
using Engine::GestureRecognizer;
using Engine::GestureState;
using Engine::Ref;
using Handler = Engine::Delegate<void(Ref<GestureRecognizer>)>;

void FingerGesture::Describe(Engine::Description<FingerGesture> gesture) {
    gesture.Base<Engine::SceneComponent>();
}

bool FingerGesture::IsTap() {
    // Reading clears the latch, so only the first caller sees it, and two taps before a poll read
    // as one.
    return std::exchange(Tap, false);
}

bool FingerGesture::IsDoubleTap() {
    return std::exchange(doubleTap, false);
}

bool FingerGesture::IsLongPress() {
    return std::exchange(longPress, false);
}

bool FingerGesture::IsLongPressEnd() {
    return std::exchange(longPressEnd, false);
}

void FingerGesture::OnStart() {
    // A component that starts later takes over from the one before.
    UnregisterAll();
    tapGesture = Engine::Make<Engine::TapRecognizer>();
    tapGesture->SetMaximumTouches(kTapTouches);
    tapGesture->StateChanged() += Handler(&FingerGesture::OnTap);

    doubleTapGesture = Engine::Make<Engine::TapRecognizer>();
    doubleTapGesture->SetRequiredTaps(2);
    doubleTapGesture->StateChanged() += Handler(&FingerGesture::OnDoubleTap);
    // The double tap recogniser must exist by now. Without this link the first tap of a double tap
    // would set `Tap` as well.
    tapGesture->RequireFailureOf(doubleTapGesture);

    longPressGesture = Engine::Make<Engine::LongPressRecognizer>();
    longPressGesture->StateChanged() += Handler(&FingerGesture::OnLongPress);

    GestureManager::Register(tapGesture);
    GestureManager::Register(doubleTapGesture);
    GestureManager::Register(longPressGesture);
    GestureManager::SetShowTouchMarkers(false);
    // Remembered so that OnDestroy can tell its own recognisers from those of a later component.
    madeTap_ = tapGesture.InstanceId();
}

void FingerGesture::OnDestroy() {
    // When a later component has taken over, the shared recognisers are in use by it and are left
    // alone.
    if (tapGesture && tapGesture.InstanceId() == madeTap_) UnregisterAll();
}

void FingerGesture::UnregisterAll() {
    GestureManager::Unregister(tapGesture);
    GestureManager::Unregister(doubleTapGesture);
    GestureManager::Unregister(longPressGesture);
    tapGesture = nullptr;
    doubleTapGesture = nullptr;
    longPressGesture = nullptr;
}

void FingerGesture::OnTap(const Ref<GestureRecognizer>& tap) {
    if (tap->State() == GestureState::Ended) Tap = true;
}

void FingerGesture::OnDoubleTap(const Ref<GestureRecognizer>& tap) {
    if (tap->State() == GestureState::Ended) doubleTap = true;
}

void FingerGesture::OnLongPress(const Ref<GestureRecognizer>& press) {
    if (press->State() == GestureState::Began) longPress = true;
    // A press sets two latches at different times. One that begins but never reaches Ended leaves
    // only the first, so a poller should not count on the second.
    if (press->State() == GestureState::Ended) longPressEnd = true;
}

} // namespace pell::ruk::pimsel
