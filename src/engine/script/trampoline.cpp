#include "engine/script/trampoline.h"

#include "engine/script/lua_state.h"

namespace Engine::Script::Detail {

void KeepCurrentError(lua_State* state) noexcept {
    std::exception_ptr error = std::current_exception();
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const ScriptError& scriptError) {
        // A script error on its way out of nested calls keeps the native exception it started from.
        message = scriptError.Message();
        if (scriptError.Cause()) error = scriptError.Cause();
    } catch (const std::exception& exception) {
        message = exception.what();
    } catch (...) {
        message = "unknown native error";
    }
    LuaState::Of(state).KeepError(std::move(error), std::move(message));
}

int RaiseKeptError(lua_State* state) {
    const std::string& message = LuaState::Of(state).KeptMessage();
    lua_pushlstring(state, message.data(), message.size());
    return lua_error(state);
}

} // namespace Engine::Script::Detail
