#pragma once

#include "engine/script/stack.h"
#include "network/lua/byte_buffer.h"

#include <exception>
#include <optional>

// Script conversions of the values that only the script API hands over: errors that ended something, and received
// bodies. Include this before anything that reads or pushes them.

namespace Engine::Script {

/// An error as an object of `Std.Exception`, whose `Message` is its text; nil for none.
template <>
struct Stack<std::exception_ptr> {
    static bool Test(lua_State* state, int index) {
        if (lua_isnil(state, index)) return true;
        const Detail::Box* box = Detail::ToBoxOf(state, index, Detail::ClassOf<std::exception_ptr>(state));
        return box && box->type == &Detail::ClassOf<std::exception_ptr>(state);
    }
    static std::exception_ptr Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        if (!Test(state, index)) Detail::ThrowExpected(state, index, "Std.Exception");
        return *static_cast<const std::exception_ptr*>(Detail::ToBox(state, index)->pointer);
    }
    static void Push(lua_State* state, const std::exception_ptr& error) {
        if (!error) {
            lua_pushnil(state);
            return;
        }
        Detail::PushValue(state, Detail::ClassOf<std::exception_ptr>(state), error);
    }
};

/// A received body as a string of exactly its length; a string given back becomes a body of its bytes.
template <>
struct Stack<Tarn::Framework::Network::Lua::ByteBuffer> {
    using ByteBuffer = Tarn::Framework::Network::Lua::ByteBuffer;

    static bool Test(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static ByteBuffer Read(lua_State* state, int index) {
        const std::string_view text = Stack<std::string_view>::Read(state, index);
        ByteBuffer buffer;
        buffer.array.assign(text.begin(), text.end());
        buffer.length = static_cast<int>(text.size());
        return buffer;
    }
    static void Push(lua_State* state, const ByteBuffer& buffer) {
        Stack<std::string_view>::Push(state, buffer.Text());
    }
};

} // namespace Engine::Script

namespace Engine::Script {

/// A value that may be none: nil both ways.
template <class T>
struct Stack<std::optional<T>> {
    static bool Test(lua_State* state, int index) { return lua_isnil(state, index) || Stack<T>::Test(state, index); }
    static std::optional<T> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return std::nullopt;
        return Stack<T>::Read(state, index);
    }
    static void Push(lua_State* state, const std::optional<T>& value) {
        if (value) {
            Stack<T>::Push(state, *value);
        } else {
            lua_pushnil(state);
        }
    }
};

} // namespace Engine::Script
