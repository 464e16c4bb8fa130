#pragma once

#include "engine/animation/animator_controller.h"
#include "engine/scene/scene_component.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class SceneObject;

/// Plays the states of a controller on its object and the objects below it, stepped at `FramePhase::Animation` while
/// it is active and enabled. A layer starts in its default state at its first step. `Play` takes effect at the next
/// step, the last request of a layer winning; the state then starts at the time asked for, and the behaviours hear of
/// the state that the layer leaves before the one that it enters. A disabled animator keeps its states. Main thread
/// only.
class Animator final : public SceneComponent {
public:
    enum class UpdateMode {
        Scaled,   ///< By the scaled frame time.
        Unscaled, ///< By real frame time, which the time scale does not touch.
    };

    static void Describe(Description<Animator> animator);

    /// The hash by which states are known. Stable across runs and machines.
    static int StringToHash(std::string_view name);

    Ref<AnimatorController> Controller() const { return controller_; }

    /// Starts afresh with the controller's layers, each to enter its default state at the next step, and copies of its
    /// behaviours.
    void SetController(Ref<AnimatorController> controller);

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    UpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

    /// Throws `IndexError` for a layer that is not there.
    const std::string& GetLayerName(int layer) const;

    /// Plays a state, given by its name ("State" or "Layer.State") or hash, from `normalizedTime` on layer `layer`, or
    /// on the first layer that has it for -1. A state that is not there is logged as a warning, and nothing changes.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);

    /// The state that the layer is in, or all zero before its first step.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    /// This animator's behaviours of one state, by its full path hash.
    std::vector<Ref<StateMachineBehaviour>> GetBehaviours(int fullPathHash, int layer) const;

    /// Runs the layers on by so many seconds, before the animator's speed. The animation step calls it.
    void Step(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct StatePlay {
        int state = -1;
        float time = 0; ///< Seconds into the state, the speeds applied.
    };

    struct Request {
        int state;
        float normalizedTime;
    };

    struct Layer {
        std::vector<std::vector<Ref<StateMachineBehaviour>>> behaviours; ///< By state.
        std::vector<int> fullHashes;
        std::vector<int> shortHashes;
        float weight = 1;
        bool started = false;
        StatePlay current;
        std::optional<Request> request;
    };

    void Ask(int stateHash, int layer, float normalizedTime, std::string_view shown);
    void Apply(int layer, const Request& request);
    bool Interrupted(int generation) const { return generation != generation_ || IsDestroyed(); }
    void StepLayer(int index, float seconds);
    void Enter(int layer, const StatePlay& play);
    void Exit(int layer, const StatePlay& play);
    AnimatorStateInfo Info(int layer, const StatePlay& play) const;
    const AnimatorState& StateOf(int layer, int state) const;
    float LengthOf(int layer, int state) const;
    void ApplyPose();
    Ref<SceneObject> Bound(const std::string& path);

    Ref<AnimatorController> controller_;
    float speed_ = 1;
    UpdateMode updateMode_ = UpdateMode::Scaled;
    std::vector<Layer> layers_;
    std::map<std::string, Ref<SceneObject>, std::less<>> bound_;
    int generation_ = 0; ///< Rises with each controller, so that a step can tell that a callback changed it.
};

} // namespace Engine
