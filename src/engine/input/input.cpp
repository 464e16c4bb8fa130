/*
 * Turns queued platform events into the touches, buttons and wheel notches of one frame.
 * Input::Update runs the poller, clears what belonged to the last frame, applies pending events in
 * order, moves the wheel's pinch and then copies the live touches into the list that Touches()
 * returns. Apply stops the queue when an event would hide a phase that has not been seen yet; that
 * event and all after it wait for the next frame. All of this lives in one static State, which
 * hooks Update to the frame loop on first use.
 */
#include "engine/input/input.h"

#include "engine/base/errors.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

namespace Engine {
namespace {

constexpr int kButtons = 3;

/// A button: down now, and gone down or up in this frame.
struct Buttons {
    bool held = false;
    bool pressed = false;
    bool released = false;

    void Press() {
        // Down, up and down again in one frame leaves pressed, released and held all true. A
        // second press without a release between reports nothing new.
        pressed = pressed || !held;
        held = true;
    }
    void Release() {
        // A release without a press before it is not reported.
        released = released || held;
        held = false;
    }
};

/// Where a touch comes from, so that later events find it.
struct Source {
    enum class Kind { Finger, Mouse, Pinch } kind;
    std::int64_t number = 0;
    bool operator==(const Source&) const = default;
};

// A touch with what is needed to follow it between frames. An ended one stays in the list until
// the next Update, so that its last phase can be read.
struct LiveTouch {
    Touch touch;
    Source source;
    bool changed = false; ///< Began, moved or ended in this frame.
    float quiet = 0;      ///< Unscaled seconds since it last changed.
};

struct Pinch {
    // Stays where the pointer was when the pinch began, even if the mouse moves on.
    Vector2 center{};
    float halfSpan = Input::kPinchHalfSpan;
    float notches = 0; ///< Turned and not yet applied.
};

struct State {
    Action poll;
    // Outlives the frame: events that had to wait stay at the front.
    std::deque<InputEvent> pending;
    std::vector<LiveTouch> live;
    std::vector<Touch> touches;
    std::optional<Pinch> pinch;
    Vector2 mouse{};
    std::array<Buttons, kButtons> buttons{};
    float wheel = 0;
    bool hooked = false;
};

State& TheState() {
    static State state;
    if (!std::exchange(state.hooked, true)) FrameLoop::On(FramePhase::Input) += [] { Input::Update(); };
    return state;
}

// Passes over ended touches, so a late event cannot move one. The pointer is good only until the
// live list grows or shrinks.
LiveTouch* Find(State& state, const Source& source) {
    const auto found = std::find_if(state.live.begin(), state.live.end(), [&](const LiveTouch& live) {
        return live.source == source && live.touch.phase != TouchPhase::Ended &&
               live.touch.phase != TouchPhase::Cancelled;
    });
    return found == state.live.end() ? nullptr : &*found;
}

// Ended touches hold their id until they are erased. With 0 and 2 taken the answer is 1.
int FreeId(const State& state) {
    for (int id = 0;; ++id) {
        const bool taken = std::any_of(state.live.begin(), state.live.end(),
                                       [id](const LiveTouch& live) { return live.touch.id == id; });
        if (!taken) return id;
    }
}

/// False when the event must wait for the next frame.
bool Begin(State& state, const Source& source, Vector2 position) {
    // A second down from a source that is already down is used up without effect.
    if (Find(state, source)) return true;
    // A finger that has just lifted keeps its place until its end has been seen.
    const bool endedNow = std::any_of(state.live.begin(), state.live.end(),
                                      [&](const LiveTouch& live) { return live.source == source && live.changed; });
    if (endedNow) return false;
    const bool fromWheel = source.kind == Source::Kind::Pinch;
    LiveTouch live{{FreeId(state), position, position, {}, 0, TouchPhase::Began, fromWheel}, source, true};
    state.live.push_back(live);
    return true;
}

bool Move(State& state, const Source& source, Vector2 position) {
    LiveTouch* live = Find(state, source);
    if (!live || live->touch.position == position) return true;
    // Moves within one frame add up: 3 and then 4 pixels give a delta of 7. A touch that began in
    // this frame keeps that phase, so its start is not lost.
    live->touch.delta += position - live->touch.position;
    live->touch.position = position;
    if (live->touch.phase != TouchPhase::Began) live->touch.phase = TouchPhase::Moved;
    live->changed = true;
    return true;
}

bool End(State& state, const Source& source, Vector2 position, TouchPhase phase) {
    LiveTouch* live = Find(state, source);
    if (!live) return true;
    // A tap whose down and up arrive together shows Began in this frame; the up stays queued, and
    // in the next frame the touch, resting by then, ends.
    if (live->touch.phase == TouchPhase::Began) return false;
    // Takes in the last bit of movement before the final phase replaces Moved.
    Move(state, source, position);
    live->touch.phase = phase;
    live->changed = true;
    return true;
}

// Returns false to keep the event at the front of the queue. It is then applied again from the
// start, so a false return must leave nothing half done.
bool Apply(State& state, const InputEvent& event) {
    using Kind = InputEvent::Kind;
    const Source finger{Source::Kind::Finger, event.finger};
    const Source mouse{Source::Kind::Mouse};
    const bool left = event.button == 0;
    switch (event.kind) {
    case Kind::FingerDown:
        return Begin(state, finger, event.position);
    case Kind::FingerMove:
        return Move(state, finger, event.position);
    case Kind::FingerUp:
        return End(state, finger, event.position, TouchPhase::Ended);
    case Kind::MouseDown:
        // Tried before the button changes, so that a postponed event leaves the button as it was
        // and the press shows in the same frame as the touch.
        if (left && !Begin(state, mouse, event.position)) return false;
        if (event.button >= 0 && event.button < kButtons) {
            state.buttons[static_cast<std::size_t>(event.button)].Press();
        }
        state.mouse = event.position;
        return true;
    case Kind::MouseMove:
        state.mouse = event.position;
        return Move(state, mouse, event.position);
    case Kind::MouseUp:
        if (left && !End(state, mouse, event.position, TouchPhase::Ended)) return false;
        if (event.button >= 0 && event.button < kButtons) {
            state.buttons[static_cast<std::size_t>(event.button)].Release();
        }
        state.mouse = event.position;
        return true;
    case Kind::Wheel:
        state.wheel += event.wheel;
        return true;
    case Kind::CancelAll:
        // All touches are checked before the first is cancelled, so the event takes effect as a
        // whole or waits as a whole.
        for (LiveTouch& live : state.live) {
            if (live.touch.phase == TouchPhase::Began) return false;
        }
        for (LiveTouch& live : state.live) End(state, live.source, live.touch.position, TouchPhase::Cancelled);
        // Cleared directly and not by Release, so a cancelled button is not reported as released.
        for (Buttons& button : state.buttons) button.held = false;
        state.pinch.reset();
        return true;
    }
    return true;
}

/// Begins the wheel's two touches, moves them by the notches turned since, or lifts them after a quiet frame. The
/// notches of the first frame wait for the next one, so that a pinch recogniser sees its touches begin before they
/// move.
void StepPinch(State& state) {
    const Source sides[2] = {{Source::Kind::Pinch, 0}, {Source::Kind::Pinch, 1}};
    const auto offset = [](int side, float halfSpan) { return Vector2(side == 0 ? -halfSpan : halfSpan, 0); };
    if (!state.pinch) {
        if (state.wheel == 0) return;
        // Keeps the notches for the next frame: one notch puts the touches 100 pixels to each side
        // now and moves them to 110 in the next step.
        state.pinch = Pinch{state.mouse, Input::kPinchHalfSpan, state.wheel};
        for (int side = 0; side < 2; ++side) {
            Begin(state, sides[side], state.mouse + offset(side, Input::kPinchHalfSpan));
        }
        return;
    }
    Pinch& pinch = *state.pinch;
    pinch.notches += state.wheel;
    if (pinch.notches != 0) {
        // Two notches from 100 give 121, and one notch back from 100 gives about 90.9. The floor
        // keeps the two touches at least 2 pixels apart.
        pinch.halfSpan = std::max(pinch.halfSpan * std::pow(Input::kPinchStep, pinch.notches), 1.0F);
        pinch.notches = 0;
        for (int side = 0; side < 2; ++side) Move(state, sides[side], pinch.center + offset(side, pinch.halfSpan));
        return;
    }
    // Reached when the notches add up to zero, so a notch turned back before it was applied also
    // lifts the touches.
    for (const Source& side : sides) {
        if (LiveTouch* live = Find(state, side)) End(state, side, live->touch.position, TouchPhase::Ended);
    }
    state.pinch.reset();
}

} // namespace

void Input::SetPoller(Action poll) {
    TheState().poll = std::move(poll);
}

void Input::Post(const InputEvent& event) {
    TheState().pending.push_back(event);
}

void Input::Update() {
    State& state = TheState();
    // Runs before the queue is read, so what the poller posts counts in this frame.
    if (state.poll) state.poll();

    // What ended is gone; what stays rests until an event moves it.
    std::erase_if(state.live, [](const LiveTouch& live) {
        return live.touch.phase == TouchPhase::Ended || live.touch.phase == TouchPhase::Cancelled;
    });
    for (LiveTouch& live : state.live) {
        live.touch.phase = TouchPhase::Resting;
        live.touch.previousPosition = live.touch.position;
        live.touch.delta = {};
        live.quiet += Time::UnscaledDeltaTime();
        live.changed = false;
    }
    // Pressed and released last for one frame; held carries over.
    for (Buttons& button : state.buttons) button.pressed = button.released = false;
    state.wheel = 0;

    while (!state.pending.empty() && Apply(state, state.pending.front())) state.pending.pop_front();
    StepPinch(state);

    state.touches.clear();
    for (LiveTouch& live : state.live) {
        // Copied before the clock restarts, so the frame in which a touch moves still tells how
        // long it had rested until then.
        live.touch.secondsSinceChange = live.quiet;
        if (live.changed) live.quiet = 0;
        state.touches.push_back(live.touch);
    }
}

Touch Input::TouchAt(int index) {
    return At(Touches(), index);
}

// The list is rebuilt by each Update, so a caller that needs the touches for longer must copy
// them.
const std::vector<Touch>& Input::Touches() {
    return TheState().touches;
}

Vector2 Input::MousePosition() {
    return TheState().mouse;
}

bool Input::IsButtonHeld(int button) {
    return button >= 0 && button < kButtons && TheState().buttons[static_cast<std::size_t>(button)].held;
}

bool Input::WasButtonPressed(int button) {
    return button >= 0 && button < kButtons && TheState().buttons[static_cast<std::size_t>(button)].pressed;
}

bool Input::WasButtonReleased(int button) {
    return button >= 0 && button < kButtons && TheState().buttons[static_cast<std::size_t>(button)].released;
}

float Input::WheelNotches() {
    return TheState().wheel;
}

bool Input::IsPointerHeld() {
    const State& state = TheState();
    // The wheel's two touches do not count, and the mouse is covered by its button.
    const bool finger = std::any_of(state.live.begin(), state.live.end(), [](const LiveTouch& live) {
        return live.source.kind == Source::Kind::Finger && live.touch.phase != TouchPhase::Ended &&
               live.touch.phase != TouchPhase::Cancelled;
    });
    return finger || state.buttons[0].held;
}

} // namespace Engine
