#pragma once

#include "engine/script/lua.h"

namespace Engine::Script {

/// The script API as a script reaches it, read from the tables that the binding layer made: for the tools and tests
/// that list or call every entry. Register it as a function for scripts, `lua_register(state, "api", ApiTree)`; main
/// thread only.
///
/// It first binds the types that wait for their first use, so that the tree is whole. Then it walks the tables below
/// the global table, each once, by the first of its paths in name order; Lua's own libraries are left out. It returns
///
///     { classes = { class, ... }, modules = { module, ... } }
///
/// both in the order of their walk. A class is { table, path, name, base, kind, indexed, functions, getters, setters,
/// staticGetters, staticSetters }: `name` is its full name, `base` its base's (nil without one), `kind` one of
/// "library", "object", "value" and "shared", `indexed` whether it has `list[i]`, and the five lists hold the names of
/// its own members, metamethods included, in name order. A module is { table, path, functions }: a table that is no
/// class, with the names of the functions in it. The global table itself is no module.
int ApiTree(lua_State* state);

} // namespace Engine::Script
