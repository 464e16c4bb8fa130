/*
 * Publishes a native module's table so that require returns it; the package library must already
 * be open.
 */
#include "engine/script/modules/module_support.h"

namespace Engine::Script::Modules {

void SetLoaded(lua_State* state, const char* name) {
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    lua_pushvalue(state, -3);
    lua_setfield(state, -2, name);
    lua_pop(state, 2);
}

} // namespace Engine::Script::Modules
