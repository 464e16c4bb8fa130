#include "app/script_api.h"

namespace Tarn::App {

Framework::Lua::ScriptApi ClientScriptApi() {
    // The registry (LuaBinder::Bind) and the bridge (DelegateFactory::Init) come with the binding floor; until then
    // scripts reach the native modules and the binding layer's own libraries only.
    return {
        .bind = [](Engine::Script::LuaState& /*state*/) {},
        .initDelegates = nullptr,
    };
}

} // namespace Tarn::App
