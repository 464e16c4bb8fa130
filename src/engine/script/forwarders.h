#pragma once

#include "engine/base/delegate.h"
#include "engine/script/module.h"

#include <map>
#include <memory>
#include <tuple>

// Script functions as native callbacks. A script function becomes a `Delegate` of a registered signature through a
// forwarder, which holds the function (and the self table it was given with) and calls it in protected mode. The same
// function, with the same self, always gets the same forwarder while one lives, so the delegates made from it compare
// equal, and taking one out of an `Event` takes out the other.

namespace Engine::Script {

namespace Detail {

/// The script side of the callbacks made from one function and self table.
struct ForwarderCore {
    ScriptFunction function;
    ScriptTable self;
    bool withSelf = false;
};

/// The forwarders that live, by function and self. Main thread only.
struct ForwarderCache {
    /// The forwarder of the function at `function` and the table (or nil) at `self`, 0 for none.
    std::shared_ptr<ForwarderCore> Get(lua_State* state, int function, int self, bool withSelf);

    /// Forgets the forwarders that no callback uses any more.
    void Prune();

private:
    std::map<std::tuple<const void*, const void*, bool>, std::weak_ptr<ForwarderCore>> entries_;
};

/// Calls a forwarder's function with the callback's arguments and converts its result.
template <class R, class... A>
struct Forwarder {
    std::shared_ptr<ForwarderCore> core;

    R operator()(A... arguments) const {
        const std::shared_ptr<ScriptReference>& function = core->function.Reference();
        lua_State* state = function->State();
        if (!state) throw NullReferenceError("The script function of this callback has been released.");
        const StackGuard guard(state);
        if (!lua_checkstack(state, static_cast<int>(sizeof...(A)) + 4))
            throw InvalidOperationError("Script stack overflow.");
        function->Push(state);
        if (core->withSelf) Stack<ScriptTable>::Push(state, core->self);
        PushAll(state, arguments...);
        ProtectedCall(state, static_cast<int>(sizeof...(A)) + (core->withSelf ? 1 : 0), std::is_void_v<R> ? 0 : 1);
        if constexpr (!std::is_void_v<R>) {
            try {
                return Stack<Plain<R>>::Read(state, -1);
            } catch (const Error& error) {
                throw InvalidCastError("The callback's result cannot be converted: {}", error.what());
            }
        }
    }

    bool operator==(const Forwarder& other) const { return core == other.core; }
};

/// Binds a hidden class, placed in no module.
ClassInfo& NewHiddenClass(lua_State* state, std::string_view name, std::type_index type, Holding holding);

template <class T>
ClassInfo& NewHiddenValueClass(lua_State* state, std::string_view name) {
    ClassInfo& info = NewHiddenClass(state, name, typeid(T), Holding::Value);
    info.destroyValue = [](void* value) { static_cast<T*>(value)->~T(); };
    return info;
}

/// The registered name of a callback type, for errors; throws "Delegate {0} not register" for one that is not.
const ClassInfo& CallbackClass(lua_State* state, const std::type_info& type);

} // namespace Detail

template <class R, class... A>
struct Stack<Delegate<R(A...)>> {
    using Callback = Delegate<R(A...)>;

    static bool Test(lua_State* state, int index) {
        if (lua_isfunction(state, index) || lua_isnil(state, index)) return true;
        const ClassInfo& type = Detail::CallbackClass(state, typeid(Callback));
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        return box && box->type == &type;
    }

    /// A function becomes a callback without self; nil is no callback; a callback object is taken as it is.
    static Callback Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        const ClassInfo& type = Detail::CallbackClass(state, typeid(Callback));
        if (lua_isfunction(state, index)) return Make(state, index, 0, false);
        if (const Detail::Box* box = Detail::ToBoxOf(state, index, type); box && box->type == &type) {
            return *static_cast<const Callback*>(box->pointer);
        }
        Detail::ThrowExpected(state, index, "function");
    }

