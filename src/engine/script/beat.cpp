/*
 * Forwards the scene's frame callbacks to the script events stored in a `LuaState`, each time
 * checking through `Live` that the state is still open.
 */
#include "engine/script/beat.h"

#include "engine/base/log.h"
#include "engine/script/events.h"

namespace Engine::Script {
namespace {

void Raise(const Event<>& event) {
    event.ForEach([](const Action& handler) { RunLogged(handler); });
}

} // namespace

void BindBeat(const Module& module) {
    RegisterCallback<void()>(module.State(), "Action");
    LuaState::Beats& beats = LuaState::Of(module.State()).BeatEvents();
    module.Library("Beat")
        .StaticEvent("Update", &beats.update)
        .StaticEvent("LateUpdate", &beats.lateUpdate)
        .StaticEvent("FixedUpdate", &beats.fixedUpdate);
}

void ScriptBeat::Bind(LuaState& state) {
    state_ = &state;
    alive_ = state.Releases();
}

LuaState* ScriptBeat::Live() const {
    // `state_` is a plain pointer that may outlive its target, so the shared release queue is
    // asked first whether the state still exists.
    return alive_ && alive_->state ? state_ : nullptr;
}

void ScriptBeat::OnUpdate() {
    if (LuaState* state = Live()) {
        // Released script values are collected once per update, before the handlers run.
        state->CollectReleased();
        Raise(state->BeatEvents().update);
    }
}

void ScriptBeat::OnLateUpdate() {
    if (LuaState* state = Live()) Raise(state->BeatEvents().lateUpdate);
}

void ScriptBeat::OnFixedUpdate() {
    if (LuaState* state = Live()) Raise(state->BeatEvents().fixedUpdate);
}

} // namespace Engine::Script
