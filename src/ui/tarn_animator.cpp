/*
 * Lets scripts run an action when an animator enters or leaves a named state. Setting and clearing
 * both go through `Hang`, which finds the state's behaviours by hash and writes one callback slot
 * on them. The animator later calls the behaviour, which passes the event on to that slot if it is
 * filled.
 */
#include "ui/tarn_animator.h"

#include <fmt/format.h>

#include <typeinfo>

using namespace Engine;

void TarnAnimBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {
    if (onEnterState) onEnterState(Ref<Animator>(&animator), state, layer);
}

void TarnAnimBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {
    if (onExitState) onExitState(Ref<Animator>(&animator), state, layer);
}

namespace TarnAnimator {
namespace {

// The hash covers the layer's name too: state "Run" on a layer named "Base" is hashed as
// "Base.Run".
int FullPathHash(const Ref<Animator>& animator, const std::string& stateName, int layer) {
    return Animator::StringToHash(fmt::format("{}.{}", animator->GetLayerName(layer), stateName));
}

/// Gives every behaviour of exactly `TarnAnimBehaviour` on the state the callback, in the slot `member`.
void Hang(const Ref<Animator>& animator, const std::string& stateName, int layer,
          TarnAnimBehaviour::StateCallback TarnAnimBehaviour::*member, const Action& action) {
    const int hash = FullPathHash(animator, stateName, layer);
    TarnAnimBehaviour::StateCallback callback;
    // An empty action leaves `callback` empty, and storing that below is how the clear functions
    // work. Storing replaces the earlier callback, so a slot holds one action at a time.
    if (action) {
        callback = [hash, action](Ref<Animator>, AnimatorStateInfo state, int) {
            // The hash is compared again on each call, so the action runs only for the state it
            // was hung on.
            if (state.fullPathHash == hash) action();
        };
    }
    for (const Ref<StateMachineBehaviour>& behaviour : animator->GetBehaviours(hash, layer)) {
        // The exact type is compared, so classes derived from `TarnAnimBehaviour` keep their own
        // callbacks.
        if (typeid(*behaviour) != typeid(TarnAnimBehaviour)) continue;
        static_cast<TarnAnimBehaviour&>(*behaviour).*member = callback;
    }
}

} // namespace

void SetOnEnterState(const Ref<Animator>& animator, const std::string& stateName, int layer, Action onEnter) {
    Hang(animator, stateName, layer, &TarnAnimBehaviour::onEnterState, onEnter);
}

void SetOnExitState(const Ref<Animator>& animator, const std::string& stateName, int layer, Action onExit) {
    Hang(animator, stateName, layer, &TarnAnimBehaviour::onExitState, onExit);
}

void ClearOnEnterState(const Ref<Animator>& animator, const std::string& stateName, int layer) {
    Hang(animator, stateName, layer, &TarnAnimBehaviour::onEnterState, nullptr);
}

void ClearOnExitState(const Ref<Animator>& animator, const std::string& stateName, int layer) {
    Hang(animator, stateName, layer, &TarnAnimBehaviour::onExitState, nullptr);
}

} // namespace TarnAnimator
