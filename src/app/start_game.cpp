/*
 * Brings the client up from a single scene component, whose first frame runs one fixed sequence of
 * steps. The helpers in the unnamed namespace return nothing and work by registering types,
 * functions and sources with the framework and the engine, so their order is what links them. An
 * exception from a step skips the remaining ones and ends in `OnStart`, which turns it into a log
 * line and an exit status.
 */
#include "app/start_game.h"

#include "app/client.h"
#include "app/crash_report.h"
#include "app/script_api.h"
#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"
#include "battle/comb.h"
#include "battle/components/authoring_types.h"
#include "battle/level_info.h"
#include "battle/settings.h"
#include "battle/systems/battle_systems.h"
#include "core/filesystem/file_system_launcher.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/tarn_framework.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/content/resources.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "lua/data_base_utils.h"
#include "lua/lua_script_mgr.h"
#include "ui/ui_content.h"

namespace {

using Tarn::Framework::ConfigDB::DataBaseUtils;
using Tarn::Framework::Lua::LuaScriptMgr;

// Runs near the head of the sequence, so that the handler is already enabled while the later steps
// run.
void SetUpCrashReport() {
    Tarn::App::CrashReport::SetDebug(false);
    Tarn::App::CrashReport::Init(Tarn::App::kCrashReportAppId);
    Tarn::App::CrashReport::EnableExceptionHandler(true);
}

// Hands over the function itself, not a list: the retain list is worked out when the outer package
// calls it.
void RegisterBundleRetainList() {
    Tarn::Core::FileSystem::OuterPackage::RegistDeleteRedundantFileFunc(
        &Tarn::Framework::Asset::AssetBundleUtils::GetCachedBundleRetainList);
}

/// Opens the resources folder that the package holds, when it holds one.
void OpenResourcesFolder() {
    namespace InnerPackage = Tarn::Core::FileSystem::InnerPackage;
    // A package without this file is no error: the step ends and the sequence goes on with no
    // resources folder opened.
    if (!InnerPackage::ExistsFile(Engine::Resources::kPackageFile)) return;
    // The file is opened by containing file and offset, since a packaged file can begin in the
    // middle of a larger one.
    const InnerPackage::FileLocation location =
        InnerPackage::TryGetFileEntry(InnerPackage::GetABReadRealPath(Engine::Resources::kPackageFile));
    Engine::Resources::Open(location.filePath, location.offset);
}

/// The battle's types, its settings from the resources folder, the job workers, and the default world with every
/// battle system, before any script can start a battle.
void SetUpBattle() {
    pell::ruk::RegisterBattleModelTypes();
    pell::ruk::RegisterBattleSceneTypes();
    pell::ruk::components::RegisterAuthoringTypes();
    // Settings are read through `Resources::Load`, so the resources folder has to be open before
    // the first of them is asked for.
    pell::ruk::Setting::SetSource(
        [](std::string_view path, const Engine::Type& type) { return Engine::Resources::Load(path, &type); });
    // Zero or a negative number leaves the engine's own worker count, while 4 asks for four
    // workers.
    if (const int jobs = Engine::Application::Current().jobs; jobs > 0) Engine::Jobs::SetWorkerCount(jobs);
    // The systems are registered before the world is made, so that they are known when
    // `CreateDefault` runs.
    pell::ruk::systems::RegisterBattleSystems();
    // A default world that exists already is kept, not replaced.
    if (!Engine::World::Default()) Engine::World::CreateDefault();
}

/// The components that templates name, from the interface to the engine's lines, particles and sound sources.
void RegisterTemplateTypes() {
    Tarn::Framework::UI::RegisterUiContent();
    Engine::AudioClip::Register();
    Engine::RegisterTypes<Engine::LineRenderer, Engine::ParticleSystem, Engine::AudioSource>();
}

} // namespace

Engine::Ref<StartGame> StartGame::CreateScene() {
    const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New("StartGame");
    return object->AddComponent<StartGame>();
}

void StartGame::OnStart() {
    try {
        // Nothing derived from `std::exception` leaves this method: the frame loop sees a request
        // to quit instead.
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
    // The launcher has to be on the framework's list before `Start` is called on the next line.
    Tarn::Framework::TarnFramework::AddLauncher(std::make_unique<Tarn::Core::FileSystem::FileSystemLauncher>());
    Tarn::Framework::TarnFramework::Start();
    OpenResourcesFolder();
    SetUpBattle();
    RegisterTemplateTypes();
    Tarn::Framework::Asset::AssetManager::Init();
    // `Init` and `Start` are apart so that the configuration scripts' folder joins the search path
    // in between: the host exists by then, and no start script has run yet.
    LuaScriptMgr::Instance().Init(Tarn::App::ClientScriptApi());
    DataBaseUtils::AddFrameworkLuaSearch();
    LuaScriptMgr::Instance().Start();
}
