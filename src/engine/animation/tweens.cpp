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
    // By position: a completion callback may kill other tweens, and the ones it makes wait in `added`.
    for (std::size_t i = 0; i < running.active.size(); ++i) {
        const std::shared_ptr<Tween> tween = running.active[i];
        const float seconds = tween->UsesUnscaledTime() ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        if (!RunLogged([&] { tween->Advance(seconds); })) tween->Kill();
    }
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

template <class Get, class Set, class Value>
class PropertyTween final : public Tween {
public:
    PropertyTween(Ref<Transform> transform, Value to, float duration, Get get, Set set)
        : Tween(duration), transform_(std::move(transform)), to_(to), get_(get), set_(set) {
        SetTarget(transform_);
    }

protected:
    void Begin() override { from_ = ((*transform_).*get_)(); }
    void Apply(float eased) override { ((*transform_).*set_)(Lerp(from_, to_, eased)); }

private:
    Ref<Transform> transform_;
    Value from_{};
    Value to_;
    Get get_;
    Set set_;
};

template <class Get, class Set, class Value>
std::shared_ptr<Tween> PropertyOf(const Ref<Transform>& transform, Value to, float duration, Get get, Set set) {
    if (!transform) ThrowNullReference();
    return Tweens::Add(std::make_shared<PropertyTween<Get, Set, Value>>(transform, to, duration, get, set));
}

class RotateTween final : public Tween {
public:
    RotateTween(Ref<Transform> transform, Quaternion to, float duration)
        : Tween(duration), transform_(std::move(transform)), to_(to) {
        SetTarget(transform_);
    }

protected:
    void Begin() override { from_ = transform_->LocalRotation(); }
    void Apply(float eased) override { transform_->SetLocalRotation(glm::slerp(from_, to_, eased)); }

private:
    Ref<Transform> transform_;
    Quaternion from_ = kNoRotation;
    Quaternion to_;
};

class FadeTween final : public Tween {
public:
    FadeTween(Ref<Object> target, Colored& colored, float alpha, float duration)
        : Tween(duration), colored_(colored), to_(alpha) {
        SetTarget(std::move(target));
    }

protected:
    void Begin() override { from_ = colored_.GetColor().a; }
    void Apply(float eased) override {
        Color color = colored_.GetColor();
        color.a = Lerp(from_, to_, eased);
        colored_.SetColor(color);
    }

private:
    Colored& colored_; ///< The target itself, which the tween outlives only as a destroyed object.
    float from_ = 0;
    float to_;
};

/// Points along a path with the distance to each from the start, for an even speed.
class PathTween final : public Tween {
public:
    PathTween(Ref<Transform> transform, std::vector<Vector3> points, float duration, PathType type, int resolution)
        : Tween(duration),
          transform_(std::move(transform)),
          waypoints_(std::move(points)),
          type_(type),
          resolution_(resolution) {
        SetTarget(transform_);
    }

protected:
    void Begin() override {
        std::vector<Vector3> corners{transform_->Position()};
        for (const Vector3& point : waypoints_) {
            if (point != corners.back()) corners.push_back(point);
        }
        samples_ = {corners.front()};
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            if (type_ == PathType::Linear) {
                samples_.push_back(corners[i + 1]);
                continue;
            }
            const Vector3 before = corners[i == 0 ? 0 : i - 1];
            const Vector3 after = corners[std::min(i + 2, corners.size() - 1)];
            for (int step = 1; step <= resolution_; ++step) {
                samples_.push_back(CatmullRom(before, corners[i], corners[i + 1], after,
                                              static_cast<float>(step) / static_cast<float>(resolution_)));
            }
        }
        distances_ = {0};
        for (std::size_t i = 1; i < samples_.size(); ++i) {
            distances_.push_back(distances_.back() + glm::distance(samples_[i - 1], samples_[i]));
        }
    }

    void Apply(float eased) override {
        const float distance = Clamp01(eased) * distances_.back();
        const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
        if (after == distances_.end()) {
            transform_->SetPosition(samples_.back());
            return;
        }
        const auto i = static_cast<std::size_t>(after - distances_.begin());
        const float span = distances_[i] - distances_[i - 1];
        transform_->SetPosition(Lerp(samples_[i - 1], samples_[i], (distance - distances_[i - 1]) / span));
    }

private:
    static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
        const float t2 = t * t;
        const float t3 = t2 * t;
        return 0.5F * (2.0F * p1 + (p2 - p0) * t + (2.0F * p0 - 5.0F * p1 + 4.0F * p2 - p3) * t2 +
                       (3.0F * p1 - p0 - 3.0F * p2 + p3) * t3);
    }

    Ref<Transform> transform_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    int resolution_;
    std::vector<Vector3> samples_;
    std::vector<float> distances_;
};

} // namespace

std::shared_ptr<Tween> Tweens::Move(const Ref<Transform>& transform, Vector3 to, float duration) {
    return PropertyOf(transform, to, duration, &Transform::Position, &Transform::SetPosition);
}

std::shared_ptr<Tween> Tweens::MoveLocal(const Ref<Transform>& transform, Vector3 to, float duration) {
    return PropertyOf(transform, to, duration, &Transform::LocalPosition, &Transform::SetLocalPosition);
}

std::shared_ptr<Tween> Tweens::Scale(const Ref<Transform>& transform, Vector3 to, float duration) {
    return PropertyOf(transform, to, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}

std::shared_ptr<Tween> Tweens::Rotate(const Ref<Transform>& transform, Vector3 degrees, float duration) {
    if (!transform) ThrowNullReference();
    return Add(std::make_shared<RotateTween>(transform, FromEuler(degrees), duration));
}

std::shared_ptr<Tween> Tweens::Fade(const Ref<Object>& target, float alpha, float duration) {
    auto* colored = dynamic_cast<Colored*>(&*target);
    if (!colored) throw ArgumentError("\"{}\" has no colour to fade", target->Name());
    return Add(std::make_shared<FadeTween>(target, *colored, alpha, duration));
}

std::shared_ptr<Tween> Tweens::Path(const Ref<Transform>& transform, std::vector<Vector3> points, float duration,
                                    PathType type, int resolution) {
    if (!transform) ThrowNullReference();
    if (points.empty()) throw ArgumentError("A path needs at least one point");
    if (resolution < 1) throw ArgumentError("A path cannot be measured in {} pieces", resolution);
    return Add(std::make_shared<PathTween>(transform, std::move(points), duration, type, resolution));
}

int Tweens::Kill(const Ref<Object>& target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    Running& running = Tweening();
    for (const auto* list : {&running.active, &running.added}) {
        // A copy: a completion callback may add tweens.
        for (const std::shared_ptr<Tween>& tween : std::vector(*list)) {
            if (!tween->IsActive() || !tween->HasTarget() || tween->Target() != target) continue;
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int Tweens::ActiveCount() {
    const Running& running = Tweening();
    const auto active = [](const std::shared_ptr<Tween>& tween) { return tween->IsActive(); };
    return static_cast<int>(std::count_if(running.active.begin(), running.active.end(), active) +
                            std::count_if(running.added.begin(), running.added.end(), active));
}

std::shared_ptr<Tween> Tweens::Add(std::shared_ptr<Tween> tween) {
    Tweening().added.push_back(tween);
    return tween;
}

} // namespace Engine
