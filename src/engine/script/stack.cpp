/*
 * Converts between script values and `Value`, choosing by the Lua type on reading and by the held
 * alternative on pushing. What has no native form travels as a ScriptReference and is pushed back
 * as the same script value.
 */
#include "engine/script/stack.h"

namespace Engine::Script {

void Detail::ThrowExpected(lua_State* state, int index, std::string_view expected) {
    throw ArgumentError("{} expected, got {}", expected, TypeNameAt(state, index));
}

Value Stack<Value>::Read(lua_State* state, int index) {
    switch (lua_type(state, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER:
        return static_cast<double>(lua_tonumber(state, index));
    case LUA_TSTRING:
        return std::string(Stack<std::string_view>::Read(state, index));
    default:
        // A box with another holding fails this test and is held by reference below, like a table
        // or a function.
        if (const Detail::Box* box = Detail::ToBox(state, index); box && box->type->holding == Holding::Object) {
            return box->object;
        }
        return std::make_shared<ScriptReference>(state, index);
    }
}

void Stack<Value>::Push(lua_State* state, const Value& value) {
    std::visit(
        [state](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::same_as<Held, std::monostate>) {
                lua_pushnil(state);
            } else if constexpr (std::same_as<Held, std::shared_ptr<OpaqueValue>>) {
                // The cast gives null for an empty pointer as well as for another opaque class, so
                // both throw.
                const auto* reference = dynamic_cast<const ScriptReference*>(held.get());
                if (!reference) throw InvalidCastError("A native value cannot be given to a script.");
                reference->Push(state);
            } else {
                Stack<Held>::Push(state, held);
            }
        },
        value);
}

} // namespace Engine::Script
