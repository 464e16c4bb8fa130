#pragma once

#include "engine/script/lua.h"

// The native modules that scripts may use, each opened by calling its function on the state like any function for
// the interpreter. The last four are this layer's own; the others come from the system's Lua libraries. An opener
// stores its module in `package.loaded` under the name given and leaves the module's table on the stack.

namespace Engine::Script::NativeModules {

int OpenSocketCore(lua_State* state); ///< "socket.core"
int OpenMimeCore(lua_State* state);   ///< "mime.core"
int OpenLpeg(lua_State* state);       ///< "lpeg"
int OpenBit(lua_State* state);        ///< "bit"

/// Opens "cjson" and "cjson.safe", and leaves the first.
int OpenCjson(lua_State* state);

/// "lsqlite3": the SQLite database interface, over the system's SQLite.
int OpenSqlite(lua_State* state);

/// "libluabitwise": and, or, xor, not and shifts over 32-bit integers.
int OpenBitwise(lua_State* state);

/// "libluabpack": numbers to and from bytes of a given width and byte order.
int OpenBinaryPacking(lua_State* state);

/// "liblualongnumber": exact signed 64-bit integers.
int OpenLongNumber(lua_State* state);

/// "pb": the protocol-buffers wire format, as tables of field numbers.
int OpenProtobuf(lua_State* state);

/// Makes `require(name)` run the opener the first time: `package.preload[name] = opener`.
void Preload(lua_State* state, const char* name, lua_CFunction opener);

} // namespace Engine::Script::NativeModules
