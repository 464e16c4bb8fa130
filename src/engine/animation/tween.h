#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/base/object.h"

#include <vector>

namespace Engine {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

/// The eased part of a run from 0 to 1.
float Evaluate(Ease ease, float t);

/// A change over time, run in `FramePhase::Animation` in scaled time: a value handed to a callback, or a transform
/// moved along a path at an even speed. It repeats `loops` times (-1 without end), each run from its start, calls
/// `onComplete` when the last ends, and stops when its target is destroyed. Main thread only.
class Tween {
public:
    /// Names a tween; it stays valid after the tween has ended, and then does nothing.
    class Handle {
    public:
        Handle() = default;
        bool IsActive() const;
        void Kill();

        /// Replaces what is called when the last run ends.
        void OnComplete(Action action);

    private:
        friend class Tween;
        explicit Handle(int id) : id_(id) {}
        int id_ = 0;
    };

    /// Calls `apply` with values from `from` to `to`, `target` being what the tween belongs to (may be null).
    static Handle Value(float from, float to, float duration, Delegate<void(float)> apply, Ref<Object> target = nullptr,
                        int loops = 1, Ease ease = Ease::Linear);

    /// Moves the transform's position through the points, from the first, in straight lines.
    static Handle MovePath(const Ref<Transform>& target, std::vector<Vector3> points, float duration, int loops = 1,
                           Ease ease = Ease::Linear);

    static Handle Move(const Ref<Transform>& target, Vector3 to, float duration, Ease ease = Ease::Linear);

    /// Ends every tween of the target without completing it.
    static void KillAll(const Object& target);

    static int ActiveCount();

    /// Advances every tween; the frame does it.
    static void Advance(float seconds);
};

} // namespace Engine
