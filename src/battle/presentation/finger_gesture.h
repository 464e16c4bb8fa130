#pragma once

#include "engine/base/type.h"
#include "engine/input/press_gestures.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk::pimsel {

/// Latches that scripts poll for a tap, a double tap and a long press anywhere on the screen. Its recognisers are
/// made on its first frame and taken out when it is destroyed; a single tap waits until the double tap has failed, so
/// a double tap never counts as a tap too. The latches live as long as the process. Main thread only.
class FingerGesture : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<FingerGesture> gesture);

    /// Each returns its latch and clears it: true once for each gesture recognised.
    static bool IsTap();
    static bool IsDoubleTap();
    static bool IsLongPress();
    static bool IsLongPressEnd();

    /// The recognisers of the component that started last.
    static inline Engine::Ref<Engine::TapRecognizer> tapGesture;
    static inline Engine::Ref<Engine::TapRecognizer> doubleTapGesture;
    static inline Engine::Ref<Engine::LongPressRecognizer> longPressGesture;

    static inline bool doubleTap = false;
    static inline bool Tap = false;
    /// A long press began.
    static inline bool longPress = false;
    static inline bool longPressEnd = false;

    /// How many touches a tap may have.
    static constexpr int kTapTouches = 10;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // The handlers set only the static latches, so the recognisers keep no component alive.
    static void OnTap(const Engine::Ref<Engine::GestureRecognizer>& tap);
    static void OnDoubleTap(const Engine::Ref<Engine::GestureRecognizer>& tap);
    static void OnLongPress(const Engine::Ref<Engine::GestureRecognizer>& press);
    static void UnregisterAll();

    /// The instance number of the tap recogniser that this component made; 0 before it started.
    int madeTap_ = 0;
};

} // namespace pell::ruk::pimsel
