/*
 * Builds the Lua tables behind each bound class and moves native instances across the border as
 * userdata holding a `Box`. `InitClasses` must run first, since it makes the shared functions and
 * the identity cache that the rest takes from the registry. `CreateClassTables` then gives a class
 * its metatable and class table, whose handlers search the class and its bases at run time.
 * `PushObject` and `PushShared` wrap instances, reusing a wrapper that is still alive, while
 * `ToBox` and `ReadInstance` check and unwrap them.
 */
#include "engine/script/classes.h"

#include "engine/base/log.h"
#include "engine/base/names.h"
#include "engine/script/trampoline.h"

#include <cstring>

namespace Engine::Script {

// The base is looked up on first need and then kept. A base that is not bound yet gives null and
// is searched for again next time, so a derived class may be bound before its base.
const ClassInfo* ClassInfo::Base() const noexcept {
    if (!base_ && baseType) base_ = state->FindClass(*baseType);
    return base_;
}

bool ClassInfo::IsA(const ClassInfo& other) const noexcept {
    for (const ClassInfo* type = this; type; type = type->Base()) {
        // Compares addresses, so a class counts as its own kind.
        if (type == &other) return true;
    }
    return false;
}

namespace Detail {
namespace {

/// What a script sees of an object whose class, and whose bases, are not bound.
struct AnyObject : Object {};
// The counterpart for shared instances, which `PushShared` falls back to.
struct AnyInstance {};

const char* KeyText(lua_State* state, int index) {
    // `lua_tostring` would change a number key in place, so a key that is no string is described
    // by its type name.
    return lua_type(state, index) == LUA_TSTRING ? lua_tostring(state, index) : luaL_typename(state, index);
}

// Looks a key up in one registry-held table of each class from `type` up its bases. Leaves the value, or nil.
bool FindInChain(lua_State* state, const ClassInfo* type, int ClassInfo::*table, int key) {
    // `key` has to be an absolute position, because the table pushed in each round would shift a
    // relative one.
    for (; type; type = type->Base()) {
        PushReference(state, type->*table);
        lua_pushvalue(state, key);
        lua_rawget(state, -2);
        // Takes the table from under the value, so each round leaves a single slot, to be returned
        // or popped.
        lua_remove(state, -2);
        if (!lua_isnil(state, -1)) return true;
        lua_pop(state, 1);
    }
    lua_pushnil(state);
    return false;
}

const ClassInfo& ClassAt(lua_State* state, int upvalue) {
    return *static_cast<const ClassInfo*>(lua_touserdata(state, lua_upvalueindex(upvalue)));
}

// Instance reads: upvalues are the class table, the getters and the class. Methods come first, without a call.
int IndexInstance(lua_State* state) {
    // Tests the actual type, so the string "1" is looked up as a name. A number also goes on to
    // the name lookup if the class has no indexer.
    if (lua_type(state, 2) == LUA_TNUMBER) {
        const ClassInfo& type = ClassAt(state, 3);
        if (type.indexGet) return type.indexGet(state);
    }
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    if (!lua_isnil(state, -1)) return 1;
    lua_pop(state, 1);
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(2));
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        // The class's own tables have been tried, so the search starts at the base. It goes
        // through the methods of all bases before any of their getters.
        const ClassInfo* base = ClassAt(state, 3).Base();
        if (FindInChain(state, base, &ClassInfo::members, 2)) return 1;
        lua_pop(state, 1);
        // If nothing matches, the nil left by the search is the result: reading an unknown member
        // gives nil, while writing one raises an error.
        if (!FindInChain(state, base, &ClassInfo::getters, 2)) return 1;
    }
    // The getter lies on top; it is called with the instance as its only argument.
    lua_pushvalue(state, 1);
    lua_call(state, 1, 1);
    return 1;
}

int RaiseNoSetter(lua_State* state, const ClassInfo& type, int ClassInfo::*getters) {
    // Finding a getter for the name means the member exists but cannot be written, which decides
    // between the two messages.
    if (FindInChain(state, &type, getters, 2)) {
        lua_pushfstring(state, "the member '%s' of %s is read-only", KeyText(state, 2), type.fullName.c_str());
    } else {
        lua_pushfstring(state, "%s has no member '%s'", type.fullName.c_str(), KeyText(state, 2));
    }
    return lua_error(state);
}

// Instance writes: upvalue 1 is the class.
int NewIndexInstance(lua_State* state) {
    const ClassInfo& type = ClassAt(state, 1);
    if (lua_type(state, 2) == LUA_TNUMBER && type.indexSet) return type.indexSet(state);
    if (!FindInChain(state, &type, &ClassInfo::setters, 2)) return RaiseNoSetter(state, type, &ClassInfo::getters);
    // The setter receives the instance and the new value; the key at position 2 is left out.
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
}

// Reads of the class table that its own fields do not answer: static variables, then inherited functions.
int IndexClass(lua_State* state) {
    const ClassInfo& type = ClassAt(state, 1);
    if (FindInChain(state, &type, &ClassInfo::staticGetters, 2)) {
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return 1;
    }
    lua_pop(state, 1);
    // Lua calls this handler only after a raw lookup in the class table has failed, so the class's
    // own functions need no second search.
    FindInChain(state, type.Base(), &ClassInfo::members, 2);
    return 1;
}

int NewIndexClass(lua_State* state) {
    // Lua calls `__newindex` only for keys absent from the class table, so assigning to a field
    // already stored there does not come here.
    const ClassInfo& type = ClassAt(state, 1);
    if (!FindInChain(state, &type, &ClassInfo::staticSetters, 2)) {
        return RaiseNoSetter(state, type, &ClassInfo::staticGetters);
    }
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
}

// Leaves a valid, empty box behind, so that a second call (a script may reach "__gc" through the debug library)
// finds nothing to free.
int Collect(lua_State* state) {
    Box* box = ToBox(state, 1);
    if (!box) return 0;
    // Only a value box destroys its instance directly; the others let go through `object` and
    // `owner`. This needs `type`, so it comes before the fields are cleared.
    if (box->type->holding == Holding::Value && box->pointer) box->type->destroyValue(box->pointer);
    box->type = nullptr;
    box->pointer = nullptr;
    box->object = nullptr;
    box->owner.reset();
    return 0;
}

// The upvalues of wrap functions; no script reaches them.
int CollectHeld(lua_State* state) {
    void* block = lua_touserdata(state, 1);
    void (*destroy)(void*) = nullptr;
    // The block begins with the pointer to its own destroy function, which is then given the whole
    // block.
    std::memcpy(&destroy, block, sizeof(destroy));
    destroy(block);
    return 0;
}

int Text(lua_State* state) {
    const Box* box = ToBox(state, 1);
    if (!box) {
        lua_pushstring(state, luaL_typename(state, 1));
        return 1;
    }
    std::string text;
    if (box->type->holding != Holding::Object) {
        text = box->type->fullName;
    } else if (const Object* object = box->object.Get()) {
        // An object named "Hero" of the class "Comb" reads "Hero (Comb)".
        text = object->Name() + " (" + box->type->fullName + ")";
    } else {
        text = "null";
    }
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

// The engine's object equality: a destroyed object equals nil.
int Equals(lua_State* state) {
    if (lua_gettop(state) != 2) {
        throw ArgumentError("no overload for method takes '{}' arguments", lua_gettop(state));
    }
    // Reduces each operand to one address. Nil and a box whose object is gone both give null,
    // which is what makes them equal.
    const auto identity = [state](int index) -> const void* {
        if (const Box* box = ToBox(state, index)) {
            return box->type->holding == Holding::Object ? box->object.Get() : box->pointer;
        }
        return lua_isnil(state, index) ? nullptr : lua_topointer(state, index);
    };
    lua_pushboolean(state, identity(1) == identity(2));
    return 1;
}

int NewReference(lua_State* state) {
    // `luaL_ref` also pops the value, so callers that still need it push a copy first.
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

void MakeRootClass(lua_State* state, const std::type_info& id, Holding holding) {
    LuaState& owner = LuaState::Of(state);
    auto info = std::make_unique<ClassInfo>();
    info->state = &owner;
    info->name = info->fullName = "object";
    info->type = id;
    info->holding = holding;
    if (holding == Holding::Object) info->fromObject = [](Object* object) -> void* { return object; };
    ClassInfo& added = owner.AddClass(id, std::move(info));
    CreateClassTables(state, added);
    // `CreateClassTables` leaves the class table on the stack, and nothing here needs it.
    lua_pop(state, 1);
}

const ClassInfo& ClassForObject(lua_State* state, const Object& object, std::type_index staticType) {
    LuaState& owner = LuaState::Of(state);
    const std::type_index type = typeid(object);
    if (const ClassInfo* own = owner.FindClass(type)) return *own;
    if (owner.RunPreload(type)) {
        if (const ClassInfo* own = owner.FindClass(type)) return *own;
    }
    const ClassInfo* known = owner.FindClass(staticType);
    if (!known || known->holding != Holding::Object) known = owner.FindClass(typeid(Object));
    if (!known) known = owner.FindClass(typeid(AnyObject));
    if (owner.FirstWarning(type)) {
        Log::Warning("Type {} not wrap to lua, push as {}, the warning is only raised once",
                     FullTypeName(typeid(object)), known->fullName);
    }
    return *known;
}

} // namespace

void InitClasses(lua_State* state) {
    LuaState& owner = LuaState::Of(state);
    lua_newtable(state);
    lua_newtable(state);
    lua_pushliteral(state, "v");
    // Weak values let a wrapper be collected while its entry is still in the cache; strong ones
    // would keep every wrapped object alive until the state closes.
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    owner.shared.identities = NewReference(state);
    lua_pushcfunction(state, Trampoline<Equals>);
    // All object classes share this one function. Lua 5.1 uses `__eq` only when both operands
    // supply the same one, so wrappers of different classes can still be compared.
    owner.shared.equals = NewReference(state);
    lua_pushcfunction(state, Collect);
    owner.shared.collect = NewReference(state);
    lua_pushcfunction(state, Trampoline<Text>);
    owner.shared.text = NewReference(state);
    lua_newtable(state);
    lua_pushcfunction(state, CollectHeld);
    lua_setfield(state, -2, "__gc");
    owner.shared.held = NewReference(state);
    // The root classes come last, because `CreateClassTables` reads the shared references stored
    // above.
    MakeRootClass(state, typeid(AnyObject), Holding::Object);
    MakeRootClass(state, typeid(AnyInstance), Holding::Shared);
}

// Leaves the class table on the stack for the caller. The closures store the address of `info`, so
// it must stay where it is for as long as scripts can reach the tables.
void CreateClassTables(lua_State* state, ClassInfo& info) {
    const LuaState& owner = *info.state;
    for (int* table : {&info.getters, &info.setters, &info.staticGetters, &info.staticSetters}) {
        lua_newtable(state);
        *table = NewReference(state);
    }

    lua_newtable(state); // the instances' metatable
    // Scripts see the class name, not the metatable, so that none can call "__gc" or swap its functions.
    lua_pushlstring(state, info.fullName.data(), info.fullName.size());
    lua_setfield(state, -2, "__metatable");
    PushReference(state, owner.shared.collect);
    lua_setfield(state, -2, "__gc");
    PushReference(state, owner.shared.text);
    lua_setfield(state, -2, "__tostring");
    if (info.holding == Holding::Object) {
        PushReference(state, owner.shared.equals);
        lua_setfield(state, -2, "__eq");
    }
    lua_newtable(state); // the class table
    // Lets a class be found from its table's address, as the API walk does.
    info.state->AddClassTable(lua_topointer(state, -1), info);
    lua_pushvalue(state, -1);
    info.members = NewReference(state);
    // The order of the upvalues is fixed by `IndexInstance`: class table, getters, class.
    lua_pushvalue(state, -1);
    PushReference(state, info.getters);
    lua_pushlightuserdata(state, &info);
    lua_pushcclosure(state, IndexInstance, 3);
    lua_setfield(state, -3, "__index");
    lua_pushlightuserdata(state, &info);
    lua_pushcclosure(state, NewIndexInstance, 1);
    lua_setfield(state, -3, "__newindex");

    lua_newtable(state); // the class table's metatable
    lua_pushlightuserdata(state, &info);
    lua_pushcclosure(state, IndexClass, 1);
    lua_setfield(state, -2, "__index");
    lua_pushlightuserdata(state, &info);
    lua_pushcclosure(state, NewIndexClass, 1);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, -2);

    // Swaps the two tables, so that the metatable is on top to be referenced and popped while the
    // class table remains.
    lua_insert(state, -2);
    info.metatablePointer = lua_topointer(state, -1);
    info.metatable = NewReference(state);
    // From here on `ToBox` recognises userdata carrying this metatable as a box.
    info.state->AddMetatable(info.metatablePointer, info);
}

const ClassInfo& ClassOf(lua_State* state, const std::type_info& type) {
    LuaState& owner = LuaState::Of(state);
    if (const ClassInfo* info = owner.FindClass(type)) return *info;
    // A type may be waiting for its first use; running its preload can bind it, hence the second
    // lookup.
    if (owner.RunPreload(type)) {
        if (const ClassInfo* info = owner.FindClass(type)) return *info;
    }
    throw InvalidOperationError("The type {} is not bound.", FullTypeName(type));
}

Box* ToBox(lua_State* state, int index) noexcept {
    void* block = lua_touserdata(state, index);
    // `lua_touserdata` also accepts light userdata, which has no box behind it, so the exact type
    // is checked too.
    if (!block || lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index)) return nullptr;
    const ClassInfo* type = LuaState::Of(state).ClassOfMetatable(lua_topointer(state, -1));
    lua_pop(state, 1);
    Box* box = type ? static_cast<Box*>(block) : nullptr;
    // A box that `Collect` has emptied has no type and is treated as no box.
    return box && box->type ? box : nullptr;
}

