#pragma once

#include "engine/animation/tween.h"
#include "engine/scene/transform.h"

#include <vector>

namespace Engine {

/// Makes tweens and steps them all at `FramePhase::Animation`. An exception from a tween is logged and ends it. Main
/// thread only.
class Tweens {
public:
    /// Moves the transform in the world from where it is through the points, in straight lines at an even speed.
    /// Throws `ArgumentError` without points.
    static std::shared_ptr<Tween> Path(const Ref<Transform>& transform, std::vector<Vector3> points, float duration);

    /// Takes a tween up into the steps. The factories call it.
    static std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
};

} // namespace Engine
