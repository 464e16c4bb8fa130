/*
 * Steps gesture recognisers through each frame's touches and decides which of them may begin.
 * GestureManager::Update first steps every enabled recogniser in the registry: a step refreshes
 * its tracked touches, raises Updated, and then either settles a wait or calls the subclass's
 * Recognize. Recognize answers through TryBegin, Change, End and Fail, and TryBegin consults the
 * other registered recognisers. Only after all have stepped does a second pass drop the lifted
 * touches, so the order of the two passes matters. The registry is a single static list, hooked to
 * the frame loop on first use.
 */
#include "engine/input/gesture_recognizer.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Engine {
namespace {

bool IsLifted(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
}

struct Registry {
    std::vector<Ref<GestureRecognizer>> recognizers;
    bool hooked = false;
    bool showTouchMarkers = false;
};

Registry& TheRegistry() {
    static Registry registry;
    // The flag is set by the same call that tests it, so the frame-loop handler is added once,
    // whichever manager method is called first.
    if (!std::exchange(registry.hooked, true)) FrameLoop::On(FramePhase::Pointers) += [] { GestureManager::Update(); };
    return registry;
}

bool Contains(const std::vector<Ref<GestureRecognizer>>& list, const GestureRecognizer& recognizer) {
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.Get() == &recognizer; });
}

bool Contains(const std::vector<int>& ids, const GestureRecognizer& recognizer) {
    return std::find(ids.begin(), ids.end(), recognizer.InstanceId()) != ids.end();
}

void AddOnce(std::vector<int>& ids, const GestureRecognizer& recognizer) {
    if (!Contains(ids, recognizer)) ids.push_back(recognizer.InstanceId());
}

} // namespace

void GestureRecognizer::SetMinimumTouches(int count) {
    if (count < 1) throw ArgumentError("a gesture needs one touch at least");
    minimumTouches_ = count;
    // Keeps the maximum from falling below the minimum: with 1 and 1, a minimum of 2 gives 2 and
    // 2. Lowering the minimum leaves the maximum alone.
    maximumTouches_ = std::max(maximumTouches_, count);
}

void GestureRecognizer::SetMaximumTouches(int count) {
    if (count < minimumTouches_) throw ArgumentError("the maximum number of touches is below the minimum");
    maximumTouches_ = count;
}

void GestureRecognizer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // Reported before the reset, because Reset changes the state without raising StateChanged.
        // Handlers already see Enabled() as false.
        if (IsActive()) Enter(GestureState::Ended);
        Reset();
    }
}

void GestureRecognizer::AllowSimultaneous(const Ref<GestureRecognizer>& other) {
    if (!other || other.Get() == this) return;
    // Written on both sides, so CanRunWith gives the same answer whichever of the two is asked.
    AddOnce(simultaneous_, *other);
    AddOnce(other->simultaneous_, *this);
}

bool GestureRecognizer::CanRunWith(const GestureRecognizer& other) const {
    return Contains(simultaneous_, other);
}

void GestureRecognizer::RequireFailureOf(const Ref<GestureRecognizer>& other) {
    if (!other || other.Get() == this) throw ArgumentError("a recognizer cannot wait for its own failure");
    AddOnce(requiredFailures_, *other);
}

// Leaves focus_ alone, so FocusPoint still tells where the last touches were.
void GestureRecognizer::Reset() {
    state_ = GestureState::Possible;
    tracked_.clear();
    waiting_ = false;
    focusDelta_ = {};
    Restart();
}

int GestureRecognizer::TouchesDown() const {
    return static_cast<int>(
        std::count_if(tracked_.begin(), tracked_.end(), [](const Touch& t) { return !IsLifted(t); }));
}

// A requirement that is still open is checked before any conflict, so a recogniser that has to
// wait does not fail here because of a running gesture; that is checked when Settle calls again.
bool GestureRecognizer::TryBegin(bool discrete) {
    if (state_ != GestureState::Possible) return false;
    if (MustWait()) {
        waiting_ = true;
        waitingDiscrete_ = discrete;
        return false;
    }
    for (const Ref<GestureRecognizer>& other : GestureManager::Recognizers()) {
        if (other.Get() != this && other->IsActive() && !CanRunWith(*other)) {
            // The loop is left at once, since a handler of this failure may change the list it
            // walks.
            Fail();
            return false;
        }
    }
    Enter(discrete ? GestureState::Ended : GestureState::Began);
    Succeeded();
    return true;
}

void GestureRecognizer::Change() {
    // Enters Executing again on each call, so StateChanged is raised for every change and not just
    // the first.
    if (IsActive()) Enter(GestureState::Executing);
}

void GestureRecognizer::End() {
    if (IsActive()) Enter(GestureState::Ended);
}

void GestureRecognizer::Fail() {
    if (state_ == GestureState::Failed || state_ == GestureState::Ended) return;
    // A failed recogniser that still counted as waiting would not be made possible again by
    // ReleaseLiftedTouches.
    waiting_ = false;
    Enter(GestureState::Failed);
}

void GestureRecognizer::Enter(GestureState state) {
    state_ = state;
    stateChanged_(Ref<GestureRecognizer>(this));
}

/// A gesture that has begun shuts out those in play that cannot run with it, and those that wait for its failure.
void GestureRecognizer::Succeeded() {
    // A copy: the handlers of those that fail may register or unregister recognisers.
    const std::vector<Ref<GestureRecognizer>> recognizers = GestureManager::Recognizers();
    for (const Ref<GestureRecognizer>& other : recognizers) {
        if (!other) continue;
        if (other.Get() == this || other->state_ != GestureState::Possible) continue;
        const bool waitsForThis = Contains(other->requiredFailures_, *this);
        // One that waits for this gesture fails even if the two may run together. One that is out
        // of play has nothing to lose and stays possible.
        if (waitsForThis ? other->InPlay() : (other->InPlay() && !CanRunWith(*other))) other->Fail();
    }
}

