#pragma once

#include "engine/base/delegate.h"
#include "engine/base/type.h"
#include "engine/script/wrap.h"

#include <string>
#include <string_view>

// The builders of the script API. A module is a table reached by a dotted path from the global table; a class is
// registered in it with one line per member:
//
//     module.Class<Comb, SceneComponent>("Comb")
//         .Method("ChangeColor", &Comb::ChangeColor)
//         .Field("combType", &Comb::combType)
//         .Property("Hp", &Comb::Hp, &Comb::SetHp);
//
// Several callables under one name are overloads, chosen by the count of arguments and then by their kinds; optional
// parameters are overloads of their own, for example lambdas that fill in the defaults. Registration is for the main
// thread, before scripts run; it throws on a mistake such as binding one type twice.

namespace Engine::Script {

template <class T>
class ClassBuilder;

namespace Detail {

/// The "attempt to index" error of a variable whose instance is nil or destroyed, or the instance.
void* ReadVariableInstance(lua_State* state, const ClassInfo& type, const std::string& name);

template <class T, class Get>
struct Variable {
    Get get;
    const ClassInfo* self;
    std::string name;
};

template <class T, class Get>
int Getter(lua_State* state) {
    return Guarded(state, [state] {
        const auto& variable = Held<Variable<T, Get>>(state, 1);
        if constexpr (std::is_void_v<T>) {
            decltype(auto) value = std::invoke(variable.get);
            Stack<Plain<decltype(value)>>::Push(state, value);
        } else {
            T& instance = *static_cast<T*>(ReadVariableInstance(state, *variable.self, variable.name));
            decltype(auto) value = std::invoke(variable.get, instance);
            Stack<Plain<decltype(value)>>::Push(state, value);
        }
        return 1;
    });
}

/// `Set` is called with the instance (none for a static variable) and the value, read as `Value`.
template <class T, class Set, class Value>
int Setter(lua_State* state) {
    return Guarded(state, [state] {
        const auto& variable = Held<Variable<T, Set>>(state, 1);
        if constexpr (std::is_void_v<T>) {
            std::invoke(variable.get, Stack<Value>::Read(state, 2));
        } else {
            T& instance = *static_cast<T*>(ReadVariableInstance(state, *variable.self, variable.name));
            std::invoke(variable.get, instance, Stack<Value>::Read(state, 2));
        }
        return 0;
    });
}

/// Sets `name` in the table at the top of the stack to the value above it, and pops the value.
void SetRaw(lua_State* state, std::string_view name);

/// Also puts a member whose name starts with "__" into the instances' metatable.
void SetMember(lua_State* state, const ClassInfo& type, std::string_view name);

void SetInTable(lua_State* state, int table, std::string_view name);

} // namespace Detail

/// A module table, found by its dotted path. A cheap handle: it holds no table.
class Module {
public:
    /// The empty path is the global table.
    Module(lua_State* state, std::string path) : state_(state), path_(std::move(path)) {}

    lua_State* State() const { return state_; }
    const std::string& Path() const { return path_; }

    /// The dotted name of an entry of this module.
    std::string FullName(std::string_view name) const;

    /// Enters the sub-module of that name, making it when it is missing; an existing table, also a class table, is
    /// entered as it is.
    Module Sub(std::string_view name) const;

    /// Binds a class whose instances are engine objects (`Ref`) or shared instances (`std::shared_ptr`). `Base` is
    /// its bound base, which may be bound later.
    template <class T, class Base = void>
    ClassBuilder<T> Class(std::string_view name) const;

    /// Binds a value type: each value that reaches a script is a copy of its own.
    template <class T>
    ClassBuilder<T> ValueType(std::string_view name) const;

    /// Binds a table of functions and variables of a type that has no instances.
    ClassBuilder<void> Library(std::string_view name) const;

    template <class... F>
    const Module& Function(std::string_view name, F... callables) const;

    /// Binds a type only when it is first needed. `opener` binds it in this module; it may use `Guarded`.
    const Module& Preload(std::string_view name, std::type_index type, lua_CFunction opener) const;

    /// Pushes the module's table.
    void Push() const;

private:
    ClassInfo& NewClass(std::string_view name, std::type_index type, Holding holding) const;

    lua_State* state_;
    std::string path_;
};

/// Adds the members of one class or static library. `T` is void for a static library.
template <class T>
class ClassBuilder {
public:
    ClassBuilder(lua_State* state, ClassInfo& info) : state_(state), info_(info) {}

    const ClassInfo& Info() const { return info_; }

    /// An instance method: a member function, or a callable whose first parameter is the instance.
    template <class... F>
    ClassBuilder& Method(std::string_view name, F... callables) {
        static_assert(!std::is_void_v<T>, "a static library has functions, not methods");
        return Add<T>(name, std::move(callables)...);
    }

    /// A function of the class table, with no instance.
    template <class... F>
    ClassBuilder& Function(std::string_view name, F... callables) {
        return Add<void>(name, std::move(callables)...);
    }

    /// "New", over constructors given as signatures `T(A...)`.
    template <class... Signatures>
    ClassBuilder& Constructors() {
        Detail::Overloads<void, decltype(Make(static_cast<Signatures*>(nullptr)))...> entry{
            {Make(static_cast<Signatures*>(nullptr))...}, nullptr, info_.fullName + ".New", true};
        Detail::PushWrap(state_, std::move(entry));
        Detail::SetMember(state_, info_, "New");
        return *this;
    }

    template <class... A>
    ClassBuilder& Constructor() {
        return Constructors<T(A...)>();
    }

