#pragma once

#include "engine/animation/colored.h"
#include "engine/animation/tween.h"
#include "engine/scene/transform.h"

#include <vector>

namespace Engine {

enum class PathType {
    Linear,     ///< Straight lines from point to point.
    CatmullRom, ///< A smooth curve through the points.
};

/// A tween that moves a value of type `T` from one value to another through a setter.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(T from, T to, float duration, Delegate<void(T)> setter)
        : Tween(duration), from_(from), to_(to), setter_(std::move(setter)) {}

protected:
    void Begin() override {}
    void Apply(float eased) override { setter_(Lerp(from_, to_, eased)); }

private:
    T from_;
    T to_;
    Delegate<void(T)> setter_;
};

/// Makes tweens and steps them all at `FramePhase::Animation`, each by scaled or unscaled frame time. An exception
/// from a tween is logged and ends it. Main thread only.
class Tweens {
public:
    /// Moves the transform's position in the world, or its local position.
    static std::shared_ptr<Tween> Move(const Ref<Transform>& transform, Vector3 to, float duration);
    static std::shared_ptr<Tween> MoveLocal(const Ref<Transform>& transform, Vector3 to, float duration);

    /// Changes the local scale.
    static std::shared_ptr<Tween> Scale(const Ref<Transform>& transform, Vector3 to, float duration);

    /// Turns the local rotation the shortest way to these Euler angles, in degrees.
    static std::shared_ptr<Tween> Rotate(const Ref<Transform>& transform, Vector3 degrees, float duration);

    /// Changes the alpha of an object that is `Colored`; throws `ArgumentError` for one that is not.
    static std::shared_ptr<Tween> Fade(const Ref<Object>& target, float alpha, float duration);

    /// Hands the values between `from` and `to` to `setter`. `T` is a number, a vector or a `Color`.
    template <class T>
    static std::shared_ptr<Tween> Value(T from, T to, float duration, Delegate<void(T)> setter) {
        return Add(std::make_shared<ValueTween<T>>(from, to, duration, std::move(setter)));
    }

    /// Moves the transform in the world from where it is through the points at an even speed. A curve is measured in
    /// `resolution` pieces between two points. Throws `ArgumentError` without points or for a resolution below 1.
    static std::shared_ptr<Tween> Path(const Ref<Transform>& transform, std::vector<Vector3> points, float duration,
                                       PathType type = PathType::Linear, int resolution = 10);

    /// Kills the active tweens of a target (the transform, for those that move one), as `Tween::Kill` does, and tells
    /// how many.
    static int Kill(const Ref<Object>& target, bool complete = false);

    /// The tweens that still wait or run.
    static int ActiveCount();

    /// Takes a tween up into the steps. The factories above call it.
    static std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
};

} // namespace Engine
