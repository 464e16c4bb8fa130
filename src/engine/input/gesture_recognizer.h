#pragma once

#include "engine/input/input.h"

#include <vector>

namespace Engine {

/// Runs an action on the main thread after so many seconds, for a host whose touches come from another thread. The
/// desktop host reads touches on the main thread, so nothing here asks for one.
using MainThreadCallback = Delegate<void(float delaySeconds, Action action)>;

/// Where a recogniser stands. A continuous gesture (pan, pinch, long press) goes from `Possible` through `Began` and
/// `Executing` to `Ended`; a discrete one (tap) goes from `Possible` straight to `Ended`. Either may go to `Failed`.
enum class GestureState { Possible, Began, Executing, Ended, Failed };

/// Turns the touches of each frame into one kind of gesture. Recognisers take part only while registered with the
/// `GestureManager`, which steps them at `FramePhase::Pointers` in the order in which they were registered, and
/// settles which of them may begin. Main thread only; the manager and the owner hold it by `Ref`.
///
/// A recogniser tracks the touches that begin inside its area while it is enabled and not failed, and lets them go
/// once they have lifted. It is ready for a new gesture on the step after it ended, and after it failed once all its
/// touches have lifted; going back to `Possible` is not reported.
class GestureRecognizer : public Object {
public:
    /// What hears a recogniser's changes of state, and its steps with the touches it follows.
    using StateUpdatedCallback = Delegate<void(Ref<GestureRecognizer> recognizer)>;
    using UpdatedCallback = Delegate<void(Ref<GestureRecognizer> recognizer, const std::vector<Touch>& touches)>;

    GestureState State() const { return state_; }

    /// Raised on every change of state but the return to `Possible`, and on each step of an executing gesture.
    Event<Ref<GestureRecognizer>>& StateChanged() { return stateChanged_; }

    /// Raised on each step in which it follows touches, with those touches, before its state moves.
    Event<Ref<GestureRecognizer>, const std::vector<Touch>&>& Updated() { return updated_; }

    /// The touches it follows in this frame; those that lifted in this frame are still among them.
    const std::vector<Touch>& TrackedTouches() const { return tracked_; }

    /// The centroid of the tracked touches in screen pixels; where they last were once none are left, and where the
    /// gesture was while it waits for a failure requirement.
    Vector2 FocusPoint() const { return focus_; }

    /// How far the centroid moved in this frame: the mean of the tracked touches' moves.
    Vector2 FocusDelta() const { return focusDelta_; }

    /// How many touches the gesture needs and allows.
    int MinimumTouches() const { return minimumTouches_; }
    void SetMinimumTouches(int count);
    int MaximumTouches() const { return maximumTouches_; }
    void SetMaximumTouches(int count);

    /// Switching it off ends a running gesture, drops the touches and makes it possible again.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// Whether a screen point lies where a gesture of this recogniser may start. Empty: the whole screen.
    const Delegate<bool(Vector2)>& Area() const { return area_; }
    void SetArea(Delegate<bool(Vector2)> area) { area_ = std::move(area); }

    /// Lets the two run at once; by default a gesture that begins fails every other one in play.
    void AllowSimultaneous(const Ref<GestureRecognizer>& other);
    bool CanRunWith(const GestureRecognizer& other) const;

    /// Keeps this one from beginning until `other` has failed or is out of play (has no touches, waits for nothing, or
    /// is not registered); it fails when `other` succeeds.
    void RequireFailureOf(const Ref<GestureRecognizer>& other);

    /// Back to `Possible` without touches, unreported.
    void Reset();

    bool IsActive() const { return state_ == GestureState::Began || state_ == GestureState::Executing; }

    /// Whether it follows touches, or waits for something that may still come: it may yet begin.
    bool InPlay() const { return !tracked_.empty() || waiting_ || Pending(); }

protected:
    GestureRecognizer() = default;

    /// Reads this frame's tracked touches and moves the state by the calls below. Not called while failed.
    virtual void Recognize(float seconds) = 0;

    /// Whether it waits with no touches down, as a tap does for the next tap of a sequence.
    virtual bool Pending() const { return false; }

    /// Clears the recogniser's own progress when it is ready for a new gesture.
    virtual void Restart() {}

    /// Asks to begin (or, with `discrete`, to end at once). It may have to wait for a failure requirement, or fail
    /// because a gesture that cannot run with it is running. True when it has begun (or ended).
    bool TryBegin(bool discrete = false);
    void Change();
    void End();
    void Fail();

    /// The tracked touches that are down in this frame.
    int TouchesDown() const;

private:
    friend class GestureManager;

    void TrackTouches(const std::vector<Touch>& touches);
    void Step(const std::vector<Touch>& touches, float seconds);
    void ReleaseLiftedTouches();
    void Settle();
    bool MustWait() const;
    void Enter(GestureState state);
    void Succeeded();

    GestureState state_ = GestureState::Possible;
    Event<Ref<GestureRecognizer>> stateChanged_;
    Event<Ref<GestureRecognizer>, const std::vector<Touch>&> updated_;
    std::vector<Touch> tracked_;
    Vector2 focus_{};
    Vector2 focusDelta_{};
    int minimumTouches_ = 1;
    int maximumTouches_ = 1;
    bool enabled_ = true;
    bool waiting_ = false;
    bool waitingDiscrete_ = false;
    Delegate<bool(Vector2)> area_;
    // By instance number, so that two recognisers that name each other do not keep each other alive.
    std::vector<int> simultaneous_;
    std::vector<int> requiredFailures_;
};

/// The one scene-wide list of recognisers, stepped each frame at `FramePhase::Pointers`. Main thread only.
class GestureManager {
public:
    /// Registering one twice changes nothing.
    static void Register(const Ref<GestureRecognizer>& recognizer);

    /// Ends its gesture, resets it and takes it out. One that is not registered is ignored.
    static void Unregister(const Ref<GestureRecognizer>& recognizer);

    static const std::vector<Ref<GestureRecognizer>>& Recognizers();

    /// Whether every touch is marked on the screen, for trying gestures out. Off unless switched on; the interface's
    /// pointer step draws the marks.
    static bool ShowTouchMarkers();
    static void SetShowTouchMarkers(bool show);

    /// Steps every registered recogniser once; the frame loop calls it.
    static void Update();
};

} // namespace Engine
