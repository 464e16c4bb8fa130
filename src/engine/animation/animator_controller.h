#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/animation/state_machine_behaviour.h"

#include <string>
#include <vector>

namespace Engine {

/// One state of a layer: the clip it plays, how fast, and the behaviours that ride on it.
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip; ///< May be none: the state then only keeps time, one second a play.
    float speed = 1;
    std::vector<Ref<StateMachineBehaviour>> behaviours;

    static void Describe(Description<AnimatorState> state);
};

/// A layer plays one state at a time. Later layers lay their values over the earlier
/// ones by their weight.
struct AnimatorLayer {
    std::string name;
    std::string defaultState; ///< Empty for the first state.
    float weight = 1;
    std::vector<AnimatorState> states;

    static void Describe(Description<AnimatorLayer> layer);
};

/// The layers and states that animators play, a described asset written in JSON as
///
///     {"type": "AnimatorController", "layers": [{"name": "Base", "states": [{"name": "Normal", "clip": "@..."}]}]}
///
/// Shared by the animators that use it, and not changed while they do. Main thread only.
class AnimatorController final : public Object {
public:
    static void Describe(Description<AnimatorController> controller);

    std::vector<AnimatorLayer> layers;
};

} // namespace Engine
