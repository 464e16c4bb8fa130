/*
 * Supplies the untemplated half of script callbacks: the cores that forwarders share, the classes
 * that box callbacks, and two error texts. A callback made from a script function asks the cache
 * for its core, and equal requests get the same one while it lives. The cache holds cores weakly,
 * so the callbacks alone keep them alive.
 */
#include "engine/script/forwarders.h"

#include "engine/base/names.h"

namespace Engine::Script::Detail {

std::shared_ptr<ForwarderCore> ForwarderCache::Get(lua_State* state, int function, int self, bool withSelf) {
    const void* selfIdentity = self != 0 && !lua_isnil(state, self) ? lua_topointer(state, self) : nullptr;
    // withSelf is part of the key because a function given with a nil self has the same null
    // identity as one given without, yet is called with one more argument. An expired entry is
    // filled again in place.
    std::weak_ptr<ForwarderCore>& entry = entries_[{lua_topointer(state, function), selfIdentity, withSelf}];
    if (std::shared_ptr<ForwarderCore> known = entry.lock()) return known;
    auto core = std::make_shared<ForwarderCore>();
    core->function = ScriptFunction(state, function);
    if (selfIdentity) core->self = ScriptTable(state, self);
    core->withSelf = withSelf;
    entry = core;
    return core;
}

void ForwarderCache::Prune() {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
}

ClassInfo& NewHiddenClass(lua_State* state, std::string_view name, std::type_index type, Holding holding) {
    LuaState& owner = LuaState::Of(state);
    auto made = std::make_unique<ClassInfo>();
    made->state = &owner;
    made->name = made->fullName = name;
    made->type = type;
    made->holding = holding;
    ClassInfo& info = owner.AddClass(type, std::move(made));
    CreateClassTables(state, info);
    // CreateClassTables leaves a table on the stack; NewClass stores it in a module, but a hidden
    // class has none.
    lua_pop(state, 1);
    return info;
}

const ClassInfo& CallbackClass(lua_State* state, const std::type_info& type) {
    if (const ClassInfo* info = LuaState::Of(state).FindClass(type)) return *info;
    throw InvalidOperationError("Delegate {} not register", FullTypeName(type));
}

} // namespace Engine::Script::Detail

#include "engine/script/events.h"

namespace Engine::Script::Detail {

std::string EventMisuse(const ClassInfo& type, std::string_view name) {
    return fmt::format(
        "The event '{0}.{1}' can only appear on the left hand side of += or -= when used outside of the type '{0}'",
        type.fullName, name);
}

} // namespace Engine::Script::Detail
