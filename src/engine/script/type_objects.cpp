/*
 * Lets scripts pass an engine `Type` around as a small boxed value. `typeof` turns a class table
 * or a registered name into such a value, and `Stack<const Type*>` unwraps it for native code.
 * Both rely on TypeClass, which looks for the hidden class in the state and binds it when it is
 * not there yet.
 */
#include "engine/script/type_objects.h"

#include "engine/script/forwarders.h"

namespace Engine::Script {
namespace {

// Holds a borrowed pointer. Two boxes made for one type are equal, because `__eq` compares the
// pointers.
struct TypeObject {
    const Type* type;
};

const ClassInfo& TypeClass(lua_State* state) {
    if (const ClassInfo* known = LuaState::Of(state).FindClass(typeid(TypeObject))) return *known;
    ClassInfo& info = Detail::NewHiddenValueClass<TypeObject>(state, "Type");
    ClassBuilder<TypeObject>(state, info)
        .Property("Name", [](const TypeObject& object) { return object.type->Name(); })
        .Method("__tostring", [](const TypeObject& object) { return object.type->Name(); })
        .Method("__eq", [](const TypeObject& a, const TypeObject& b) { return a.type == b.type; });
    return info;
}

// Reads argument 1. `lua_type` does not count a number as a string, so `typeof(5)` fails with
// "class expected" and is not looked up as a name.
const Type* TypeOfValue(lua_State* state) {
    if (lua_type(state, 1) == LUA_TSTRING) {
        const std::string name = Stack<std::string>::Read(state, 1);
        if (const Type* type = Type::Find(name)) return type;
        throw ArgumentError("no engine type is named {}", name);
    }
    if (!lua_istable(state, 1)) Detail::ThrowExpected(state, 1, "class");
    // Class tables are known by their address, so a script's copy of one is not accepted.
    const ClassInfo* info = LuaState::Of(state).ClassOfTable(lua_topointer(state, 1));
    if (!info || !info->engineType)
        throw ArgumentError("{} is no class of engine objects", info ? info->fullName : "the table");
    return info->engineType;
}

} // namespace

bool Stack<const Type*>::Test(lua_State* state, int index) {
    if (lua_isnil(state, index)) return true;
    const ClassInfo& type = TypeClass(state);
    const Detail::Box* box = Detail::ToBoxOf(state, index, type);
    return box && box->type == &type;
}

const Type* Stack<const Type*>::Read(lua_State* state, int index) {
    if (lua_isnil(state, index)) return nullptr;
    // Has to come before the cast: `ToBox` is not told which class to expect, and the cast checks
    // nothing.
    if (!Test(state, index)) Detail::ThrowExpected(state, index, "Type");
    return static_cast<const TypeObject*>(Detail::ToBox(state, index)->pointer)->type;
}

void Stack<const Type*>::Push(lua_State* state, const Type* type) {
    if (!type) {
        lua_pushnil(state);
        return;
    }
    Detail::PushValue(state, TypeClass(state), TypeObject{type});
}

void BindTypeObjects(const Module& module) {
    TypeClass(module.State());
    // The module's table stays on the stack beneath the function while the field is set, and is
    // popped at the end.
    module.Push();
    lua_pushcfunction(module.State(), [](lua_State* state) {
        return Guarded(state, [state] {
            if (lua_gettop(state) != 1) Detail::ThrowCount(state);
            Stack<const Type*>::Push(state, TypeOfValue(state));
            return 1;
        });
    });
    Detail::SetRaw(module.State(), "typeof");
    lua_pop(module.State(), 1);
}

} // namespace Engine::Script
