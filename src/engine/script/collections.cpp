/*
 * Checks script indexes against a container's size and keeps one Lua value per native identity.
 */
#include "engine/script/collections.h"

namespace Engine::Script::Detail {

int IndexAt(lua_State* state, int index, std::size_t size) {
    const int position = Stack<int>::Read(state, index);
    if (position < 0 || static_cast<std::size_t>(position) >= size) ThrowIndexError(position, size);
    return position;
}

// `make` must push exactly one value: it then sits right above the identities table, which the
// rawset at -4 and the final remove rely on.
void PushIdentity(lua_State* state, const void* identity, const std::function<void()>& make) {
    PushReference(state, LuaState::Of(state).shared.identities);
    lua_pushlightuserdata(state, const_cast<void*>(identity));
    lua_rawget(state, -2);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        make();
        lua_pushlightuserdata(state, const_cast<void*>(identity));
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
    }
    lua_remove(state, -2);
}

} // namespace Engine::Script::Detail
