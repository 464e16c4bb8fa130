#include "engine/script/native_modules.h"

#include "engine/script/modules/module_support.h"

// The system's modules. Their headers are not all usable from here (LuaSocket's needs a header it does not install),
// so the openers are declared as the libraries define them.
extern "C" {
int luaopen_socket_core(lua_State* state);
int luaopen_mime_core(lua_State* state);
int luaopen_lpeg(lua_State* state);
int luaopen_bit(lua_State* state);
int luaopen_cjson(lua_State* state);
int luaopen_cjson_safe(lua_State* state);
}

namespace Engine::Script::NativeModules {
namespace {

int OpenAs(lua_State* state, lua_CFunction opener, const char* name) {
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    lua_call(state, 1, 1);
    Modules::SetLoaded(state, name);
    return 1;
}

} // namespace

int OpenSocketCore(lua_State* state) {
    return OpenAs(state, luaopen_socket_core, "socket.core");
}

int OpenMimeCore(lua_State* state) {
    return OpenAs(state, luaopen_mime_core, "mime.core");
}

int OpenLpeg(lua_State* state) {
    return OpenAs(state, luaopen_lpeg, "lpeg");
}

int OpenBit(lua_State* state) {
    return OpenAs(state, luaopen_bit, "bit");
}

int OpenCjson(lua_State* state) {
    OpenAs(state, luaopen_cjson_safe, "cjson.safe");
    lua_pop(state, 1);
    return OpenAs(state, luaopen_cjson, "cjson");
}

void Preload(lua_State* state, const char* name, lua_CFunction opener) {
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "preload");
    lua_pushcfunction(state, opener);
    lua_setfield(state, -2, name);
    lua_pop(state, 2);
}

} // namespace Engine::Script::NativeModules
