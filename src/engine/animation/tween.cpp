#include "engine/animation/tween.h"

#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

#include <algorithm>
#include <map>

namespace Engine {
namespace {

struct Running {
    Delegate<void(float)> apply; ///< Given the eased part of the run.
    Ref<Object> target;
    bool hasTarget = false;
    float duration = 0;
    float time = 0;
    int loops = 1;
    Ease ease = Ease::Linear;
    Action onComplete;
};

struct State {
    std::map<int, Running> tweens;
    int next = 1;
};

State& TheState() {
    static State state;
    static const bool hooked = (
        FrameLoop::On(FramePhase::Animation) += [] { Tween::Advance(Time::DeltaTime()); }, true);
    (void)hooked;
    return state;
}

/// The point at a part of a path's length.
Vector3 PointOnPath(const std::vector<Vector3>& points, const std::vector<float>& lengths, float t) {
    if (points.size() == 1 || lengths.back() <= 0) return points.back();
    const float wanted = Clamp01(t) * lengths.back();
    const auto segment = std::upper_bound(lengths.begin(), lengths.end(), wanted);
    const auto index = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(segment - lengths.begin(), 1, static_cast<std::ptrdiff_t>(points.size()) - 1));
    const float from = lengths[index - 1];
    const float span = lengths[index] - from;
    return Lerp(points[index - 1], points[index], span > 0 ? (wanted - from) / span : 1);
}

} // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5F ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::Linear:
        break;
    }
    return t;
}

bool Tween::Handle::IsActive() const {
    return TheState().tweens.contains(id_);
}

void Tween::Handle::Kill() {
    TheState().tweens.erase(id_);
}

void Tween::Handle::OnComplete(Action action) {
    const auto found = TheState().tweens.find(id_);
    if (found != TheState().tweens.end()) found->second.onComplete = std::move(action);
}

Tween::Handle Tween::Value(float from, float to, float duration, Delegate<void(float)> apply, Ref<Object> target,
                           int loops, Ease ease) {
    Running running;
    running.apply = [from, to, apply](float t) { apply(Lerp(from, to, t)); };
    running.hasTarget = static_cast<bool>(target);
    running.target = std::move(target);
    running.duration = duration;
    running.loops = loops;
    running.ease = ease;
    State& state = TheState();
    const int id = state.next++;
    state.tweens[id] = std::move(running);
    return Handle(id);
}

Tween::Handle Tween::MovePath(const Ref<Transform>& target, std::vector<Vector3> points, float duration, int loops,
                              Ease ease) {
    if (!target) throw NullReferenceError("A tween needs a transform to move");
    if (points.empty()) throw ArgumentError("A path needs a point");
    std::vector<float> lengths{0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        lengths.push_back(lengths.back() + glm::length(points[i] - points[i - 1]));
    }
    Transform* moved = target.Get();
    target->SetPosition(points.front());
    const Handle handle = Value(
        0, 1, duration,
        [moved, points = std::move(points), lengths = std::move(lengths)](float t) {
            moved->SetPosition(PointOnPath(points, lengths, t));
        },
        target, loops, ease);
    return handle;
}

Tween::Handle Tween::Move(const Ref<Transform>& target, Vector3 to, float duration, Ease ease) {
    if (!target) throw NullReferenceError("A tween needs a transform to move");
    return MovePath(target, {target->Position(), to}, duration, 1, ease);
}

void Tween::KillAll(const Object& target) {
    std::erase_if(TheState().tweens, [&](const auto& entry) { return entry.second.target.Get() == &target; });
}

int Tween::ActiveCount() {
    return static_cast<int>(TheState().tweens.size());
}

void Tween::Advance(float seconds) {
    State& state = TheState();
    std::vector<int> ids;
    for (const auto& [id, running] : state.tweens) ids.push_back(id);
    for (const int id : ids) {
        const auto found = state.tweens.find(id);
        if (found == state.tweens.end()) continue;
        Running& running = found->second;
        if (running.hasTarget && !running.target) {
            state.tweens.erase(found);
            continue;
        }
        running.time += seconds;
        bool done = false;
        // Runs that ended within this step start again from the beginning.
        while (running.duration > 0 && running.time >= running.duration && !done) {
            if (running.loops > 0 && --running.loops == 0) {
                done = true;
            } else {
                running.time -= running.duration;
            }
        }
        done = done || running.duration <= 0;
        const float t = done ? 1 : running.time / running.duration;
        const float eased = Evaluate(running.ease, t);
        const Delegate<void(float)> apply = running.apply;
        const Action complete = running.onComplete;
        if (done) state.tweens.erase(found);
        apply(eased);
        if (done && complete) complete();
    }
}

} // namespace Engine