void* ReadInstance(lua_State* state, int index, const ClassInfo& type) {
    const Box* box = ToBoxOf(state, index, type);
    if (!box) {
        // Nil and a value of the wrong kind raise different errors, so a script can tell a missing
        // object from a mistaken argument.
        if (lua_isnil(state, index)) throw NullReferenceError("{} expected, got nil", type.fullName);
        throw ArgumentError("{} expected, got {}", type.fullName, TypeNameAt(state, index));
    }
    void* instance = box->Instance();
    if (!instance) throw NullReferenceError("The {} has been destroyed.", box->type->fullName);
    // Climbs one class at a time, because a base may lie at another address within the instance.
    // From C to A by way of B, C's `toBase` gives the B pointer and B's gives the A pointer.
    // Running out of bases means the types are unrelated.
    for (const ClassInfo* from = box->type; from != &type; from = from->Base()) {
        if (!from->Base()) throw InvalidCastError("{} expected, got {}", type.fullName, box->type->fullName);
        instance = from->toBase(instance);
    }
    return instance;
}

bool IsInstanceOrNil(lua_State* state, int index, const ClassInfo& type) noexcept {
    if (lua_isnil(state, index)) return true;
    const Box* box = ToBoxOf(state, index, type);
    return box && box->type->IsA(type);
}

