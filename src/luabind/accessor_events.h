#pragma once

#include "engine/script/events.h"

// Events that native code offers through functions rather than as an `Event` member: an add and a remove function, or
// an accessor that returns the event. Scripts join and leave them as any event: `C.Ev = C.Ev + f`,
// `C.Ev = C.Ev - f`. Each read gives a new token that carries no subscriber; writing anything but a token made from
// one fails as an event member does.

namespace Tarn::LuaBind {

namespace Detail {

template <class... A>
struct AccessorEvent {
    void (*add)(Engine::Delegate<void(A...)>);
    void (*remove)(const Engine::Delegate<void(A...)>&);
    std::string misuse;
};

template <class... A>
int ReadAccessorEvent(lua_State* state) {
    return Engine::Script::Guarded(state, [state] {
        namespace Script = Engine::Script::Detail;
        Script::PushValue(state, Script::EventTokenClass<A...>(state), Script::EventToken<A...>{});
        return 1;
    });
}

template <class... A>
int WriteAccessorEvent(lua_State* state) {
    return Engine::Script::Guarded(state, [state] {
        namespace Script = Engine::Script::Detail;
        const auto& event = Script::Held<AccessorEvent<A...>>(state, 1);
        if (lua_type(state, 2) != LUA_TUSERDATA) throw Engine::InvalidOperationError("{}", event.misuse);
        const Engine::Script::ClassInfo& type = Script::EventTokenClass<A...>(state);
        const Script::Box* box = Script::ToBox(state, 2);
        if (!box || box->type != &type) {
            throw Engine::InvalidCastError("{} expected, got {}", type.fullName,
                                           box ? box->type->fullName : "userdata");
        }
        const auto& token = *static_cast<const Script::EventToken<A...>*>(box->pointer);
        if (token.operation == Script::EventOperation::Add) event.add(token.callback);
        if (token.operation == Script::EventOperation::Remove) event.remove(token.callback);
        return 0;
    });
}

template <class T, class... A>
struct MemberEvent {
    Engine::Event<A...>& (T::*accessor)();
    const Engine::Script::ClassInfo* self;
    std::string name;
    std::string misuse;
};

template <class T, class... A>
int ReadMemberEvent(lua_State* state) {
    return Engine::Script::Guarded(state, [state] {
        namespace Script = Engine::Script::Detail;
        const auto& event = Script::Held<MemberEvent<T, A...>>(state, 1);
        Script::ReadVariableInstance(state, *event.self, event.name);
        Script::PushValue(state, Script::EventTokenClass<A...>(state), Script::EventToken<A...>{});
        return 1;
    });
}

template <class T, class... A>
int WriteMemberEvent(lua_State* state) {
    return Engine::Script::Guarded(state, [state] {
        namespace Script = Engine::Script::Detail;
        const auto& event = Script::Held<MemberEvent<T, A...>>(state, 1);
        T& instance = *static_cast<T*>(Script::ReadVariableInstance(state, *event.self, event.name));
        Script::ApplyToken(state, (instance.*event.accessor)(), event.misuse);
        return 0;
    });
}

} // namespace Detail

/// Adds an event of each instance, reached through an accessor that returns it.
template <class T, class... A>
void AddEvent(lua_State* state, const Engine::Script::ClassBuilder<T>& builder, std::string_view name,
              Engine::Event<A...>& (T::*accessor)()) {
    namespace Script = Engine::Script::Detail;
    const Engine::Script::ClassInfo& info = builder.Info();
    const Detail::MemberEvent<T, A...> event{accessor, &info, std::string(name), Script::EventMisuse(info, name)};
    Script::NewHeld(state, event);
    lua_pushcclosure(state, Detail::ReadMemberEvent<T, A...>, 1);
    Script::SetInTable(state, info.getters, name);
    Script::NewHeld(state, event);
    lua_pushcclosure(state, Detail::WriteMemberEvent<T, A...>, 1);
    Script::SetInTable(state, info.setters, name);
}

/// Adds a static event of a class or library, reached through `add` and `remove`.
template <class T, class... A>
void AddStaticEvent(lua_State* state, const Engine::Script::ClassBuilder<T>& builder, std::string_view name,
                    void (*add)(Engine::Delegate<void(A...)>), void (*remove)(const Engine::Delegate<void(A...)>&)) {
    namespace Script = Engine::Script::Detail;
    const Engine::Script::ClassInfo& info = builder.Info();
    lua_pushcfunction(state, Detail::ReadAccessorEvent<A...>);
    Script::SetInTable(state, info.staticGetters, name);
    Script::NewHeld(state, Detail::AccessorEvent<A...>{add, remove, Script::EventMisuse(info, name)});
    lua_pushcclosure(state, Detail::WriteAccessorEvent<A...>, 1);
    Script::SetInTable(state, info.staticSetters, name);
}

} // namespace Tarn::LuaBind
