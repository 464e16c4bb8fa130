/*
 * Gives native exceptions a text and a hidden script class that shows it.
 */
#include "engine/script/exceptions.h"

#include "engine/script/forwarders.h"

namespace Engine::Script {

std::string ExceptionMessage(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        // The pointer gives no other portable access to its exception than a rethrow. Null has to
        // be returned before this, since rethrowing it is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unknown exception.";
    }
}

namespace Detail {

const ClassInfo& ExceptionClass(lua_State* state) {
    // The lookup keeps the class from being bound twice in one state.
    if (const ClassInfo* known = LuaState::Of(state).FindClass(typeid(std::exception_ptr))) return *known;
    ClassInfo& info = NewHiddenValueClass<std::exception_ptr>(state, "Std.Exception");
    ClassBuilder<std::exception_ptr>(state, info)
        .Method("__tostring", [](const std::exception_ptr& error) { return ExceptionMessage(error); })
        .Property("Message", [](const std::exception_ptr& error) { return ExceptionMessage(error); });
    return info;
}

} // namespace Detail
} // namespace Engine::Script
