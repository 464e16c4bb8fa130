#pragma once

#include "engine/script/lua.h"

namespace Engine::Script {

namespace Detail {

/// Keeps the exception in flight as the error to raise. Only inside a catch block.
void KeepCurrentError(lua_State* state) noexcept;

/// Raises the kept error in the script. It does not return, and no frame above it may own a C++ object.
int RaiseKeptError(lua_State* state);

} // namespace Detail

/// The one road from native code into a script error. `body` reads the arguments, calls, pushes its results and tells
/// how many; any exception that leaves it is caught, every destructor of the body runs, and only then is the Lua
/// error raised, with the exception's message, while the exception stays with the state as the error's cause.
template <class Body>
int Guarded(lua_State* state, Body&& body) {
    int results = -1;
    try {
        results = body();
    } catch (...) {
        Detail::KeepCurrentError(state);
    }
    if (results < 0) return Detail::RaiseKeptError(state);
    return results;
}

/// A native function for the interpreter whose body is `Body`, under the trampoline.
template <int (*Body)(lua_State*)>
int Trampoline(lua_State* state) {
    return Guarded(state, [state] { return Body(state); });
}

} // namespace Engine::Script