void PushObject(lua_State* state, Object* object, std::type_index staticType) {
    if (!object || object->IsDestroyed()) {
        lua_pushnil(state);
        return;
    }
    LuaState& owner = LuaState::Of(state);
    PushReference(state, owner.shared.identities);
    // One object keeps one userdata while that wrapper lives, so scripts can use it as a table
    // key.
    lua_rawgeti(state, -1, object->InstanceId());
    if (!lua_isnil(state, -1)) {
        lua_remove(state, -2);
        return;
    }
    lua_pop(state, 1);
    const ClassInfo& type = ClassForObject(state, *object, staticType);
    // The box is constructed before the metatable is attached, so `__gc` never meets raw memory.
    Box* box = new (lua_newuserdata(state, sizeof(Box))) Box{&type};
    box->object = Ref<Object>(object);
    PushReference(state, type.metatable);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    // The copy goes into the identity table, which now lies third from the top.
    lua_rawseti(state, -3, object->InstanceId());
    lua_remove(state, -2);
}

void PushShared(lua_State* state, std::shared_ptr<void> owner, void* pointer, std::type_index type) {
    if (!pointer) {
        lua_pushnil(state);
        return;
    }
    LuaState& self = LuaState::Of(state);
    PushReference(state, self.shared.identities);
    // The address is the key as light userdata, which cannot collide with the integer ids that
    // `PushObject` stores in the same table.
    lua_pushlightuserdata(state, pointer);
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1)) {
        lua_remove(state, -2);
        return;
    }
    lua_pop(state, 1);
    const ClassInfo* info = self.FindClass(type);
    // A successful preload may have bound the type, so it is looked up again before falling back.
    if (!info && self.RunPreload(type)) info = self.FindClass(type);
    if (!info) {
        info = self.FindClass(typeid(AnyInstance));
        if (self.FirstWarning(type)) {
            Log::Warning("Type {} not wrap to lua, push as {}, the warning is only raised once", type.name(),
                         info->fullName);
        }
    }
    Box* box = new (lua_newuserdata(state, sizeof(Box))) Box{info, pointer};
    // The box keeps its share of the ownership until `Collect` resets it.
    box->owner = std::move(owner);
    PushReference(state, info->metatable);
    lua_setmetatable(state, -2);
    lua_pushlightuserdata(state, pointer);
    lua_pushvalue(state, -2);
    lua_rawset(state, -4);
    lua_remove(state, -2);
}

} // namespace Detail
} // namespace Engine::Script
