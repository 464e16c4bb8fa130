#include "lua/lua_script_mgr.h"

#include "core/setting_manager.h"
#include "core/tarn_constant.h"
#include "core/tarn_core.h"
#include "core/tarn_setting.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/script/beat.h"
#include "engine/script/calls.h"
#include "engine/script/native_modules.h"
#include "engine/script/trampoline.h"
#include "engine/script/waits.h"

#include <array>

namespace Tarn::Framework::Lua {
namespace {

using Engine::Script::Call;
using Engine::Script::FindFunction;
using Engine::Script::Guarded;
using Engine::Script::LuaState;
using Engine::Script::ScriptFunction;
using Engine::Script::Stack;
namespace NativeModules = Engine::Script::NativeModules;

/// The binding layer's own scripts; it needs none to start, but a game may ship some there.
constexpr std::string_view kBindingScriptFolder = "Engine/Script";

constexpr std::array kFrameworkTemplates = {
    std::string_view("Tarn/Lua/Framework/?.lua"),
    std::string_view("Tarn/Lua/Thrift/?.lua"),
    std::string_view("Tarn/Lua/Utils/?.lua"),
};

constexpr std::string_view kSourceExtension = ".lua";
constexpr const char* kEntryScript = "RequireList";
constexpr const char* kNoBinder = "Please generate LuaBinder files first!";

// The environment that scripts chose for the modules loaded from now on (a registry reference), if any.
int loaderEnvRef = LUA_NOREF;
bool loaderEnvChanged = false;

/// The module loader, second in `package.loaders`: argument 1 is the name that `require` passes.
int Loader(lua_State* state) {
    int status = 0;
    const int results = Guarded(state, [state, &status] {
        Engine::Script::ScriptFiles* files = Engine::Script::ScriptFiles::Current();
        if (!files) return 0;
        const std::string path = Engine::ReplaceAll(Stack<std::string_view>::Read(state, 1), ".", "/");
        const std::optional<Engine::Bytes> bytes = files->ReadFile(path);
        if (!bytes) {
            Stack<std::string>::Push(state, files->NotFoundMessage(path));
            return 1;
        }
        status = luaL_loadbuffer(state, reinterpret_cast<const char*>(bytes->data()), bytes->size(), path.c_str());
        if (status == 0 && loaderEnvChanged) {
            lua_rawgeti(state, LUA_REGISTRYINDEX, loaderEnvRef);
            lua_setfenv(state, -2);
        }
        return 1;
    });
    // The compiler's message is on the stack, and nothing native is left on this frame.
    if (status != 0) return lua_error(state);
    return results;
}

/// "LuaInternalFunction.SetLoaderEnv(env)": a table becomes the environment of modules loaded from now on; nil brings
/// back the default one; anything else changes nothing.
int SetLoaderEnv(lua_State* state) {
    if (lua_istable(state, 1)) {
        lua_pushvalue(state, 1);
        loaderEnvRef = luaL_ref(state, LUA_REGISTRYINDEX);
        loaderEnvChanged = true;
    } else if (lua_gettop(state) >= 1 && lua_isnil(state, 1) && loaderEnvChanged) {
        luaL_unref(state, LUA_REGISTRYINDEX, loaderEnvRef);
        loaderEnvRef = LUA_NOREF;
        loaderEnvChanged = false;
    }
    return 0;
}

Engine::Routine RequireNextFrame(std::string moduleName, ScriptFunction callback) {
    co_await Engine::NextFrame{};
    LuaScriptMgr::Instance().Require(moduleName);
    if (callback) Call(callback, moduleName);
}

/// "LuaInternalFunction.AsyncRequire(name, callback)": requires the module on the next frame, then calls back with its
/// name. An error in either ends the routine and is logged.
int AsyncRequire(lua_State* state) {
    return Guarded(state, [state] {
        if (!lua_isstring(state, 1)) {
            throw Engine::ArgumentError("string expected, got {}", Engine::Script::TypeNameAt(state, 1));
        }
        std::string moduleName = Stack<std::string>::Read(state, 1);
        ScriptFunction callback = Stack<ScriptFunction>::Read(state, 2);
        Core::TarnCore::Instance()->StartRoutine(RequireNextFrame(std::move(moduleName), std::move(callback)));
        return 0;
    });
}

/// Calls an opener of a native module as the interpreter would, and drops what it leaves.
void Open(lua_State* state, lua_CFunction opener) {
    const Engine::Script::StackGuard guard(state);
    lua_pushcfunction(state, opener);
    Engine::Script::ProtectedCall(state, 0, 0);
}

} // namespace

LuaScriptMgr& LuaScriptMgr::Instance() {
    // Never destroyed: the state closes at shutdown, while the engine still stands.
    static LuaScriptMgr& instance = *new LuaScriptMgr;
    return instance;
}

void LuaScriptMgr::Init(const ScriptApi& api) {
    if (lua_) throw Engine::InvalidOperationError("The script host is initialised already.");
    luaLoader_ = std::make_unique<LuaLoader>();
    AddFrameworkLuaSearch();
    lua_ = std::make_unique<LuaState>();
    Engine::Application::AtShutdown([this] { Close(); });
    OpenLibs();
    lua_settop(lua_->Get(), 0);
    if (!api.bind) throw Engine::Script::ScriptError(kNoBinder);
    api.bind(*lua_);
    if (api.initDelegates) api.initDelegates(*lua_);
    Engine::Script::SetWaitHost(lua_->Get(), Core::TarnCore::Instance());
    // The binding layer needs no bootstrap scripts of its own: it is ready once the script API is bound.
    AddCustomLuaSearch();
    InitLoader();
}

void LuaScriptMgr::Start() {
    if (!lua_) throw Engine::InvalidOperationError("The script host starts only after it is initialised.");
    if (std::exchange(started_, true)) throw Engine::InvalidOperationError("The script host is started already.");
    RegisterInternalFunction();
    lua_->DoFile(kEntryScript);
    if (const ScriptFunction start = FindFunction(lua_->Get(), "LuaGameAppStart")) Call(start);
    KeepFrameFunctions();
    RegisterCoreCallbacks();
    StartLooper();
}

void LuaScriptMgr::AddToLuaSearchPath(std::string searchPath) {
    if (!luaLoader_)
        throw Engine::InvalidOperationError("The script host has no search paths before it is initialised.");
    if (SettingManager::Get<TarnSetting>().luaEncrypt == LuaEncrypt::Bytecode) {
        searchPath = Engine::ReplaceAll(
            searchPath, kSourceExtension,
            IsX64() ? Core::TarnConstant::LuaByte64Extension : Core::TarnConstant::LuaByte32Extension);
    }
    luaLoader_->AddSearchPath(std::move(searchPath));
}

void LuaScriptMgr::Require(std::string_view moduleName) {
    lua_State* state = State().Get();
    const Engine::Script::StackGuard guard(state);
    lua_getglobal(state, "require");
    Stack<std::string_view>::Push(state, moduleName);
    Engine::Script::ProtectedCall(state, 1, 0);
}

void LuaScriptMgr::DoFile(std::string_view fileName) {
    State().DoFile(fileName);
}

LuaState& LuaScriptMgr::State() const {
    if (!lua_) throw Engine::InvalidOperationError("The script host has no state before it is initialised.");
    return *lua_;
}

const std::vector<std::string>& LuaScriptMgr::SearchPaths() const {
    static const std::vector<std::string> none;
    return luaLoader_ ? luaLoader_->SearchPaths() : none;
}

void LuaScriptMgr::AddFrameworkLuaSearch() {
    AddToLuaSearchPath(std::string(kBindingScriptFolder) + "/Lua/?.lua");
    for (const std::string_view searchPath : kFrameworkTemplates) AddToLuaSearchPath(std::string(searchPath));
}

void LuaScriptMgr::OpenLibs() {
    lua_State* state = lua_->Get();
    Open(state, NativeModules::OpenBitwise);
    Open(state, NativeModules::OpenBinaryPacking);
    Open(state, NativeModules::OpenLongNumber);
    Open(state, NativeModules::OpenSqlite);
    // Sockets are opened when a script first requires them.
    NativeModules::Preload(state, "socket.core", NativeModules::OpenSocketCore);
    NativeModules::Preload(state, "mime.core", NativeModules::OpenMimeCore);
    Open(state, NativeModules::OpenProtobuf);
    Open(state, NativeModules::OpenLpeg);
    Open(state, NativeModules::OpenBit);
    Open(state, NativeModules::OpenCjson);
}

void LuaScriptMgr::AddCustomLuaSearch() {
    const TarnSetting& setting = SettingManager::Get<TarnSetting>();
    for (const std::optional<std::string>& searchPath : setting.GetSearchPaths()) {
        if (searchPath) AddToLuaSearchPath(*searchPath);
    }
    if (const auto& path = setting.luaConfigPath(); path && !path->empty()) AddToLuaSearchPath(*path);
    if (const auto& path = setting.luaThriftPath(); path && !path->empty()) AddToLuaSearchPath(*path);
}

void LuaScriptMgr::InitLoader() {
    lua_State* state = lua_->Get();
    const Engine::Script::StackGuard guard(state);
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    for (int position = static_cast<int>(lua_objlen(state, -1)); position >= 2; --position) {
        lua_rawgeti(state, -1, position);
        lua_rawseti(state, -2, position + 1);
    }
    lua_pushcfunction(state, Loader);
    lua_rawseti(state, -2, 2);
}

void LuaScriptMgr::RegisterInternalFunction() {
    lua_State* state = lua_->Get();
    const Engine::Script::StackGuard guard(state);
    lua_newtable(state);
    lua_pushcfunction(state, SetLoaderEnv);
    lua_setfield(state, -2, "SetLoaderEnv");
    lua_pushcfunction(state, AsyncRequire);
    lua_setfield(state, -2, "AsyncRequire");
    lua_setglobal(state, "LuaInternalFunction");
}

void LuaScriptMgr::KeepFrameFunctions() {
    lua_State* state = lua_->Get();
    updateFunction_ = FindFunction(state, "LuaGameAppUpdate");
    fixedUpdateFunction_ = FindFunction(state, "LuaGameAppFixedUpdate");
    lateUpdateFunction_ = FindFunction(state, "LuaGameAppLateUpdate");
    pauseFunction_ = FindFunction(state, "LuaGameAppPause");
    focusFunction_ = FindFunction(state, "LuaGameAppFocus");
}

void LuaScriptMgr::RegisterCoreCallbacks() {
    const Engine::Ref<Core::TarnCore> core = Core::TarnCore::Instance();
    core->RegisterUpdate({this, &LuaScriptMgr::OnUpdate});
    core->RegisterLateUpdate({this, &LuaScriptMgr::OnLateUpdate});
    core->RegisterFixedUpdate({this, &LuaScriptMgr::OnFixedUpdate});
    core->RegisterOnApplicationFocus({this, &LuaScriptMgr::OnApplicationFocus});
    core->RegisterOnApplicationPause({this, &LuaScriptMgr::OnApplicationPause});
    core->RegisterOnApplicationQuit({this, &LuaScriptMgr::OnApplicationQuit});
}

void LuaScriptMgr::StartLooper() {
    Core::TarnCore::Instance()->Owner()->AddComponent<Engine::Script::ScriptBeat>()->Bind(*lua_);
}

void LuaScriptMgr::Close() {
    updateFunction_ = {};
    fixedUpdateFunction_ = {};
    lateUpdateFunction_ = {};
    pauseFunction_ = {};
    focusFunction_ = {};
    loaderEnvRef = LUA_NOREF;
    loaderEnvChanged = false;
    lua_.reset();
}

void LuaScriptMgr::OnUpdate() {
    if (updateFunction_) Call(updateFunction_);
}

void LuaScriptMgr::OnLateUpdate() {
    if (lateUpdateFunction_) Call(lateUpdateFunction_);
}

void LuaScriptMgr::OnFixedUpdate() {
    if (fixedUpdateFunction_) Call(fixedUpdateFunction_);
}

void LuaScriptMgr::OnApplicationFocus(bool focused) {
    if (focusFunction_) Call(focusFunction_, focused);
}

void LuaScriptMgr::OnApplicationPause(bool paused) {
    if (pauseFunction_) Call(pauseFunction_, paused);
}

void LuaScriptMgr::OnApplicationQuit() {
    if (!lua_) return;
    if (const ScriptFunction quit = FindFunction(lua_->Get(), "LuaGameAppQuit")) Call(quit);
}

} // namespace Tarn::Framework::Lua
