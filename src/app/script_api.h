#pragma once

#include "lua/lua_script_mgr.h"

namespace Tarn::App {

/// The script API that the client hands the script host: the registry of every type that scripts reach and the
/// bridge of callback signatures.
Framework::Lua::ScriptApi ClientScriptApi();

} // namespace Tarn::App