void GestureRecognizer::TrackTouches(const std::vector<Touch>& touches) {
    for (Touch& mine : tracked_) {
        const auto found =
            std::find_if(touches.begin(), touches.end(), [&](const Touch& touch) { return touch.id == mine.id; });
        if (found != touches.end()) {
            mine = *found;
        } else {
            // A touch that is gone from the input counts as lifted, so that it is released at the
            // end of the frame.
            mine.phase = TouchPhase::Cancelled;
            mine.delta = {};
        }
    }
    if (state_ != GestureState::Failed && state_ != GestureState::Ended) {
        for (const Touch& touch : touches) {
            // The area is asked only when a touch begins; a tracked touch may leave it afterwards.
            if (touch.phase == TouchPhase::Began && (!area_ || area_(touch.position))) tracked_.push_back(touch);
        }
    }
    // A recogniser that waits to report its gesture keeps the focus where the gesture was.
    if (tracked_.empty() || waiting_) {
        focusDelta_ = {};
        return;
    }
    Vector2 sum{};
    Vector2 moves{};
    for (const Touch& touch : tracked_) {
        sum += touch.position;
        // A new touch counts in the mean but adds no movement: a touch that moved 10 pixels beside
        // one that just began gives a delta of 5.
        if (touch.phase != TouchPhase::Began) moves += touch.delta;
    }
    const auto count = static_cast<float>(tracked_.size());
    focus_ = sum / count;
    focusDelta_ = moves / count;
}

void GestureRecognizer::Step(const std::vector<Touch>& touches, float seconds) {
    // Ended lasts until the next step, so recognisers stepped later in the same frame can still
    // see it. Touches that are still down stay tracked.
    if (state_ == GestureState::Ended) {
        state_ = GestureState::Possible;
        Restart();
    }
    TrackTouches(touches);
    if (!tracked_.empty()) {
        const std::vector<Touch> tracked = tracked_; // A handler may reset it.
        updated_(Ref<GestureRecognizer>(this), tracked);
    }
    if (waiting_) {
        Settle();
        return;
    }
    if (state_ != GestureState::Failed) Recognize(seconds);
}

/// Whether a registered recogniser that this one waits for may still succeed. One that is not registered is out of
/// play.
bool GestureRecognizer::MustWait() const {
    const auto& recognizers = GestureManager::Recognizers();
    return std::any_of(recognizers.begin(), recognizers.end(), [&](const Ref<GestureRecognizer>& other) {
        return other && Contains(requiredFailures_, *other) && other->state_ != GestureState::Failed && other->InPlay();
    });
}

/// A waiting recogniser begins once every recogniser that it waits for has failed or left play.
void GestureRecognizer::Settle() {
    if (MustWait()) return;
    // Cleared first, since TryBegin may set it again. The attempt can still fail if a gesture that
    // cannot run with this one is active.
    waiting_ = false;
    TryBegin(waitingDiscrete_);
}

void GestureRecognizer::ReleaseLiftedTouches() {
    // Must happen in the frame of the lift: Input may give the same id to a new touch in the next
    // frame, which would then overwrite the old entry and be added a second time.
    std::erase_if(tracked_, IsLifted);
    if (state_ == GestureState::Failed && tracked_.empty() && !waiting_) {
        state_ = GestureState::Possible;
        Restart();
    }
}

void GestureManager::Register(const Ref<GestureRecognizer>& recognizer) {
    if (!recognizer) throw ArgumentError("no recognizer to register");
    Registry& registry = TheRegistry();
    if (!Contains(registry.recognizers, *recognizer)) registry.recognizers.push_back(recognizer);
}

void GestureManager::Unregister(const Ref<GestureRecognizer>& recognizer) {
    Registry& registry = TheRegistry();
    if (!recognizer || !Contains(registry.recognizers, *recognizer)) return;
    // Taken out before any handler runs, so a handler that unregisters it again finds nothing to
    // do.
    std::erase_if(registry.recognizers, [&](const auto& item) { return item == recognizer; });
    if (recognizer->IsActive()) recognizer->Enter(GestureState::Ended);
    recognizer->Reset();
}

const std::vector<Ref<GestureRecognizer>>& GestureManager::Recognizers() {
    return TheRegistry().recognizers;
}

bool GestureManager::ShowTouchMarkers() {
    return TheRegistry().showTouchMarkers;
}

void GestureManager::SetShowTouchMarkers(bool show) {
    TheRegistry().showTouchMarkers = show;
}

void GestureManager::Update() {
    Registry& registry = TheRegistry();
    std::erase_if(registry.recognizers, [](const auto& item) { return !item; });
    const std::vector<Touch>& touches = Input::Touches();
    const float seconds = Time::UnscaledDeltaTime();
    // A copy: a handler may register or unregister recognisers.
    const std::vector<Ref<GestureRecognizer>> recognizers = registry.recognizers;
    for (const Ref<GestureRecognizer>& recognizer : recognizers) {
        // Asked again for each one, because a handler of an earlier step may have disabled or
        // unregistered it. One registered during the loop is first stepped in the next frame.
        if (!recognizer || !recognizer->Enabled() || !Contains(registry.recognizers, *recognizer)) continue;
        RunLogged([&] { recognizer->Step(touches, seconds); });
    }
    // A pass of its own: releasing inside Step would make a recogniser look out of play to those
    // stepped after it in the same frame.
    for (const Ref<GestureRecognizer>& recognizer : recognizers) {
        if (recognizer) recognizer->ReleaseLiftedTouches();
    }
}

} // namespace Engine
