/*
 * Builds the script API from two lambdas, one binding types and one preparing delegates, each
 * working on the state's underlying handle.
 */
#include "app/script_api.h"

#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"

namespace Tarn::App {

Framework::Lua::ScriptApi ClientScriptApi() {
    return {
        .bind = [](Engine::Script::LuaState& state) { LuaBind::LuaBinder::Bind(state.Get()); },
        .initDelegates = [](Engine::Script::LuaState& state) { LuaBind::DelegateFactory::Init(state.Get()); },
    };
}

} // namespace Tarn::App
