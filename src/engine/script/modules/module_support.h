#pragma once

#include "engine/script/stack.h"
#include "engine/script/trampoline.h"

#include <string_view>

// What the hand-written native modules share: their handles are full userdata under a metatable of their own, and
// their argument checks throw, like those of every wrap function.

namespace Engine::Script::Modules {

/// The handle at a position, if it carries the metatable that is registered under `name`.
template <class T>
T* ToHandle(lua_State* state, int index, const char* name) {
    void* block = lua_touserdata(state, index);
    if (!block || lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index)) return nullptr;
    lua_getfield(state, LUA_REGISTRYINDEX, name);
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return same ? static_cast<T*>(block) : nullptr;
}

template <class T>
T& CheckHandle(lua_State* state, int index, const char* name) {
    T* handle = ToHandle<T>(state, index, name);
    if (!handle) Detail::ThrowExpected(state, index, name);
    return *handle;
}

/// A new handle, constructed from `arguments`, under the metatable registered under `name`.
template <class T, class... A>
T& NewHandle(lua_State* state, const char* name, A&&... arguments) {
    T* handle = new (lua_newuserdata(state, sizeof(T))) T(std::forward<A>(arguments)...);
    lua_getfield(state, LUA_REGISTRYINDEX, name);
    lua_setmetatable(state, -2);
    return *handle;
}

/// A table of functions under the trampoline.
struct Entry {
    const char* name;
    lua_CFunction function;
};

template <std::size_t N>
void SetFunctions(lua_State* state, const Entry (&entries)[N]) {
    for (const Entry& entry : entries) {
        lua_pushcfunction(state, entry.function);
        lua_setfield(state, -2, entry.name);
    }
}

/// Stores the table at the top in `package.loaded[name]`, leaving it on the stack.
void SetLoaded(lua_State* state, const char* name);

template <class T>
T Argument(lua_State* state, int index) {
    return Stack<T>::Read(state, index);
}

template <class T>
T OptionalArgument(lua_State* state, int index, T fallback) {
    return lua_isnoneornil(state, index) ? fallback : Stack<T>::Read(state, index);
}

} // namespace Engine::Script::Modules
