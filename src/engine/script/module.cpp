/*
 * Builds the tree of module tables and places classes, libraries and preloaded types in it. A
 * Module is only a state and a dotted path; Push walks that path from the globals and creates
 * missing tables on the way. NewClass records the class in the LuaState, makes its tables and
 * stores the result under its name. Preload only notes an opener, which IndexModule runs when a
 * script first reads the missing name.
 */
#include "engine/script/module.h"

#include "engine/base/text.h"

namespace Engine::Script {

namespace Detail {

void* ReadVariableInstance(lua_State* state, const ClassInfo& type, const std::string& name) {
    const Box* box = ToBox(state, 1);
    // Nil and a box without an instance give the same error, which names the variable; other wrong
    // values are left to ReadInstance.
    if (lua_isnil(state, 1) || (box && !box->Instance())) {
        throw NullReferenceError("attempt to index {} on a nil value", name);
    }
    return ReadInstance(state, 1, type);
}

// Takes the value on top and stores it in the table just below, which stays on the stack. Raw
// access keeps metamethods from running.
void SetRaw(lua_State* state, std::string_view name) {
    lua_pushlstring(state, name.data(), name.size());
    lua_insert(state, -2);
    lua_rawset(state, -3);
}

// Takes the value on top of the stack; the referenced table is pushed only for the store.
void SetInTable(lua_State* state, int table, std::string_view name) {
    PushReference(state, table);
    lua_insert(state, -2);
    SetRaw(state, name);
    lua_pop(state, 1);
}

void SetMember(lua_State* state, const ClassInfo& type, std::string_view name) {
    if (name.starts_with("__")) {
        // Lua looks for metamethods in the metatable, so "__call" goes there as well as into the
        // members. SetInTable consumes its value, hence the copy.
        lua_pushvalue(state, -1);
        SetInTable(state, type.metatable, name);
    }
    SetInTable(state, type.members, name);
}

namespace {

// Reads of a module table that find nothing: a type that is bound on first use.
int IndexModule(lua_State* state) {
    return Guarded(state, [state] {
        // Number keys would pass lua_isstring, so the exact type is tested; such reads give nil.
        if (lua_type(state, 2) != LUA_TSTRING) return 0;
        std::string fullName = lua_tostring(state, lua_upvalueindex(1));
        // In module "Game.UI", reading "Button" asks for the preload "Game.UI.Button".
        fullName += "." + std::string(lua_tostring(state, 2));
        if (!LuaState::Of(state).RunPreload(fullName)) return 0;
        lua_pushvalue(state, 2);
        // The opener has stored the type in the module table by now; a raw read cannot enter this
        // handler again.
        lua_rawget(state, 1);
        return 1;
    });
}

} // namespace
} // namespace Detail

std::string Module::FullName(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

void Module::Push() const {
    lua_pushvalue(state_, LUA_GLOBALSINDEX);
    if (path_.empty()) return;
    for (const std::string_view part : Split(path_, '.')) {
        lua_pushlstring(state_, part.data(), part.size());
        lua_rawget(state_, -2);
        // Anything that is not a table, nil included, is replaced by a new table under that name.
        if (!lua_istable(state_, -1)) {
            lua_pop(state_, 1);
            lua_newtable(state_);
            lua_pushlstring(state_, part.data(), part.size());
            lua_pushvalue(state_, -2);
            lua_rawset(state_, -4);
        }
        // Drops the parent, so the walk leaves just one table on the stack whatever the depth.
        lua_remove(state_, -2);
    }
}

Module Module::Sub(std::string_view name) const {
    Module sub(state_, FullName(name));
    // Pushed only to create the tables along the path.
    sub.Push();
    lua_pop(state_, 1);
    return sub;
}

ClassBuilder<void> Module::Library(std::string_view name) const {
    return ClassBuilder<void>(state_, NewClass(name, typeid(void), Holding::Shared));
}

const Module& Module::Preload(std::string_view name, std::type_index type, lua_CFunction opener) const {
    LuaState::Of(state_).AddPreload(type, FullName(name), opener);
    Push();
    // The first preload in a module installs the handler, and later ones reuse it. Without a
    // metatable nothing is pushed, so only the other branch pops.
    if (!lua_getmetatable(state_, -1)) {
        lua_newtable(state_);
        lua_pushlstring(state_, path_.data(), path_.size());
        lua_pushcclosure(state_, Detail::IndexModule, 1);
        lua_setfield(state_, -2, "__index");
        lua_setmetatable(state_, -2);
    } else {
        lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
    return *this;
}

ClassInfo& Module::NewClass(std::string_view name, std::type_index type, Holding holding) const {
    LuaState& owner = LuaState::Of(state_);
    auto made = std::make_unique<ClassInfo>();
    made->state = &owner;
    made->name = name;
    made->fullName = FullName(name);
    made->type = type;
    made->holding = holding;
    // The void type marks a library: it has no native type to be found by and no instances, so it
    // also skips the shared "__tostring" and "__eq".
    ClassInfo& info = type == typeid(void) ? owner.AddLibrary(std::move(made)) : owner.AddClass(type, std::move(made));
    Detail::CreateClassTables(state_, info);
    if (type != typeid(void)) {
        Detail::PushReference(state_, owner.shared.text);
        Detail::SetRaw(state_, "__tostring");
        if (holding == Holding::Object) {
            Detail::PushReference(state_, owner.shared.equals);
            Detail::SetRaw(state_, "__eq");
        }
    }
    Push();
    // Puts the module below the class's table, the order SetRaw expects.
    lua_insert(state_, -2);
    Detail::SetRaw(state_, name);
    lua_pop(state_, 1);
    return info;
}

} // namespace Engine::Script
