/*
 * Steps the enabled animators in the animation phase: each layer's clock runs on, a stored request
 * or the default state is taken up, behaviours are told, and the pose is applied last. `Play` only
 * stores a request, which a later `StepLayer` hands to `Apply`. A behaviour may set another
 * controller, which rebuilds `layers_`, or destroy the animator, so code that calls behaviours
 * notes `generation_` first and stops once `Interrupted` says so. A state is known by its index,
 * which is the same in the controller's list and in the layer's vectors.
 */
#include "engine/animation/animator.h"

#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

/// A state without a clip, or with one of no length, keeps time by plays of a second.
constexpr float kEmptyLength = 1;

// The first call hooks the step into the frame loop, and the function-local static keeps that to
// one time. The handler needs no capture because the list is static as well.
std::vector<Ref<Animator>>& Running() {
    static std::vector<Ref<Animator>> animators;
    static const bool stepped = [] {
        FrameLoop::On(FramePhase::Animation) += [] {
            // A copy: a behaviour may enable or disable animators.
            for (const Ref<Animator>& animator : std::vector(animators)) {
                // The copy may still hold animators that were disabled or destroyed earlier in
                // this pass, so each is checked just before its step. One enabled during the pass
                // waits for the next.
                if (!animator || !animator->IsActiveAndEnabled()) continue;
                const bool unscaled = animator->GetUpdateMode() == Animator::UpdateMode::Unscaled;
                RunLogged([&] { animator->Step(unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()); });
            }
        };
        return true;
    }();
    (void)stepped;
    return animators;
}

const bool registered = (RegisterTypes<Animator>(), true);

} // namespace

void Animator::Describe(Description<Animator> animator) {
    animator.Base<SceneComponent>()
        .Property("controller", &Animator::Controller, &Animator::SetController)
        .Property("speed", &Animator::Speed, &Animator::SetSpeed)
        .Property("updateMode", &Animator::GetUpdateMode, &Animator::SetUpdateMode);
}

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a over the UTF-8 bytes.
    std::uint32_t hash = 2166136261U;
    for (const char c : name) {
        // Plain `char` may be signed. Without the cast, bytes from 0x80 up would be sign-extended
        // into the upper bits and the hash would differ between platforms.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619U;
    }
    // Hashes above the `int` range come out negative: the empty name gives 2166136261 - 4294967296
    // = -2128831035. A negative hash is therefore an ordinary one.
    return static_cast<int>(hash);
}

void Animator::SetController(Ref<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Rises even when the same controller or null is set, since the layers are rebuilt or dropped
    // in either case and a step under way must stop.
    ++generation_;
    layers_.clear();
    bound_.clear();
    if (!controller_) return;
    for (const AnimatorLayer& source : controller_->layers) {
        Layer& layer = layers_.emplace_back();
        layer.weight = source.weight;
        for (const AnimatorState& state : source.states) {
            // Each state adds one entry to all three vectors, in the controller's order, so one
            // index serves them all. State "Normal" of layer "Base" is hashed as "Base.Normal" and
            // as "Normal".
            layer.fullHashes.push_back(StringToHash(fmt::format("{}.{}", source.name, state.name)));
            layer.shortHashes.push_back(StringToHash(state.name));
            std::vector<Ref<StateMachineBehaviour>>& copies = layer.behaviours.emplace_back();
            for (const Ref<StateMachineBehaviour>& behaviour : state.behaviours) {
                // The controller is shared, so each animator gets its own copies and behaviours
                // keep no state in common through it.
                if (behaviour) copies.push_back(Instantiate(behaviour));
            }
        }
    }
}

const std::string& Animator::GetLayerName(int layer) const {
    // Called for its range check alone. A layer that exists also means that `controller_` is not
    // null.
    At(layers_, layer);
    return controller_->layers[static_cast<std::size_t>(layer)].name;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Ask(StringToHash(state), layer, normalizedTime, state);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // The empty text makes a warning name the state by its hash.
    Ask(stateHash, layer, normalizedTime, {});
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return Info(layer, At(layers_, layer).current);
}

std::vector<Ref<StateMachineBehaviour>> Animator::GetBehaviours(int fullPathHash, int layer) const {
    const Layer& found = At(layers_, layer);
    // Only full hashes are compared here, unlike in `Play`; an unknown one gives an empty list.
    const auto state = std::find(found.fullHashes.begin(), found.fullHashes.end(), fullPathHash);
    if (state == found.fullHashes.end()) return {};
    return found.behaviours[static_cast<std::size_t>(state - found.fullHashes.begin())];
}

void Animator::Step(float seconds) {
    const int generation = generation_;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        StepLayer(static_cast<int>(i), seconds * speed_);
        // After a change of controller the remaining indexes would belong to the new layers. Those
        // start at the next step, and no pose is applied in this one.
        if (Interrupted(generation)) return;
    }
    ApplyPose();
}

void Animator::OnEnable() {
    Running().emplace_back(this);
}

void Animator::OnDisable() {
    std::erase(Running(), this);
}

