#pragma once

#include "engine/animation/animator.h"
#include "engine/animation/state_machine_behaviour.h"
#include "engine/base/delegate.h"

#include <string>

/// A state behaviour that calls what scripts hung on the entering and leaving of its state. Main thread only.
class TarnAnimBehaviour : public Engine::StateMachineBehaviour {
public:
    using StateCallback = Engine::Delegate<void(Engine::Ref<Engine::Animator>, Engine::AnimatorStateInfo, int layer)>;

    StateCallback onExitState;
    StateCallback onEnterState;

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
};

/// Hangs script callbacks on one named state of an animator layer, through the `TarnAnimBehaviour` behaviours of
/// exactly that type on the state; keeps nothing itself. Main thread only.
namespace TarnAnimator {

void SetOnEnterState(const Engine::Ref<Engine::Animator>& animator, const std::string& stateName, int layer,
                     Engine::Action onEnter);
void SetOnExitState(const Engine::Ref<Engine::Animator>& animator, const std::string& stateName, int layer,
                    Engine::Action onExit);
void ClearOnEnterState(const Engine::Ref<Engine::Animator>& animator, const std::string& stateName, int layer);
void ClearOnExitState(const Engine::Ref<Engine::Animator>& animator, const std::string& stateName, int layer);

} // namespace TarnAnimator
