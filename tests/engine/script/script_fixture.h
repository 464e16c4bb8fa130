#pragma once

#include "engine/script/binding.h"

#include <gmock/gmock.h>

#include <string>

namespace Testing {

/// A state of its own for each test, with helpers that run a chunk and tell its result or its error.
class ScriptTest : public testing::Test {
protected:
    lua_State* L() const { return lua.Get(); }
    Engine::Script::Module Globals() { return lua.Globals(); }

    void Run(const std::string& code) { lua.Run(code); }

    /// The error message of a chunk that must fail.
    std::string ErrorOf(const std::string& code) {
        try {
            lua.Run(code);
        } catch (const Engine::Script::ScriptError& error) {
            return error.Message();
        }
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }

    /// The value that `return ...` gives, as text.
    std::string Eval(const std::string& expression) {
        lua.Run("__result = tostring(" + expression + ")");
        lua_getglobal(L(), "__result");
        std::string result = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return result;
    }

    Engine::Script::LuaState lua;
};

} // namespace Testing
