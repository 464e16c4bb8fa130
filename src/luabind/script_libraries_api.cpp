/*
 * Fills the global module with the libraries that other scripts build on: most are bound by the
 * engine's own functions, and `Log` is put together here from three one-line wrappers.
 */
#include "engine/base/log.h"
#include "engine/script/beat.h"
#include "engine/script/binding.h"
#include "engine/script/libraries.h"
#include "engine/script/type_objects.h"
#include "engine/script/waits.h"
#include "luabind/modules.h"

// The binding layer's own libraries, in the global module.

namespace Tarn::LuaBind {

using Engine::Script::Module;

void BindScriptLibraries(const Module& globals) {
    Engine::Script::BindLogger(globals);
    Engine::Script::BindProfiler(globals);
    // The text is an argument of the fixed format "{}", so braces in a script's message, as in
    // "{0}", are printed and not read as format fields.
    globals.Library("Log")
        .Function("Info", [](std::string_view text) { Engine::Log::Info("{}", text); })
        .Function("Warning", [](std::string_view text) { Engine::Log::Warning("{}", text); })
        .Function("Error", [](std::string_view text) { Engine::Log::Error("{}", text); });
    Engine::Script::BindBeat(globals);
    Engine::Script::BindWaits(globals);
    Engine::Script::BindTypeObjects(globals);
}

} // namespace Tarn::LuaBind
