#pragma once

#include "engine/base/type.h"

#include <optional>
#include <string_view>

namespace Engine {

class Animator;

/// What an animator tells of one of its states.
struct AnimatorStateInfo {
    int fullPathHash = 0;     ///< `Animator::StringToHash` of the layer's name, a full stop and the state's name.
    int shortNameHash = 0;    ///< Of the state's name alone.
    float normalizedTime = 0; ///< The plays so far: 0 at the start, 1 at the end of the first, and on.
    float length = 0;         ///< Of one play, in seconds.
    float speed = 1;
    bool loop = false;

    /// Whether it is the state of that name, given as "Layer.State" or "State".
    bool IsName(std::string_view name) const;
};

/// Code that rides on an animator state, told when the layer enters the state, at each step while it is in it, and
/// when it leaves. Each animator has copies of its own, made from the controller's when the animator takes it up; a
/// behaviour is a described object, written in the controller's JSON. The calls come at `FramePhase::Animation`, on
/// the main thread.
class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

/// A component whose named floats animation clips can drive, such as the fade of a picture.
class AnimatedProperties {
public:
    virtual ~AnimatedProperties() = default;

    /// Nothing for a name that it does not have.
    virtual std::optional<float> AnimatedFloat(std::string_view name) const = 0;
    virtual void SetAnimatedFloat(std::string_view name, float value) = 0;
};

} // namespace Engine
