#pragma once

#include "core/filesystem/file_system_launcher.h"
#include "engine/base/file.h"
#include "engine/scene/application.h"
#include "engine/script/beat.h"
#include "engine/script/binding.h"
#include "engine/script/waits.h"
#include "lua/data_base_utils.h"
#include "lua/lua_script_mgr.h"
#include "tools/pack/pack.h"

#include "support/script_chunks.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace Testing {

inline Engine::Bytes Bytes(std::string_view text) {
    const Engine::ByteView view = Engine::AsBytes(text);
    return {view.begin(), view.end()};
}

/// The script host on a real package: the file system is prepared as the framework's start does, and the script API
/// that the host is handed holds `Probe.Note(text)`, which keeps what scripts tell it in `notes_`, and the binding
/// layer's beat and waits.
class HostTest : public testing::Test {
protected:
    using Host = Tarn::Framework::Lua::LuaScriptMgr;

    HostTest() {
        Engine::Application::Current().persistentDataPath = folder_ / "data";
        Engine::CreateFolders(folder_ / "data");
    }

    /// Writes the package; settings records in JSON become the records that the game reads, as the pack tool makes
    /// them from a content folder.
    void Pack(std::vector<Tarn::Pack::PackageFile> files) {
        for (Tarn::Pack::PackageFile& file : files) {
            for (const Tarn::Pack::Converter& converter : Tarn::Pack::DefaultConverters()) {
                if (file.virtualPath != converter.source) continue;
                Tarn::Pack::ConvertedFile converted = converter.convert(file.virtualPath, file.bytes);
                file = {std::move(converted.virtualPath), std::move(converted.bytes)};
            }
        }
        const std::string package = folder_ / "package.zip";
        Tarn::Pack::WritePackage(std::move(files), package);
        Engine::Application::Current().packagePath = package;
    }

    /// Packs the files, prepares the file system and initialises the host as the start-up sequence does.
    void Init(std::vector<Tarn::Pack::PackageFile> files) {
        Pack(std::move(files));
        Tarn::Core::FileSystem::FileSystemLauncher().Execute();
        Host::Instance().Init(ProbeApi());
        Tarn::Framework::ConfigDB::DataBaseUtils::AddFrameworkLuaSearch();
    }

    void Start(std::vector<Tarn::Pack::PackageFile> files) {
        Init(std::move(files));
        Host::Instance().Start();
    }

    static Tarn::Framework::Lua::ScriptApi ProbeApi() {
        return {.bind = [](Engine::Script::LuaState& state) {
            state.Globals().Library("Probe").Function("Note", [](std::string text) { notes_.push_back(text); });
            Engine::Script::BindBeat(state.Globals());
            Engine::Script::BindWaits(state.Globals());
        }};
    }

    static lua_State* L() { return Host::Instance().State().Get(); }

    static void Run(std::string_view code) { Host::Instance().State().Run(code); }

    static std::string Eval(std::string_view expression) { return Testing::Eval(Host::Instance().State(), expression); }
    static std::string ErrorOf(std::string_view code) { return Testing::ErrorOf(Host::Instance().State(), code); }

    std::string OuterPath(std::string_view virtualPath) const {
        return folder_ / ("data/OuterPackage/" + std::string(virtualPath));
    }

    TempFolder folder_;
    /// Static, as the quit event may come after the test.
    static inline std::vector<std::string> notes_;
};

} // namespace Testing
