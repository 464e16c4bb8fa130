#pragma once

#include "engine/base/list.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/base/value.h"
#include "engine/script/classes.h"
#include "engine/script/references.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The conversions between script values and native ones, each written once. `Stack<T>` offers `Test` (whether the
// value at a position can be a `T`, for choosing among overloads), `Read` (the checked conversion; it throws
// `ArgumentError` with "{0} expected, got {1}") and `Push`. A class that is bound goes by the primary template.

namespace Engine::Script {

template <class T>
struct Stack;

namespace Detail {

[[noreturn]] void ThrowExpected(lua_State* state, int index, std::string_view expected);

/// Pushes a copy of a bound class's value: in its own box for a value type, shared for another class.
template <class T>
void PushCopy(lua_State* state, const T& value) {
    const ClassInfo& type = ClassOf<T>(state);
    if (type.holding == Holding::Value) {
        PushValue<T>(state, type, value);
    } else if constexpr (std::is_copy_constructible_v<T> && !std::derived_from<T, Object>) {
        auto copy = std::make_shared<T>(value);
        T* pointer = copy.get();
        PushShared(state, std::move(copy), pointer, typeid(T));
    } else {
        throw InvalidOperationError("A {} cannot be copied into a script.", type.fullName);
    }
}

} // namespace Detail

/// A bound class: read by reference, pushed by reference (engine objects) or as a copy.
template <class T>
struct Stack {
    static_assert(std::is_class_v<T>, "no script conversion for this type");

    static bool Test(lua_State* state, int index) {
        const ClassInfo& type = Detail::ClassOf<T>(state);
        if (type.holding == Holding::Value) {
            const Detail::Box* box = Detail::ToBoxOf(state, index, type);
            return box && box->type == &type;
        }
        return Detail::IsInstanceOrNil(state, index, type);
    }

    static T& Read(lua_State* state, int index) {
        return *static_cast<T*>(Detail::ReadInstance(state, index, Detail::ClassOf<T>(state)));
    }

    static void Push(lua_State* state, const T& value) {
        if constexpr (std::derived_from<T, Object>) {
            Detail::PushObject(state, const_cast<T*>(&value), typeid(T));
        } else {
            Detail::PushCopy(state, value);
        }
    }
};

template <>
struct Stack<bool> {
    static bool Test(lua_State* state, int index) { return lua_isboolean(state, index); }
    static bool Read(lua_State* state, int index) {
        if (!lua_isboolean(state, index)) Detail::ThrowExpected(state, index, "boolean");
        return lua_toboolean(state, index) != 0;
    }
    static void Push(lua_State* state, bool value) { lua_pushboolean(state, value); }
};

/// Numbers: integers are cut toward zero and held to their range.
template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
struct Stack<T> {
    static bool Test(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
    static T Read(lua_State* state, int index) {
        if (lua_type(state, index) != LUA_TNUMBER) Detail::ThrowExpected(state, index, "number");
        const lua_Number number = lua_tonumber(state, index);
        if constexpr (std::is_integral_v<T>) {
            return ToInt<T>(number);
        } else {
            return static_cast<T>(number);
        }
    }
    static void Push(lua_State* state, T value) { lua_pushnumber(state, static_cast<lua_Number>(value)); }
};

/// Text: a string, or a number as its text. Nil is no text, which is empty here.
template <>
struct Stack<std::string_view> {
    static bool Test(lua_State* state, int index) {
        return lua_type(state, index) == LUA_TSTRING || lua_isnil(state, index);
    }
    static std::string_view Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return {};
        const int type = lua_type(state, index);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            throw ArgumentError("string expected, got {}", TypeNameAt(state, index));
        }
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return {text, length};
    }
    static void Push(lua_State* state, std::string_view text) { lua_pushlstring(state, text.data(), text.size()); }
};

template <>
struct Stack<std::string> {
    static bool Test(lua_State* state, int index) { return Stack<std::string_view>::Test(state, index); }
    static std::string Read(lua_State* state, int index) {
        return std::string(Stack<std::string_view>::Read(state, index));
    }
    static void Push(lua_State* state, const std::string& text) { lua_pushlstring(state, text.data(), text.size()); }
};

