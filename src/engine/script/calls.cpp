/*
 * Finds global script functions by raw lookup, so a metatable on the global table is not
 * consulted, and treats other values as missing.
 */
#include "engine/script/calls.h"

#include "engine/base/log.h"

namespace Engine::Script {

ScriptFunction FindFunction(lua_State* state, std::string_view name) {
    const StackGuard guard(state);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (!lua_isfunction(state, -1)) {
        Log::Warning("Lua function {} not exists", name);
        return {};
    }
    return ScriptFunction(state, -1);
}

} // namespace Engine::Script