void Animator::Ask(int stateHash, int layer, float normalizedTime, std::string_view shown) {
    const std::string name = shown.empty() ? fmt::format("with the hash {}", stateHash) : fmt::format("\"{}\"", shown);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Any negative layer searches them all in order. A layer number that is too high matches
        // none and ends in the warning instead of a throw.
        if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
        const Layer& found = layers_[i];
        for (std::size_t state = 0; state < found.fullHashes.size(); ++state) {
            if (found.fullHashes[state] != stateHash && found.shortHashes[state] != stateHash) continue;
            // Overwrites a request still waiting on this layer. A start time that is NaN or
            // infinite becomes 0.
            layers_[i].request = Request{static_cast<int>(state), std::isfinite(normalizedTime) ? normalizedTime : 0};
            return;
        }
    }
    if (layer >= 0) {
        Log::Warning("The animator of \"{}\" has no state {} on layer {}.", Name(), name, layer);
    } else {
        Log::Warning("The animator of \"{}\" has no state {}.", Name(), name);
    }
}

void Animator::StepLayer(int index, float seconds) {
    const int generation = generation_;
    const auto layer = [&]() -> Layer& { return layers_[static_cast<std::size_t>(index)]; };
    if (layer().fullHashes.empty()) return;
    if (layer().started) {
        Layer& running = layer();
        // The clock moves before a request is taken, so the state being left reports its time up
        // to this step, while the one entered starts exactly where it was asked to.
        running.current.time += seconds * StateOf(index, running.current.state).speed;
    }
    // The request is emptied before any behaviour runs, so a `Play` made from a callback is kept
    // for the next step. A request on the first step takes the place of the default state, which
    // is then not entered at all.
    if (const std::optional<Request> request = std::exchange(layer().request, std::nullopt)) {
        Apply(index, *request);
    } else if (!layer().started) {
        const std::string& name = controller_->layers[static_cast<std::size_t>(index)].defaultState;
        const auto& states = controller_->layers[static_cast<std::size_t>(index)].states;
        const auto found =
            std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
        layer().started = true;
        // An unknown default name falls back to state 0, which exists because layers without
        // states returned above.
        layer().current = {found == states.end() ? 0 : static_cast<int>(found - states.begin()), 0};
        Enter(index, layer().current);
    }
    if (Interrupted(generation)) return;
    layer().started = true;
    const StatePlay play = layer().current;
    if (play.state < 0) return;
    const AnimatorStateInfo info = Info(index, play);
    // Iterates over a copy, because a behaviour that sets a controller destroys the layer's own
    // list during the loop.
    for (const Ref<StateMachineBehaviour>& behaviour :
         std::vector(layer().behaviours[static_cast<std::size_t>(play.state)])) {
        if (behaviour) behaviour->OnStateUpdate(*this, info, index);
        if (Interrupted(generation)) return;
    }
}

void Animator::Apply(int index, const Request& request) {
    const int generation = generation_;
    const auto layer = [&]() -> Layer& { return layers_[static_cast<std::size_t>(index)]; };
    // Turns plays into seconds: 0.5 of a state with a 2 second clip starts at 1 second.
    const StatePlay target{request.state, request.normalizedTime * LengthOf(index, request.state)};
    layer().started = true;
    // The new state is in place before the exit callbacks, so an animator queried from
    // `OnStateExit` already reports it, while the info passed describes the state left. Playing
    // the current state again also exits and enters it.
    const StatePlay left = std::exchange(layer().current, target);
    Exit(index, left);
    // The target's index belongs to the old layers and must not be used on rebuilt ones.
    if (Interrupted(generation)) return;
    Enter(index, target);
}

void Animator::Enter(int layer, const StatePlay& play) {
    if (play.state < 0) return;
    const int generation = generation_;
    const AnimatorStateInfo info = Info(layer, play);
    for (const Ref<StateMachineBehaviour>& behaviour :
         std::vector(layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(play.state)])) {
        if (behaviour) behaviour->OnStateEnter(*this, info, layer);
        if (Interrupted(generation)) return;
    }
}

void Animator::Exit(int layer, const StatePlay& play) {
    if (play.state < 0) return;
    const int generation = generation_;
    const AnimatorStateInfo info = Info(layer, play);
    for (const Ref<StateMachineBehaviour>& behaviour :
         std::vector(layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(play.state)])) {
        if (behaviour) behaviour->OnStateExit(*this, info, layer);
        if (Interrupted(generation)) return;
    }
}

AnimatorStateInfo Animator::Info(int layer, const StatePlay& play) const {
    if (play.state < 0) return {};
    const Layer& found = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& state = StateOf(layer, play.state);
    const float length = LengthOf(layer, play.state);
    const auto index = static_cast<std::size_t>(play.state);
    // The normalised time is not wrapped: 3 seconds into a 2 second clip gives 1.5. `LengthOf` is
    // above zero, so the division holds.
    return {found.fullHashes[index],         found.shortHashes[index], play.time / length, length, state.speed,
            state.clip && state.clip->Loop()};
}

// Neither index is checked, so callers must first turn away the -1 of a layer that has not
// started.
const AnimatorState& Animator::StateOf(int layer, int state) const {
    return controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

float Animator::LengthOf(int layer, int state) const {
    const Ref<AnimationClip>& clip = StateOf(layer, state).clip;
    const float length = clip ? clip->Length() : 0;
    return length > 0 ? length : kEmptyLength;
}

} // namespace Engine