    static void Push(lua_State* state, const Callback& callback) {
        if (!callback) {
            lua_pushnil(state);
            return;
        }
        Detail::PushValue(state, Detail::CallbackClass(state, typeid(Callback)), callback);
    }

    /// The forwarder's callback for the function at `function` and the self at `self` (0 for none).
    static Callback Make(lua_State* state, int function, int self, bool withSelf) {
        return Callback(
            Detail::Forwarder<R, A...>{LuaState::Of(state).Forwarders().Get(state, function, self, withSelf)});
    }

    /// The shared callback that does nothing and gives the result type's default.
    static const Callback& Nothing() {
        static const Callback nothing([](A...) -> R {
            if constexpr (!std::is_void_v<R>) return R{};
        });
        return nothing;
    }
};

namespace Detail {

template <class R, class... A>
int InvokeCallback(lua_State* state, const Delegate<R(A...)>& callback) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        if (lua_gettop(state) != static_cast<int>(sizeof...(A)) + 1) ThrowCount(state);
        if constexpr (std::is_void_v<R>) {
            callback(Stack<Plain<A>>::Read(state, static_cast<int>(I) + 2)...);
            return 0;
        } else {
            Stack<Plain<R>>::Push(state, callback(Stack<Plain<A>>::Read(state, static_cast<int>(I) + 2)...));
            return 1;
        }
    }
    (std::index_sequence_for<A...>());
}

template <class R, class... A>
int CallCallback(lua_State* state, Delegate<R(A...)>*) {
    using Callback = Delegate<R(A...)>;
    return Guarded(state, [state] {
        const Callback callback = Stack<Callback>::Read(state, 1);
        if (!callback) throw NullReferenceError("The callback is empty.");
        return InvokeCallback(state, callback);
    });
}

template <class Callback>
int CompareCallbacks(lua_State* state) {
    return Guarded(state, [state] {
        lua_pushboolean(state, Stack<Callback>::Read(state, 1) == Stack<Callback>::Read(state, 2));
        return 1;
    });
}

/// The callback-constructor function: (function) or (function, self table); nil gives the do-nothing callback.
template <class Callback>
int ConstructCallback(lua_State* state) {
    return Guarded(state, [state] {
        const int count = lua_gettop(state);
        if (!lua_isnil(state, 1) && !lua_isfunction(state, 1)) ThrowExpected(state, 1, "function");
        if (count >= 2 && !lua_isnil(state, 2) && !lua_istable(state, 2)) ThrowExpected(state, 2, "table");
        if (lua_isnil(state, 1)) {
            Stack<Callback>::Push(state, Stack<Callback>::Nothing());
        } else {
            Stack<Callback>::Push(state, Stack<Callback>::Make(state, 1, count >= 2 ? 2 : 0, count >= 2));
        }
        return 1;
    });
}

} // namespace Detail

/// Makes a callback type known to scripts under `name`: script functions may then be passed where it is expected.
/// Registering it again changes nothing.
template <class Signature>
const ClassInfo& RegisterCallback(lua_State* state, std::string_view name) {
    using Callback = Delegate<Signature>;
    if (const ClassInfo* known = LuaState::Of(state).FindClass(typeid(Callback))) return *known;
    ClassInfo& info = Detail::NewHiddenValueClass<Callback>(state, name);
    ClassBuilder<Callback>(state, info)
        .Raw("__call", [](lua_State* s) { return Detail::CallCallback(s, static_cast<Callback*>(nullptr)); })
        .Raw("__eq", Detail::CompareCallbacks<Callback>);
    return info;
}

/// Puts the callback constructor of a signature into a module, registering the signature.
template <class Signature>
void AddCallbackConstructor(const Module& module, std::string_view name) {
    RegisterCallback<Signature>(module.State(), module.FullName(name));
    module.Push();
    lua_pushcfunction(module.State(), Detail::ConstructCallback<Delegate<Signature>>);
    Detail::SetRaw(module.State(), name);
    lua_pop(module.State(), 1);
}

} // namespace Engine::Script
