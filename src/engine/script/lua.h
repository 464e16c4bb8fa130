#pragma once

// The interpreter's C interface. Lua is the C build: its errors are long jumps, which no C++ frame with a destructor
// may lie under. Only the trampoline of "engine/script/trampoline.h" raises them from native code.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
