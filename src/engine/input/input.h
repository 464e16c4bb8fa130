#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"

#include <cstdint>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Resting, Ended, Cancelled };

/// One finger on the screen in this frame. Positions are in screen pixels from the lower left corner.
struct Touch {
    int id = 0; ///< The lowest number that no other touch had when this one began.
    Vector2 position{};
    Vector2 previousPosition{}; ///< Where it was in the frame before; where it began, in its first frame.
    Vector2 delta{};
    float secondsSinceChange = 0; ///< Unscaled seconds since it last moved or began.
    TouchPhase phase = TouchPhase::Began;
    bool fromWheel = false; ///< One of the two touches by which the wheel stands for a pinch.
};

/// What a platform reports, in screen pixels from the lower left corner.
struct InputEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        MouseDown,
        MouseMove,
        MouseUp,
        Wheel,     ///< `wheel` notches, positive away from the user.
        CancelAll, ///< The window lost the pointer, so every touch ends as cancelled.
    };

    Kind kind;
    std::int64_t finger = 0; ///< The platform's number of the finger.
    Vector2 position{};
    int button = 0; ///< 0 left, 1 right, 2 middle.
    float wheel = 0;
};

/// The touches and the mouse as they stand in this frame. Main thread only.
///
/// Each frame, in `FramePhase::Input`, the poller (set by the platform) posts what happened since the last frame, and
/// the posted events are taken up in order. Fingers are touches; so is the mouse while its left button is held. The
/// wheel stands for a pinch: turning it puts two touches beside the pointer that move apart
/// (away from the user) or together, and lift when it has rested for a frame. A touch that begins and ends between
/// two frames still shows both phases, one frame each: later events wait for the next frame.
class Input {
public:
    /// Called at the start of every frame's input step.
    static void SetPoller(Action poll);

    static void Post(const InputEvent& event);

    static int TouchCount() { return static_cast<int>(Touches().size()); }

    /// Throws `IndexError`.
    static Touch TouchAt(int index);
    static const std::vector<Touch>& Touches();

    static Vector2 MousePosition();
    static bool IsButtonHeld(int button);
    static bool WasButtonPressed(int button);
    static bool WasButtonReleased(int button);

    /// Notches of this frame.
    static float WheelNotches();

    /// Whether a finger or the left mouse button is down.
    static bool IsPointerHeld();

    /// Half the distance between the wheel's two touches when a pinch begins, in pixels, and the factor by which one
    /// notch widens it.
    static constexpr float kPinchHalfSpan = 100;
    static constexpr float kPinchStep = 1.1F;

    /// Runs the input step of one frame; the frame loop calls it.
    static void Update();
};

} // namespace Engine
