#pragma once

#include "engine/script/lua_state.h"
#include "engine/script/references.h"
#include "lua/lua_loader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tarn::Framework::Lua {

/// What the script host cannot make itself, as it lies on a higher floor: the registry of the script API and the
/// bridge of callback signatures. The client hands them to `Init`.
struct ScriptApi {
    /// Registers every type that scripts reach, in the state. Required.
    std::function<void(Engine::Script::LuaState&)> bind;
    /// Fills the table of callback-signature bridges, right after `bind`; may be empty.
    std::function<void(Engine::Script::LuaState&)> initDelegates;
};

/// The script host: owns the one Lua state of the process and its script reader, opens the native modules, installs
/// the module loader over the virtual file system, runs the entry script "RequireList" and then calls the global
/// script functions "LuaGameAppStart", "LuaGameAppUpdate", "LuaGameAppLateUpdate", "LuaGameAppFixedUpdate",
/// "LuaGameAppPause", "LuaGameAppFocus" and "LuaGameAppQuit" through the `TarnCore` lists.
///
/// It is made on the first `Instance()` and initialised and started once, in that order, by the start-up sequence;
/// its state closes when the application shuts down. Script errors are not caught here: they leave as
/// `Engine::Script::ScriptError`, with the script's traceback. Main thread only.
class LuaScriptMgr {
public:
    static LuaScriptMgr& Instance();

    /// Builds the search templates, the state, the native modules, the script API (through `api`) and the loader.
    /// Throws `Engine::Script::ScriptError` "Please generate LuaBinder files first!" without a bind step, and
    /// `Engine::InvalidOperationError` when called twice.
    void Init(const ScriptApi& api);

    /// Registers "LuaInternalFunction", runs "RequireList", calls "LuaGameAppStart" when it exists, keeps the frame
    /// functions that exist by then and registers the six `TarnCore` callbacks. A missing entry script fails before
    /// any callback is registered. Throws `Engine::InvalidOperationError` before `Init` or when called twice.
    void Start();

    /// Appends a search template that is not in the list yet. When the settings ship precompiled scripts, each
    /// ".lua" in it becomes the precompiled extension of this process's pointer size.
    void AddToLuaSearchPath(std::string searchPath);

    /// Calls the script function `require` with the module's name.
    void Require(std::string_view moduleName);

    /// Runs a script file found through the search templates, with the chunk name "@" + `fileName`.
    void DoFile(std::string_view fileName);

    /// Whether pointers have 8 bytes, so that precompiled scripts are the ".64bytes" kind.
    static bool IsX64() { return sizeof(void*) == 8; }

    /// The state; throws `Engine::InvalidOperationError` before `Init`.
    Engine::Script::LuaState& State() const;

    /// The search templates in their order.
    const std::vector<std::string>& SearchPaths() const;

private:
    LuaScriptMgr() = default;

    void AddFrameworkLuaSearch();
    void OpenLibs();
    void AddCustomLuaSearch();
    void InitLoader();
    void RegisterInternalFunction();
    void KeepFrameFunctions();
    void RegisterCoreCallbacks();
    void StartLooper();
    void Close();

    void OnUpdate();
    void OnLateUpdate();
    void OnFixedUpdate();
    void OnApplicationFocus(bool focused);
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    std::unique_ptr<LuaLoader> luaLoader_;
    std::unique_ptr<Engine::Script::LuaState> lua_;
    bool started_ = false;
    Engine::Script::ScriptFunction updateFunction_;
    Engine::Script::ScriptFunction fixedUpdateFunction_;
    Engine::Script::ScriptFunction lateUpdateFunction_;
    Engine::Script::ScriptFunction pauseFunction_;
    Engine::Script::ScriptFunction focusFunction_;
};

} // namespace Tarn::Framework::Lua
