/*
 * Holds the parts of the wrap functions that need no template: attaching the destructor metatable
 * to held values, and throwing for calls that match no signature.
 */
#include "engine/script/wrap.h"

namespace Engine::Script::Detail {

void SetHeldMetatable(lua_State* state) {
    PushReference(state, LuaState::Of(state).shared.held);
    lua_setmetatable(state, -2);
}

void ThrowCount(lua_State* state) {
    // The count includes the instance when a method is called on one.
    throw ArgumentError("no overload for method takes '{}' arguments", lua_gettop(state));
}

void ThrowNoOverload(std::string_view fullName, bool constructor) {
    if (constructor) throw ArgumentError("invalid arguments to ctor method: {}", fullName);
    throw ArgumentError("invalid arguments to method: {}", fullName);
}

} // namespace Engine::Script::Detail
