/*
 * Names the fields through which controllers, layers and states are described, and matches a
 * playing state against a name by hash.
 */
#include "engine/animation/animator_controller.h"

#include "engine/animation/animator.h"

namespace Engine {
namespace {

const bool registered = (RegisterTypes<AnimatorController, StateMachineBehaviour>(), true);

} // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // Uses the same hash that the animator filled in, so both "Base.Normal" and "Normal" match
    // that state. Upper and lower case count as different.
    const int hash = Animator::StringToHash(name);
    return hash == fullPathHash || hash == shortNameHash;
}

void AnimatorState::Describe(Description<AnimatorState> state) {
    state.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("behaviours", &AnimatorState::behaviours);
}

void AnimatorLayer::Describe(Description<AnimatorLayer> layer) {
    layer.Field("name", &AnimatorLayer::name)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("weight", &AnimatorLayer::weight)
        .Field("states", &AnimatorLayer::states);
}

void AnimatorController::Describe(Description<AnimatorController> controller) {
    controller.Field("layers", &AnimatorController::layers);
}

} // namespace Engine
