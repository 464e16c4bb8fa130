#pragma once

#include "engine/base/type.h"
#include "engine/scene/scene_component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Animator;

/// What a state of an animator reports: its hashes, how far it has run (1 per length) and its length in seconds.
struct AnimatorStateInfo {
    int fullPathHash = 0;  ///< `Animator::StringToHash` of the layer's name, a full stop and the state's name.
    int shortNameHash = 0; ///< Of the state's name alone.
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;

    bool IsName(std::string_view name) const;
};

/// A behaviour attached to a state of an animator's controller, told when its state is entered and left. Each
/// animator works on copies of its controller's behaviours. Main thread only.
class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

/// The states of an animator, in layers that run side by side. A state lasts `length` seconds at `speed`; one that
/// does not loop goes on to `next` when it ends, or stays at its end. Loaded from JSON through its description.
class AnimatorController final : public Object {
public:
    struct State {
        std::string name;
        float length = 1;
        float speed = 1;
        bool loop = false;
        std::string next; ///< Empty: the state stays at its end.
        std::vector<Ref<StateMachineBehaviour>> behaviours;

        static void Describe(Description<State> state);
    };

    struct Layer {
        std::string name = "Base Layer";
        std::string defaultState; ///< Empty: the first state.
        std::vector<State> states;

        static void Describe(Description<Layer> layer);
    };

    static void Describe(Description<AnimatorController> controller);

    std::vector<Layer> layers;
};

/// Runs the states of a controller on its object: each layer is in one state at a time, which advances in
/// `FramePhase::Animation`; `Play` moves a layer to a state by name. Entering and leaving states tells their
/// behaviours, the leaving first. Main thread only.
class Animator : public SceneComponent {
public:
    static void Describe(Description<Animator> animator);

    /// The hash of a name that states are found by: the same for the same text in every run.
    static int StringToHash(std::string_view text);

    Ref<AnimatorController> controller;
    float speed = 1;

    int LayerCount() const;

    /// Throws `IndexError`.
    const std::string& GetLayerName(int layer) const;

    /// Moves a layer (-1: the first that has the state) to the state of that name, or of that hash, at a point of
    /// its length. Throws `ArgumentError` for a state that no such layer has.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);

    /// Throws `IndexError`.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    /// This animator's copies of the behaviours of the state with that full-path hash on a layer; none for a state
    /// that is not there.
    std::vector<Ref<StateMachineBehaviour>> GetBehaviours(int fullPathHash, int layer) const;

    /// Advances every layer by so many seconds; the frame does it with the frame's time.
    void Advance(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Running {
        int state = -1;
        float time = 0;                                                  ///< Seconds into the state.
        std::vector<std::vector<Ref<StateMachineBehaviour>>> behaviours; ///< Copies, by state.
    };

    void Start();
    const AnimatorController::State* StateAt(int layer, int state) const;
    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    void Enter(int layer, int state, float time);
    int FindState(int layer, int hash) const;

    std::vector<Running> layers_;
    Ref<AnimatorController> started_; ///< The controller that `layers_` were made for.
};

} // namespace Engine
