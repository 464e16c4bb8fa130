/*
 * Lets scripts subscribe to native events through plain member reads and writes. A token holds no
 * link to the event it was read from, so combining tokens changes nothing; the setter closure is
 * what reaches the event. There is one token class per argument list and state, and binding an
 * event member makes sure of that class before it installs the getter and setter.
 */
#pragma once

#include "engine/script/forwarders.h"

// Event members. Reading one gives an event token; `token + f` and `token - f` give tokens that carry the callback of
// `f` with the operation to add or to remove it, and writing such a token back to the member carries it out:
//
//     session.OnConnected = session.OnConnected + OnConnected
//     session.OnConnected = session.OnConnected - OnConnected

namespace Engine::Script {

namespace Detail {

enum class EventOperation { None = 0, Add = 1, Remove = 2 };

template <class... A>
struct EventToken {
    Delegate<void(A...)> callback;
    // Stays `None` on a token that was just read, so writing it straight back changes nothing.
    EventOperation operation = EventOperation::None;
};

// Declared ahead because `CombineToken` needs the class and the class's metamethods need
// `CombineToken`.
template <class... A>
const ClassInfo& EventTokenClass(lua_State* state);

template <class... A>
int CombineToken(lua_State* state, EventOperation operation) {
    return Guarded(state, [state, operation] {
        const ClassInfo& type = EventTokenClass<A...>(state);
        // Lua calls the metamethod for a token on either side: in `f + token` a plain function at
        // 1 is no box, so 2 is taken as the token.
        const int token = ToBoxOf(state, 1, type) ? 1 : 2;
        // Called only for its check, which throws when the chosen operand is no token of this
        // signature.
        ReadInstance(state, token, type);
        // The result holds just the other operand's callback and this operation; a callback
        // already in the operand token is not carried over.
        EventToken<A...> made{Stack<Delegate<void(A...)>>::Read(state, token == 1 ? 2 : 1), operation};
        PushValue(state, type, std::move(made));
        return 1;
    });
}

template <class... A>
const ClassInfo& EventTokenClass(lua_State* state) {
    using Token = EventToken<A...>;
    if (const ClassInfo* known = LuaState::Of(state).FindClass(typeid(Token))) return *known;
    ClassInfo& info = NewHiddenValueClass<Token>(state, "EventToken");
    ClassBuilder<Token>(state, info)
        .Raw("__add", [](lua_State* s) { return CombineToken<A...>(s, EventOperation::Add); })
        .Raw("__sub", [](lua_State* s) { return CombineToken<A...>(s, EventOperation::Remove); });
    return info;
}

/// Carries out the token written to an event member at position 2.
template <class... A>
void ApplyToken(lua_State* state, Engine::Event<A...>& event, const std::string& misuse) {
    if (lua_type(state, 2) != LUA_TUSERDATA) throw InvalidOperationError("{}", misuse);
    const ClassInfo& type = EventTokenClass<A...>(state);
    const Box* box = ToBox(state, 2);
    // The class depends on the argument list alone, so a token read from another event with the
    // same `A...` is accepted here.
    if (!box || box->type != &type) {
        throw InvalidCastError("{} expected, got {}", type.fullName, box ? box->type->fullName : "userdata");
    }
    const auto& token = *static_cast<const EventToken<A...>*>(box->pointer);
    if (token.operation == EventOperation::Add) event += token.callback;
    if (token.operation == EventOperation::Remove) event -= token.callback;
}

std::string EventMisuse(const ClassInfo& type, std::string_view name);

/// An event member: of an instance (`Member` a member pointer) or static (`Member` a pointer to the event).
template <class T, class Member>
struct EventVariable {
    Member member;
    // Kept by pointer for as long as the closures live, which works because a class record never
    // moves.
    const ClassInfo* self;
    std::string name;
    std::string misuse;

    auto& EventOf(lua_State* state) const {
        if constexpr (std::is_void_v<T>) {
            return *member;
        } else {
            return static_cast<T*>(ReadVariableInstance(state, *self, name))->*member;
        }
    }
};

template <class Token, class T, class Member>
int ReadEvent(lua_State* state) {
    return Guarded(state, [state] {
        const auto& variable = Held<EventVariable<T, Member>>(state, 1);
        // The event is not used; for an instance member the call makes the instance lookup run on
        // a read as on a write.
        variable.EventOf(state);
        PushValue(state, ClassOf<Token>(state), Token{});
        return 1;
    });
}

template <class T, class Member>
int WriteEvent(lua_State* state) {
    return Guarded(state, [state] {
        const auto& variable = Held<EventVariable<T, Member>>(state, 1);
        ApplyToken(state, variable.EventOf(state), variable.misuse);
        return 0;
    });
}

template <class T, class... A, class Member>
void AddEvent(lua_State* state, const ClassInfo& info, std::string_view name, Member member) {
    using Variable = EventVariable<T, Member>;
    // Must come before any read: `ReadEvent` gets the class through `ClassOf`, which throws for a
    // type that is not bound.
    EventTokenClass<A...>(state);
    const Variable variable{member, &info, std::string(name), EventMisuse(info, name)};
    NewHeld(state, variable);
    lua_pushcclosure(state, ReadEvent<EventToken<A...>, T, Member>, 1);
    SetInTable(state, std::is_void_v<T> ? info.staticGetters : info.getters, name);
    NewHeld(state, variable);
    lua_pushcclosure(state, WriteEvent<T, Member>, 1);
    SetInTable(state, std::is_void_v<T> ? info.staticSetters : info.setters, name);
}

} // namespace Detail

template <class T>
template <class... A, class Owner>
ClassBuilder<T>& ClassBuilder<T>::Event(std::string_view name, Engine::Event<A...> Owner::*member) {
    // `EventOf` applies the member pointer to a `T*`, so the owner must be `T` or a base of it.
    static_assert(std::derived_from<T, Owner>);
    Detail::AddEvent<T, A...>(state_, info_, name, member);
    return *this;
}

// Passing void for the class picks the static tables and makes `EventOf` dereference the pointer.
// Only the pointer is stored, so the event must outlive the closures.
template <class T>
template <class... A>
ClassBuilder<T>& ClassBuilder<T>::StaticEvent(std::string_view name, Engine::Event<A...>* event) {
    Detail::AddEvent<void, A...>(state_, info_, name, event);
    return *this;
}

} // namespace Engine::Script
