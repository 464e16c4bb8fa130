/*
 * Keeps the running tweens in one shared list and steps them once per animation phase, and
 * supplies a tween that follows a path. Add puts a tween in a waiting list, which StepAll joins to
 * the active one only after its loop. The first use of the shared state also hooks the stepping
 * into the frame loop.
 */
#include "engine/animation/tweens.h"

#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Engine {
namespace {

struct Running {
    std::vector<std::shared_ptr<Tween>> active;
    std::vector<std::shared_ptr<Tween>> added; ///< Since the last step; they step from the next one on.
};

void StepAll(Running& running) {
    // By position: a completion callback may make tweens, which wait in `added`.
    for (std::size_t i = 0; i < running.active.size(); ++i) {
        // This copy keeps the tween alive while its own callbacks run.
        const std::shared_ptr<Tween> tween = running.active[i];
        if (!RunLogged([&] { tween->Advance(Time::DeltaTime()); })) tween->Kill();
    }
    // Ended tweens leave only after the loop, so positions stay valid during it. One killed while
    // still waiting is moved over below and dropped at the next step.
    std::erase_if(running.active, [](const std::shared_ptr<Tween>& tween) { return !tween->IsActive(); });
    running.active.insert(running.active.end(), running.added.begin(), running.added.end());
    running.added.clear();
}

Running& Tweening() {
    static Running running;
    static const bool stepped = [] {
        FrameLoop::On(FramePhase::Animation) += [] { StepAll(running); };
        return true;
    }();
    (void)stepped;
    return running;
}

/// Corners along a path with the distance to each from the start, for an even speed.
class PathTween final : public Tween {
public:
    PathTween(Ref<Transform> transform, std::vector<Vector3> points, float duration)
        : Tween(duration), transform_(std::move(transform)), waypoints_(std::move(points)) {
        // With the transform as target, Advance ends the tween before Begin or Apply can touch a
        // destroyed transform.
        SetTarget(transform_);
    }

protected:
    // Runs once, at the first step, so the path starts from where the transform is then, and
    // further loops start again from that same corner.
    void Begin() override {
        corners_ = {transform_->Position()};
        for (const Vector3& point : waypoints_) {
            if (point != corners_.back()) corners_.push_back(point);
        }
        distances_ = {0};
        for (std::size_t i = 1; i < corners_.size(); ++i) {
            distances_.push_back(distances_.back() + glm::distance(corners_[i - 1], corners_[i]));
        }
    }

    // Finds the first corner that lies beyond the distance. The one before it is at or below the
    // distance, so the span is above 0. With distances 0, 3 and 5, progress 0.8 gives distance 4,
    // which is halfway from the second corner to the third.
    void Apply(float progress) override {
        const float distance = Clamp01(progress) * distances_.back();
        const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
        // No corner lies beyond at the end of the path, or when each point equals the start.
        if (after == distances_.end()) {
            transform_->SetPosition(corners_.back());
            return;
        }
        const auto i = static_cast<std::size_t>(after - distances_.begin());
        const float span = distances_[i] - distances_[i - 1];
        transform_->SetPosition(Lerp(corners_[i - 1], corners_[i], (distance - distances_[i - 1]) / span));
    }

private:
    Ref<Transform> transform_;
    std::vector<Vector3> waypoints_;
    std::vector<Vector3> corners_;
    std::vector<float> distances_;
};

} // namespace

std::shared_ptr<Tween> Tweens::Path(const Ref<Transform>& transform, std::vector<Vector3> points, float duration) {
    if (!transform) ThrowNullReference();
    if (points.empty()) throw ArgumentError("A path needs at least one point");
    return Add(std::make_shared<PathTween>(transform, std::move(points), duration));
}

std::shared_ptr<Tween> Tweens::Add(std::shared_ptr<Tween> tween) {
    Tweening().added.push_back(tween);
    return tween;
}

} // namespace Engine
