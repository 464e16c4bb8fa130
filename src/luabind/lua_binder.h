#pragma once

#include "engine/script/lua.h"

namespace Tarn::LuaBind {

/// The registry of the script API: builds the whole module tree (classes, static libraries, enums, callback
/// constructors and the types bound on first use) once, in the script host's state, in one fixed order. It keeps no
/// state of its own. Main thread, before any script runs.
class LuaBinder {
public:
    /// Registers everything, and logs how long it took. A failure throws and leaves the tree half built: the script
    /// host does not start then.
    static void Bind(lua_State* state);
};

} // namespace Tarn::LuaBind
