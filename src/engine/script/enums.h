#pragma once

#include "engine/base/names.h"
#include "engine/script/forwarders.h"
#include "engine/script/module.h"

// Enums in scripts: each member is a read-only variable of the enum's table that gives an enum object, and
// "IntToEnum" gives the enum object of any number, a member's or not. Enum objects compare by value, print their
// member's name and give their number with `ToInt()`.

namespace Engine::Script {

template <class E>
    requires std::is_enum_v<E>
struct Stack<E> {
    static bool Test(lua_State* state, int index) {
        return Detail::ToBoxOf(state, index, Detail::ClassOf<E>(state)) != nullptr && Exact(state, index);
    }
    static E Read(lua_State* state, int index) {
        const ClassInfo& type = Detail::ClassOf<E>(state);
        if (!Test(state, index)) Detail::ThrowExpected(state, index, type.fullName);
        return *static_cast<const E*>(Detail::ToBox(state, index)->pointer);
    }
    static void Push(lua_State* state, E value) { Detail::PushValue(state, Detail::ClassOf<E>(state), value); }

private:
    static bool Exact(lua_State* state, int index) {
        return Detail::ToBox(state, index)->type == &Detail::ClassOf<E>(state);
    }
};

namespace Detail {

template <class E>
int EnumText(lua_State* state) {
    return Guarded(state, [state] {
        Stack<std::string>::Push(state, EnumName(Stack<E>::Read(state, 1)));
        return 1;
    });
}

} // namespace Detail

namespace Detail {

/// The members that every enum class has: its members' values, "IntToEnum", "ToInt", equality and text.
template <class E>
void AddEnumMembers(ClassBuilder<E>& builder) {
    for (const EnumMember& member : EnumMembers<E>()) {
        builder.StaticProperty(member.name, [value = static_cast<E>(member.value)] { return value; });
    }
    builder.Function("IntToEnum", [](double number) { return static_cast<E>(ToInt(number)); })
        .Method("ToInt", [](E value) { return static_cast<int>(value); })
        .Method("__eq", [](E left, E right) { return left == right; })
        .Raw("__tostring", Detail::EnumText<E>);
}

} // namespace Detail

/// Binds an enum over `int` in a module.
template <class E>
ClassBuilder<E> BindEnum(const Module& module, std::string_view name) {
    ClassBuilder<E> builder = module.ValueType<E>(name);
    Detail::AddEnumMembers(builder);
    return builder;
}

/// Binds an enum over `int` that has no table in any module, under its full name: its values reach scripts as enum
/// objects and go back the same way, and each of them gives others through `value.IntToEnum(n)`.
template <class E>
const ClassInfo& BindEnumWithoutTable(lua_State* state, std::string_view fullName) {
    ClassInfo& info = Detail::NewHiddenValueClass<E>(state, fullName);
    ClassBuilder<E> builder(state, info);
    Detail::AddEnumMembers(builder);
    return info;
}

} // namespace Engine::Script
