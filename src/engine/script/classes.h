#pragma once

#include "engine/base/object.h"
#include "engine/base/type.h"
#include "engine/script/lua_state.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <typeindex>

// How native instances live in scripts: each bound class has a metatable, each instance a box (a full userdata) that
// holds it. An engine object is held by `Ref` and is the same Lua value for as long as a script keeps it; another class
// instance is shared with native code; a value type is copied into its box.

namespace Engine::Script {

enum class Holding {
    Object, ///< An engine object, by `Ref`: nil once destroyed.
    Shared, ///< Another class instance, by `std::shared_ptr`.
    Value,  ///< A copy inside the box.
};

/// A bound class. Made by the module builder, owned by its state, never moved.
struct ClassInfo {
    LuaState* state = nullptr;
    std::string name;
    std::string fullName; ///< With the module path, dots between: "pell.ruk.Comb".
    std::type_index type = typeid(void);
    Holding holding = Holding::Shared;
    std::optional<std::type_index> baseType;
    void* (*toBase)(void*) = nullptr;       ///< This class's instance pointer as its base's.
    void* (*fromObject)(Object*) = nullptr; ///< For `Holding::Object`.
    void (*destroyValue)(void*) = nullptr;  ///< For `Holding::Value`.
    const Type* engineType = nullptr;       ///< For engine objects: what the engine knows of the class.

    // Registry references of the class's tables: its functions (the class table itself), instance variables, and
    // the metatable of its instances.
    int members = LUA_NOREF;
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int staticGetters = LUA_NOREF;
    int staticSetters = LUA_NOREF;
    int metatable = LUA_NOREF;
    const void* metatablePointer = nullptr;

    /// `list[i]` and `list[i] = v` for numeric keys, when the class has them.
    lua_CFunction indexGet = nullptr;
    lua_CFunction indexSet = nullptr;

    /// The base class, once it is bound; a base may be bound after its derived class.
    const ClassInfo* Base() const noexcept;
    bool IsA(const ClassInfo& other) const noexcept;

private:
    mutable const ClassInfo* base_ = nullptr;
};

namespace Detail {

/// What a userdata of the binding layer holds. Its type is null once it is collected.
struct Box {
    const ClassInfo* type;
    void* pointer = nullptr; ///< The instance as `type`'s class, but for engine objects.
    Ref<Object> object;
    std::shared_ptr<void> owner;

    /// The instance as `type`'s class; null for an engine object that is gone.
    void* Instance() const {
        if (type->holding != Holding::Object) return pointer;
        Object* target = object.Get();
        return target ? type->fromObject(target) : nullptr;
    }
};

/// Sets up the tables that every state needs. The state's constructor calls it.
void InitClasses(lua_State* state);

/// Makes the tables and the metatable of a new class. The class table is left on the stack.
void CreateClassTables(lua_State* state, ClassInfo& info);

/// The class of a native type; throws `InvalidOperationError` for one that is not bound. Cached per state.
const ClassInfo& ClassOf(lua_State* state, const std::type_info& type);

template <class T>
const ClassInfo& ClassOf(lua_State* state) {
    struct Cache {
        unsigned serial = 0;
        const ClassInfo* info = nullptr;
    };
    static Cache cache;
    LuaState& owner = LuaState::Of(state);
    if (cache.serial != owner.Serial()) cache = {owner.Serial(), &ClassOf(state, typeid(T))};
    return *cache.info;
}

/// The box at a position if it is one of the binding layer's, else null.
Box* ToBox(lua_State* state, int index) noexcept;

/// The box at a position if its class is exactly `type`; cheaper than `ToBox`.
inline Box* ToBoxOf(lua_State* state, int index, const ClassInfo& type) noexcept {
    void* block = lua_touserdata(state, index);
    if (!block || lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index)) return nullptr;
    const bool same = lua_topointer(state, -1) == type.metatablePointer;
    lua_pop(state, 1);
    if (!same) return ToBox(state, index);
    Box* box = static_cast<Box*>(block);
    return box->type ? box : nullptr;
}

/// The instance at a position as a `type`. Throws `ArgumentError` for a value that is no instance of it,
/// `NullReferenceError` for nil or a destroyed object.
void* ReadInstance(lua_State* state, int index, const ClassInfo& type);

/// Whether the value at a position is an instance of `type`, or nil.
bool IsInstanceOrNil(lua_State* state, int index, const ClassInfo& type) noexcept;

/// Pushes an engine object as the same Lua value as before; nil for none or a destroyed one. `staticType` is the type
/// the caller knows it by, used when the object's own class is not bound.
void PushObject(lua_State* state, Object* object, std::type_index staticType);

/// Pushes a shared instance as the same Lua value as before; nil for none.
void PushShared(lua_State* state, std::shared_ptr<void> owner, void* pointer, std::type_index type);

/// Pushes the value of a registry reference.
inline void PushReference(lua_State* state, int reference) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
}

/// Pushes a copy of a value in a box of its `Holding::Value` class.
template <class T>
void PushValue(lua_State* state, const ClassInfo& type, T value) {
    static_assert(alignof(T) <= alignof(double), "the interpreter aligns userdata as a double");
    constexpr std::size_t offset = (sizeof(Box) + alignof(T) - 1) / alignof(T) * alignof(T);
    void* block = lua_newuserdata(state, offset + sizeof(T));
    Box* box = new (block) Box{&type};
    box->pointer = new (static_cast<char*>(block) + offset) T(std::move(value));
    PushReference(state, type.metatable);
    lua_setmetatable(state, -2);
}

} // namespace Detail
} // namespace Engine::Script
