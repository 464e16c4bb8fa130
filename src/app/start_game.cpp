#include "app/start_game.h"

#include "app/client.h"
#include "app/crash_report.h"
#include "app/script_api.h"
#include "core/filesystem/file_system_launcher.h"
#include "core/tarn_framework.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "lua/data_base_utils.h"
#include "lua/lua_script_mgr.h"

namespace {

using Tarn::Framework::ConfigDB::DataBaseUtils;
using Tarn::Framework::Lua::LuaScriptMgr;

void SetUpCrashReport() {
    Tarn::App::CrashReport::SetDebug(false);
    Tarn::App::CrashReport::Init(Tarn::App::kCrashReportAppId);
    Tarn::App::CrashReport::EnableExceptionHandler(true);
}

// The asset layer's two steps. Until it is part of the client they have nothing to do: no bundle is cached, so the
// purge keeps nothing for it, and scripts load no assets.
//   RegisterBundleRetainList: OuterPackage::RegistDeleteRedundantFileFunc(AssetBundleUtils::GetCachedBundleRetainList)
//   InitAssetManager: AssetManager::Init()
void RegisterBundleRetainList() {}

void InitAssetManager() {}

} // namespace

Engine::Ref<StartGame> StartGame::CreateScene() {
    const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New("StartGame");
    return object->AddComponent<StartGame>();
}

void StartGame::OnStart() {
    try {
        RunStartUpSequence();
    } catch (const std::exception& error) {
        Engine::Log::Error("Start-up failed: {}", error.what());
        Engine::Application::Quit(Tarn::App::kStartFailed);
    }
}

void StartGame::RunStartUpSequence() {
    Engine::Application::Current().keepScreenAwake = true;
    SetUpCrashReport();
    RegisterBundleRetainList();
    DataBaseUtils::InitConfigDB();
    Tarn::Framework::TarnFramework::AddLauncher(std::make_unique<Tarn::Core::FileSystem::FileSystemLauncher>());
    Tarn::Framework::TarnFramework::Start();
    InitAssetManager();
    LuaScriptMgr::Instance().Init(Tarn::App::ClientScriptApi());
    DataBaseUtils::AddFrameworkLuaSearch();
    LuaScriptMgr::Instance().Start();
}
