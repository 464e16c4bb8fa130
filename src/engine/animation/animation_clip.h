#pragma once

#include "engine/base/type.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// How a key goes on to the next one.
enum class KeyInterpolation {
    Linear,   ///< In a straight line.
    Constant, ///< It holds its value until the next key.
};

struct Keyframe {
    float time = 0; ///< In seconds.
    float value = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;

    static void Describe(Description<Keyframe> key);
};

/// A value over time, through keys of rising time. Before the first key it has the first one's value, after the last
/// the last one's.
struct AnimationCurve {
    std::vector<Keyframe> keys;

    /// 0 for a curve without keys.
    float Evaluate(float time) const;

    static void Describe(Description<AnimationCurve> curve);
};

/// What a curve of a clip drives: a component of the local position, Euler angles (degrees) or scale of a transform,
/// or a named float of the components that take it.
enum class AnimatedChannel { Position, Rotation, Scale, Float };

/// A curve and the value that it drives, on the object at `path` below the animated one ("" for that object itself).
/// `property` is "position.x", "rotation.y", "scale.z" and so on, or any other name for a float.
struct CurveBinding {
    std::string path;
    std::string property;
    AnimationCurve curve;

    static void Describe(Description<CurveBinding> binding);

    AnimatedChannel Channel() const;

    /// 0, 1 or 2 for x, y and z of a transform's vector; 0 for a float.
    int Axis() const;
};

/// A described asset of curves that an animator state plays, written in JSON as
///
///     {"type": "AnimationClip", "length": 0.5, "loop": true,
///      "curves": [{"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 1}, {"time": 0.5, ...}]}]}
///
/// Main thread only.
class AnimationClip final : public Object {
public:
    static void Describe(Description<AnimationClip> clip);

    /// The length given, or else the time of the last key of any curve.
    float Length() const;
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    const std::vector<CurveBinding>& Curves() const { return curves_; }
    void SetLength(float seconds) { length_ = seconds; }

    /// What is wrong with the clip, such as keys out of order, or nothing. An animator plays no clip that has a fault.
    std::optional<std::string> Fault() const;

private:
    float length_ = 0;
    bool loop_ = false;
    std::vector<CurveBinding> curves_;
};

} // namespace Engine
