#pragma once

#include "engine/script/module.h"

#include <exception>
#include <string>

// Exceptions as script values: a native exception that reaches a script, such as the error that ended a connection,
// is an object of the hidden class "Std.Exception" with its text in `Message` and in `tostring`. No exception is nil.

namespace Engine::Script {

/// The text of an exception: `what()` of a standard exception, a fixed word for anything else; empty for none.
std::string ExceptionMessage(const std::exception_ptr& error);

namespace Detail {

/// The class of exception objects, bound in a state when it is first needed.
const ClassInfo& ExceptionClass(lua_State* state);

} // namespace Detail

template <>
struct Stack<std::exception_ptr> {
    static bool Test(lua_State* state, int index) {
        if (lua_isnil(state, index)) return true;
        const ClassInfo& type = Detail::ExceptionClass(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        return box && box->type == &type;
    }
    static std::exception_ptr Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        return *static_cast<const std::exception_ptr*>(
            Detail::ReadInstance(state, index, Detail::ExceptionClass(state)));
    }
    static void Push(lua_State* state, const std::exception_ptr& error) {
        if (!error) {
            lua_pushnil(state);
            return;
        }
        Detail::PushValue(state, Detail::ExceptionClass(state), error);
    }
};

} // namespace Engine::Script
