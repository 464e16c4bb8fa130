#pragma once

#include "engine/script/binding.h"
#include "support/script_chunks.h"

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
    std::string ErrorOf(std::string_view code) { return Testing::ErrorOf(lua, code); }

    /// The value of an expression, as text.
    std::string Eval(std::string_view expression) { return Testing::Eval(lua, expression); }

    Engine::Script::LuaState lua;
};

} // namespace Testing
