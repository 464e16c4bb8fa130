#pragma once

#include "engine/base/type.h"
#include "engine/script/module.h"

// Type objects: what a script passes where native code asks for the type of an engine object, such as the type of an
// asset to load. `typeof(Engine.Sprite)` gives the type object of a bound class of engine objects, and
// `typeof("Sprite")` that of a registered engine type by its name.

namespace Engine::Script {

template <>
struct Stack<const Type*> {
    static bool Test(lua_State* state, int index);
    /// Nil is no type.
    static const Type* Read(lua_State* state, int index);
    static void Push(lua_State* state, const Type* type);
};

/// Puts the function `typeof` into a module, and binds the class of type objects.
void BindTypeObjects(const Module& module);

} // namespace Engine::Script
