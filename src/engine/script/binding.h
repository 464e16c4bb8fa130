#pragma once

// The Lua binding layer: what a binding file includes.
//
// A `LuaState` is the interpreter. Its `Globals()` is the root of the module tree; `Sub` enters a module, and the
// builders put classes, static libraries, enums, lists and callback constructors into it, one line per member:
//
//     const Module game = lua.Globals().Sub("pell").Sub("ruk");
//     game.Class<Comb, SceneComponent>("Comb")
//         .Method("ChangeColor", &Comb::ChangeColor)
//         .Field("combType", &Comb::combType)
//         .Property("Hp", &Comb::Hp, &Comb::SetHp)
//         .Event("OnHit", &Comb::OnHit);
//     BindEnum<CombType>(game, "CombType");
//     BindList<int>(lua.Globals().Sub("Std"), "List_int");
//     AddCallbackConstructor<void(int)>(lua.Globals().Sub("Std"), "Action_int");
//
// Every bound function reads its arguments with the conversions of `Stack<T>`, which throw on a value of the wrong
// kind, and runs under the trampoline, which turns any exception into a script error only after every native frame
// has been left. Native code calls scripts only in protected mode: `Call`, callbacks made from script functions
// (`Delegate`s of registered signatures), and `ProtectedCall`, each of which throws `ScriptError`.

#include "engine/script/calls.h"
#include "engine/script/collections.h"
#include "engine/script/enums.h"
#include "engine/script/events.h"
#include "engine/script/forwarders.h"
#include "engine/script/lua_state.h"
#include "engine/script/module.h"
#include "engine/script/stack.h"
#include "engine/script/type_objects.h"
