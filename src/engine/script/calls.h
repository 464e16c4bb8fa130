#pragma once

#include "engine/script/forwarders.h"

#include <string_view>

namespace Engine::Script {

/// Calls a script function in protected mode with native arguments, and converts its first result as a callback's
/// result is converted. Throws `ScriptError` for the script's error, and `NullReferenceError` for an empty function or
/// a closed state. Main thread.
template <class R = void, class... A>
R Call(const ScriptFunction& function, const A&... arguments) {
    if (!function) throw NullReferenceError("The script function is empty.");
    lua_State* state = function.Reference()->State();
    if (!state) throw NullReferenceError("The script function has been released with its state.");
    const StackGuard guard(state);
    if (!lua_checkstack(state, static_cast<int>(sizeof...(A)) + 2))
        throw InvalidOperationError("Script stack overflow.");
    function.Push(state);
    PushAll(state, arguments...);
    ProtectedCall(state, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return Stack<Plain<R>>::Read(state, -1);
}

/// The global function of that name, or an empty one: a missing function is logged.
ScriptFunction FindFunction(lua_State* state, std::string_view name);

} // namespace Engine::Script
