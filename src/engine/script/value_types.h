#pragma once

#include "engine/script/module.h"

namespace Engine::Script {

/// Binds the engine's value types in a module (the engine's): `Vector2`, `Vector3`, `Vector2Int`, `Color` and
/// `Quaternion`, each with `New`, its components as variables, its arithmetic as metamethods and its usual
/// constants. Each value that reaches a script is a copy of its own.
void BindValueTypes(const Module& module);

} // namespace Engine::Script
