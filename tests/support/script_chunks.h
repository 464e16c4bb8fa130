#pragma once

#include "engine/script/lua_state.h"
#include "engine/script/script_error.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Testing {

/// The message of the error that running a chunk gives. A chunk that runs without one is a test failure, and gives
/// an empty text.
inline std::string ErrorOf(Engine::Script::LuaState& state, std::string_view code) {
    try {
        state.Run(code);
    } catch (const Engine::Script::ScriptError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no error from: " << code;
    return {};
}

/// The value of an expression as `tostring` gives it, evaluated without touching the globals. An expression that
/// fails throws `ScriptError`.
inline std::string Eval(Engine::Script::LuaState& state, std::string_view expression) {
    lua_State* L = state.Get();
    const Engine::Script::StackGuard guard(L);
    const std::string code = "return tostring(" + std::string(expression) + ")";
    if (luaL_loadstring(L, code.c_str()) != 0) throw Engine::Script::ScriptError(lua_tostring(L, -1));
    Engine::Script::ProtectedCall(L, 0, 1);
    return lua_tostring(L, -1);
}

} // namespace Testing