/// Bytes: a Lua string of exactly their length. Read, they stay valid while the string is on the stack.
template <>
struct Stack<ByteView> {
    static bool Test(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static ByteView Read(lua_State* state, int index) {
        if (lua_type(state, index) != LUA_TSTRING) Detail::ThrowExpected(state, index, "string");
        return AsBytes(Stack<std::string_view>::Read(state, index));
    }
    static void Push(lua_State* state, ByteView bytes) { Stack<std::string_view>::Push(state, AsText(bytes)); }
};

/// Text that may be none: nil both ways.
template <>
struct Stack<std::optional<std::string>> {
    static bool Test(lua_State* state, int index) { return Stack<std::string_view>::Test(state, index); }
    static std::optional<std::string> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return std::nullopt;
        return Stack<std::string>::Read(state, index);
    }
    static void Push(lua_State* state, const std::optional<std::string>& text) {
        if (text) {
            Stack<std::string>::Push(state, *text);
        } else {
            lua_pushnil(state);
        }
    }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* state, const char* text) {
        if (text) {
            lua_pushstring(state, text);
        } else {
            lua_pushnil(state);
        }
    }
};

/// An engine object by reference; nil is none, and a destroyed object arrives in scripts as nil.
template <class T>
struct Stack<Ref<T>> {
    static bool Test(lua_State* state, int index) {
        return Detail::IsInstanceOrNil(state, index, Detail::ClassOf<T>(state));
    }
    static Ref<T> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        return Ref<T>(&Stack<T>::Read(state, index));
    }
    static void Push(lua_State* state, const Ref<T>& object) { Detail::PushObject(state, object.Get(), typeid(T)); }
};

template <class T>
    requires std::derived_from<T, Object>
struct Stack<T*> {
    static bool Test(lua_State* state, int index) { return Stack<Ref<T>>::Test(state, index); }
    static T* Read(lua_State* state, int index) { return Stack<Ref<T>>::Read(state, index).Get(); }
    static void Push(lua_State* state, T* object) { Detail::PushObject(state, object, typeid(T)); }
};

/// Another class instance, shared with native code.
template <class T>
struct Stack<std::shared_ptr<T>> {
    static bool Test(lua_State* state, int index) {
        return Detail::IsInstanceOrNil(state, index, Detail::ClassOf<T>(state));
    }
    static std::shared_ptr<T> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        T* instance = &Stack<T>::Read(state, index);
        return std::shared_ptr<T>(Detail::ToBox(state, index)->owner, instance);
    }
    static void Push(lua_State* state, const std::shared_ptr<T>& instance) {
        if constexpr (std::is_polymorphic_v<T>) {
            // The class of the object itself, if it is bound, so that its own members are reachable.
            if (instance) {
                const std::type_index own = typeid(*instance);
                if (LuaState::Of(state).FindClass(own)) {
                    Detail::PushShared(state, instance, dynamic_cast<void*>(instance.get()), own);
                    return;
                }
            }
        }
        Detail::PushShared(state, instance, instance.get(), typeid(T));
    }
};

/// Any value, carried unchanged: engine objects become `Ref<Object>`, what native code cannot read is held.
template <>
struct Stack<Value> {
    static bool Test(lua_State*, int) { return true; }
    static Value Read(lua_State* state, int index);
    static void Push(lua_State* state, const Value& value);
};

template <>
struct Stack<ScriptFunction> {
    static bool Test(lua_State* state, int index) { return lua_isfunction(state, index) || lua_isnil(state, index); }
    static ScriptFunction Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return {};
        return ScriptFunction(state, index);
    }
    static void Push(lua_State* state, const ScriptFunction& function) {
        if (function) {
            function.Push(state);
        } else {
            lua_pushnil(state);
        }
    }
};

template <>
struct Stack<ScriptTable> {
    static bool Test(lua_State* state, int index) { return lua_istable(state, index) || lua_isnil(state, index); }
    static ScriptTable Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return {};
        return ScriptTable(state, index);
    }
    static void Push(lua_State* state, const ScriptTable& table) {
        if (table) {
            table.Push(state);
        } else {
            lua_pushnil(state);
        }
    }
};

/// An out-parameter of a bound function: it counts as an argument whose value is not read, and its value is pushed
/// after the result. The function takes it as `Out<T>&`.
template <class T>
struct Out {
    T value{};
};

/// The type that a parameter is read as, before it binds to the parameter.
template <class Parameter>
using Plain = std::remove_cvref_t<Parameter>;

/// Pushes any number of values.
template <class... T>
void PushAll([[maybe_unused]] lua_State* state, const T&... values) {
    (Stack<Plain<T>>::Push(state, values), ...);
}

} // namespace Engine::Script