    /// "New", over callables that make an instance, for a class that is made only by a factory of its own (one that
    /// returns a `std::shared_ptr`, for example). Fails as a constructor does.
    template <class... F>
    ClassBuilder& Factory(F... makers) {
        Detail::Overloads<void, F...> entry{{std::move(makers)...}, nullptr, info_.fullName + ".New", true};
        Detail::PushWrap(state_, std::move(entry));
        Detail::SetMember(state_, info_, "New");
        return *this;
    }

    /// A data member, readable and writable.
    template <class V, class Owner>
        requires(!std::is_function_v<V>)
    ClassBuilder& Field(std::string_view name, V Owner::*member) {
        static_assert(std::derived_from<T, Owner>);
        return Property(
            name, [member](T& self) -> const V& { return self.*member; },
            [member](T& self, V value) { self.*member = std::move(value); });
    }

    /// A variable behind a getter and, unless it is read-only, a setter: member functions, or callables that take
    /// the instance first.
    template <class Get, class Set = std::nullptr_t>
    ClassBuilder& Property(std::string_view name, Get get, Set set = nullptr) {
        static_assert(!std::is_void_v<T>);
        using V = Plain<std::invoke_result_t<Get, T&>>;
        AddVariable<T>(name, info_.getters, Detail::Getter<T, Get>, std::move(get));
        if constexpr (!std::is_null_pointer_v<Set>) {
            AddVariable<T>(name, info_.setters, Detail::Setter<T, Set, V>, std::move(set));
        }
        return *this;
    }

    /// A static variable behind a getter and an optional setter, callables without an instance.
    template <class Get, class Set = std::nullptr_t>
    ClassBuilder& StaticProperty(std::string_view name, Get get, Set set = nullptr) {
        using V = Plain<std::invoke_result_t<Get>>;
        AddVariable<void>(name, info_.staticGetters, Detail::Getter<void, Get>, std::move(get));
        if constexpr (!std::is_null_pointer_v<Set>) {
            AddVariable<void>(name, info_.staticSetters, Detail::Setter<void, Set, V>, std::move(set));
        }
        return *this;
    }

    template <class V>
    ClassBuilder& Static(std::string_view name, V* variable) {
        return StaticProperty(
            name, [variable]() -> const V& { return *variable; },
            [variable](V value) { *variable = std::move(value); });
    }

    /// A read-only number.
    ClassBuilder& Constant(std::string_view name, double value) {
        return StaticProperty(name, [value] { return value; });
    }

    /// A native function written by hand for the interpreter; it must run its body under `Guarded`.
    ClassBuilder& Raw(std::string_view name, lua_CFunction function) {
        lua_pushcfunction(state_, function);
        Detail::SetMember(state_, info_, name);
        return *this;
    }

    /// `list[i]`: functions under `Guarded`, called with the instance and the key.
    ClassBuilder& Indexer(lua_CFunction get, lua_CFunction set) {
        info_.indexGet = get;
        info_.indexSet = set;
        return *this;
    }

    template <class... A, class Owner>
    ClassBuilder& Event(std::string_view name, Engine::Event<A...> Owner::*member);

    template <class... A>
    ClassBuilder& StaticEvent(std::string_view name, Engine::Event<A...>* event);

private:
    template <class U, class... A>
    static auto Make(U (*)(A...)) {
        if constexpr (std::derived_from<U, Object>) {
            return [](A... arguments) { return Engine::Make<U>(std::forward<A>(arguments)...); };
        } else {
            return [](A... arguments) { return U(std::forward<A>(arguments)...); };
        }
    }

    template <class Self, class... F>
    ClassBuilder& Add(std::string_view name, F... callables) {
        Detail::Overloads<Self, F...> entry{
            {std::move(callables)...}, &info_, info_.fullName + "." + std::string(name)};
        Detail::PushWrap(state_, std::move(entry));
        Detail::SetMember(state_, info_, name);
        return *this;
    }

    template <class Self, class Accessor>
    void AddVariable(std::string_view name, int table, lua_CFunction wrap, Accessor accessor) {
        Detail::NewHeld(state_, Detail::Variable<Self, Accessor>{std::move(accessor), &info_, std::string(name)});
        lua_pushcclosure(state_, wrap, 1);
        Detail::SetInTable(state_, table, name);
    }

    lua_State* state_;
    ClassInfo& info_;
};

template <class T, class Base>
ClassBuilder<T> Module::Class(std::string_view name) const {
    static_assert(std::is_void_v<Base> || std::derived_from<T, Base>);
    ClassInfo& info = NewClass(name, typeid(T), std::derived_from<T, Object> ? Holding::Object : Holding::Shared);
    if constexpr (std::derived_from<T, Object>) {
        info.fromObject = [](Object* object) -> void* { return static_cast<T*>(object); };
        if constexpr (!std::same_as<T, Object>) info.engineType = &TypeOf<T>();
    }
    if constexpr (!std::is_void_v<Base>) {
        info.baseType = typeid(Base);
        info.toBase = [](void* instance) -> void* { return static_cast<Base*>(static_cast<T*>(instance)); };
    }
    return ClassBuilder<T>(state_, info);
}

template <class T>
ClassBuilder<T> Module::ValueType(std::string_view name) const {
    ClassInfo& info = NewClass(name, typeid(T), Holding::Value);
    info.destroyValue = [](void* value) { static_cast<T*>(value)->~T(); };
    return ClassBuilder<T>(state_, info);
}

template <class... F>
const Module& Module::Function(std::string_view name, F... callables) const {
    Detail::Overloads<void, F...> entry{{std::move(callables)...}, nullptr, FullName(name)};
    Push();
    Detail::PushWrap(state_, std::move(entry));
    Detail::SetRaw(state_, name);
    lua_pop(state_, 1);
    return *this;
}

} // namespace Engine::Script
