#pragma once

#include "engine/script/module.h"

// The table files of the script modules, one function each, called by `LuaBinder::Bind` in the registry's order.
// Each only names members and the native functions that they reach.

namespace Tarn::LuaBind {

/// The binding layer's own libraries in the global module: `Log`, `Beat`, `Routine` and `typeof`.
void BindScriptLibraries(const Engine::Script::Module& globals);

/// The engine's module `Engine`: objects, the scene and its clocks, then content, drawing, input, and the interface
/// (partly in `Engine.UI`), and sound.
void BindEngineObjects(const Engine::Script::Module& engine);
void BindEngineContent(const Engine::Script::Module& engine);
void BindEngineRender(const Engine::Script::Module& engine);
void BindEngineMeshes(const Engine::Script::Module& engine);
void BindEngineRenderers(const Engine::Script::Module& engine);
void BindEngineInput(const Engine::Script::Module& engine);
void BindEngineUi(const Engine::Script::Module& engine);
void BindEngineAudio(const Engine::Script::Module& engine);

/// The engine types that are bound only when first needed.
void BindEnginePreloads(const Engine::Script::Module& engine);

/// `Tarn.Core.FileSystem`: `OuterPackage` and `VFileSystem`.
void BindCoreFileSystem(const Engine::Script::Module& fileSystem);

/// `Tarn.Framework.Asset`: the asset manager with its callback constructor, the handles, the atlas helper and the
/// download's enums.
void BindFrameworkAsset(const Engine::Script::Module& asset);

/// `Tarn.Framework.Lua`: `LuaEventBridge`.
void BindFrameworkLua(const Engine::Script::Module& lua);

/// `Std`: the callback constructors of the language's generic callback types, the exception class, and, in
/// `Std.Collections.Generic`, the list classes.
void BindStd(const Engine::Script::Module& language);

} // namespace Tarn::LuaBind
