#include "engine/animation/animator.h"

#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

std::vector<Animator*>& EnabledList() {
    static std::vector<Animator*> animators;
    return animators;
}

void HookFrames() {
    static bool hooked = false;
    if (std::exchange(hooked, true)) return;
    FrameLoop::On(FramePhase::Animation) += [] {
        const std::vector<Animator*> animators = EnabledList();
        for (Animator* animator : animators) animator->Advance(Time::DeltaTime());
    };
}

} // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

void AnimatorController::State::Describe(Description<State> state) {
    state.Field("name", &State::name)
        .Field("length", &State::length)
        .Field("speed", &State::speed)
        .Field("loop", &State::loop)
        .Field("next", &State::next)
        .Field("behaviours", &State::behaviours);
}

void AnimatorController::Layer::Describe(Description<Layer> layer) {
    layer.Field("name", &Layer::name).Field("defaultState", &Layer::defaultState).Field("states", &Layer::states);
}

void AnimatorController::Describe(Description<AnimatorController> controller) {
    controller.Field("layers", &AnimatorController::layers);
}

void Animator::Describe(Description<Animator> animator) {
    animator.Base<SceneComponent>().Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

int Animator::StringToHash(std::string_view text) {
    // FNV-1a over the bytes of the text.
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return static_cast<int>(hash);
}

int Animator::LayerCount() const {
    return controller ? static_cast<int>(controller->layers.size()) : 0;
}

const std::string& Animator::GetLayerName(int layer) const {
    if (!controller) throw IndexError("The animator \"{}\" has no layers", Name());
    return At(controller->layers, layer).name;
}

const AnimatorController::State* Animator::StateAt(int layer, int state) const {
    if (!controller || layer < 0 || layer >= LayerCount()) return nullptr;
    const auto& states = controller->layers[static_cast<std::size_t>(layer)].states;
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)] : nullptr;
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    const AnimatorController::State* at = StateAt(layer, state);
    if (!at) return {};
    const std::string& layerName = controller->layers[static_cast<std::size_t>(layer)].name;
    return {StringToHash(layerName + "." + at->name), StringToHash(at->name), at->length > 0 ? time / at->length : 1,
            at->length, at->loop};
}

int Animator::FindState(int layer, int hash) const {
    if (!controller || layer < 0 || layer >= LayerCount()) return -1;
    const auto& states = controller->layers[static_cast<std::size_t>(layer)].states;
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        const AnimatorStateInfo info = InfoOf(layer, i, 0);
        if (info.shortNameHash == hash || info.fullPathHash == hash) return i;
    }
    return -1;
}

void Animator::Start() {
    if (started_ == controller && layers_.size() == static_cast<std::size_t>(LayerCount())) return;
    started_ = controller;
    layers_.assign(static_cast<std::size_t>(LayerCount()), {});
    for (int layer = 0; layer < LayerCount(); ++layer) {
        const AnimatorController::Layer& authored = controller->layers[static_cast<std::size_t>(layer)];
        Running& running = layers_[static_cast<std::size_t>(layer)];
        for (const AnimatorController::State& state : authored.states) {
            std::vector<Ref<StateMachineBehaviour>>& copies = running.behaviours.emplace_back();
            for (const Ref<StateMachineBehaviour>& behaviour : state.behaviours) {
                if (behaviour) copies.push_back(Instantiate(behaviour));
            }
        }
        const int first = authored.defaultState.empty() ? 0 : FindState(layer, StringToHash(authored.defaultState));
        if (StateAt(layer, first)) Enter(layer, first, 0);
    }
}

void Animator::Enter(int layer, int state, float time) {
    Running& running = layers_.at(static_cast<std::size_t>(layer));
    if (running.state >= 0) {
        const AnimatorStateInfo leaving = InfoOf(layer, running.state, running.time);
        const auto behaviours = running.behaviours[static_cast<std::size_t>(running.state)];
        for (const Ref<StateMachineBehaviour>& behaviour : behaviours) {
            if (behaviour) behaviour->OnStateExit(*this, leaving, layer);
        }
    }
    running.state = state;
    running.time = time;
    const AnimatorStateInfo entering = InfoOf(layer, state, time);
    const auto behaviours = running.behaviours[static_cast<std::size_t>(state)];
    for (const Ref<StateMachineBehaviour>& behaviour : behaviours) {
        if (behaviour) behaviour->OnStateEnter(*this, entering, layer);
    }
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    Start();
    for (int at = layer < 0 ? 0 : layer; at < (layer < 0 ? LayerCount() : std::min(layer + 1, LayerCount())); ++at) {
        const int state = FindState(at, stateHash);
        if (state < 0) continue;
        Enter(at, state, normalizedTime * StateAt(at, state)->length);
        return;
    }
    throw ArgumentError("The animator \"{}\" has no state of hash {} on layer {}", Name(), stateHash, layer);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const Running& running = At(layers_, layer);
    return InfoOf(layer, running.state, running.time);
}

std::vector<Ref<StateMachineBehaviour>> Animator::GetBehaviours(int fullPathHash, int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const int state = FindState(layer, fullPathHash);
    if (state < 0 || InfoOf(layer, state, 0).fullPathHash != fullPathHash) return {};
    return layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(state)];
}

void Animator::Advance(float seconds) {
    Start();
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
        Running& running = layers_[static_cast<std::size_t>(layer)];
        const AnimatorController::State* state = StateAt(layer, running.state);
        if (!state) continue;
        running.time += seconds * state->speed * speed;
        if (state->loop || running.time < state->length) continue;
        const int next = state->next.empty() ? -1 : FindState(layer, StringToHash(state->next));
        if (next < 0) {
            running.time = state->length;
        } else {
            Enter(layer, next, running.time - state->length);
        }
    }
}

void Animator::OnEnable() {
    HookFrames();
    EnabledList().push_back(this);
    Start();
}

void Animator::OnDisable() {
    std::erase(EnabledList(), this);
}

} // namespace Engine
