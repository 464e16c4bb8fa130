#include "core/setting_manager.h"
#include "core/filesystem/outer_package.h"
#include "core/tarn_exception.h"
#include "core/tarn_setting.h"
#include "core/vfile_setting.h"
#include "engine/base/file.h"

#include "engine/scene/application.h"
#include "support/paths.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <map>

namespace Tarn {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Path = std::optional<std::string>;

Engine::Bytes Fixture(const std::string& name) {
    return Engine::ReadFile(Testing::SourcePath("tests/engine/base/fixtures/nrbf/" + name));
}

/// Stands in for the virtual file system: the files it holds, by virtual path.
std::map<std::string, Engine::Bytes, std::less<>>& Files() {
    static std::map<std::string, Engine::Bytes, std::less<>> files;
    return files;
}

void UseFakeFiles() {
    SettingManager::SetFileReader([](std::string_view path) -> std::optional<Engine::Bytes> {
        const auto found = Files().find(path);
        if (found == Files().end()) return std::nullopt;
        return found->second;
    });
}

std::vector<Path> Items(const PathList& list) {
    return {list.begin(), list.end()};
}

template <class Error, class Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST(SettingManager, LoadsTheFrameworkSettingsOnceFromTheirStoredRecord) {
    UseFakeFiles();
    Files()["TarnSetting/TarnSetting"] = Fixture("TarnSetting");
    TarnSetting& setting = SettingManager::Get<TarnSetting>();
    EXPECT_THAT(Items(setting.GetSearchPaths()),
                ElementsAre("LuaProject/?.lua", "LuaProject/?/init.lua", "脚本/?.lua"));
    EXPECT_EQ(setting.luaEncrypt, LuaEncrypt::None);
    EXPECT_EQ(setting.luaConfigPath(), "Config/Lua/?.lua");
    EXPECT_EQ(setting.luaThriftPath(), std::nullopt);

    // Nothing reloads a record, not even when its file changes.
    Files().erase("TarnSetting/TarnSetting");
    EXPECT_EQ(&SettingManager::Get<TarnSetting>(), &setting);
    EXPECT_EQ(setting.GetSearchPaths().Count(), 3);
}

TEST(SettingManager, GivesADefaultRecordWhenNeitherPackageHoldsTheFile) {
    UseFakeFiles();
    TarnSetting& setting = SettingManager::Get<TarnSetting>();
    EXPECT_THAT(Items(setting.GetSearchPaths()), IsEmpty());
    EXPECT_EQ(setting.luaEncrypt, LuaEncrypt::None);
    EXPECT_EQ(setting.luaConfigPath(), std::nullopt);
    EXPECT_EQ(setting.luaThriftPath(), std::nullopt);
    Files()["TarnSetting/TarnSetting"] = Fixture("TarnSetting");
    EXPECT_EQ(&SettingManager::Get<TarnSetting>(), &setting);
}

TEST(SettingManager, CachesNothingThatFailedToLoadAndTriesAgainNextTime) {
    UseFakeFiles();
    const Engine::Bytes whole = Fixture("TarnSetting");
    Files()["TarnSetting/TarnSetting"] = Engine::Bytes(whole.begin(), whole.begin() + 700);
    EXPECT_THAT(ErrorOf<Engine::FormatError>([] { SettingManager::Get<TarnSetting>(); }),
                HasSubstr("TarnSetting/TarnSetting: the stream ends early"));

    Files()["TarnSetting/TarnSetting"] = Fixture("VFileSetting");
    EXPECT_EQ(ErrorOf<Engine::FormatError>([] { SettingManager::Get<TarnSetting>(); }),
              "TarnSetting/TarnSetting: root: a Tarn.TarnSetting record expected, found a Tarn.VFileSetting record");

    Files()["TarnSetting/TarnSetting"] = whole;
    EXPECT_EQ(SettingManager::Get<TarnSetting>().GetSearchPaths().Count(), 3);
}

/// A registered type whose initialisation fails the first time.
struct Flaky : ISetting {
    static constexpr std::string_view kClassName = "Tests.Flaky";
    Flaky() = default;
    explicit Flaky(const Engine::Nrbf::Node&) {}
    void Initialize() override {
        if (++attempts == 1) throw Engine::InvalidOperationError("not yet");
    }
    static inline int attempts = 0;
};

struct Unregistered : ISetting {
    void Initialize() override {}
};

TEST(SettingManager, CachesARecordOnlyOnceItsInitialisationHasReturned) {
    UseFakeFiles();
    SettingManager::Register<Flaky>("TarnSetting/Flaky", true);
    EXPECT_THROW(SettingManager::Get<Flaky>(), Engine::InvalidOperationError);
    Flaky& flaky = SettingManager::Get<Flaky>();
    EXPECT_EQ(&SettingManager::Get<Flaky>(), &flaky);
    EXPECT_EQ(Flaky::attempts, 2);
}

TEST(SettingManager, KnowsOnlyRegisteredTypesEachUnderOnePath) {
    UseFakeFiles();
    const char* message = "Setting 'Unregistered' hasn't been registered.";
    EXPECT_EQ(ErrorOf<TarnException>([] { SettingManager::Get<Unregistered>(); }), message);
    Unregistered stray;
    EXPECT_EQ(ErrorOf<TarnException>([&] { SettingManager::SetDirty(stray); }), message);

    EXPECT_THROW(SettingManager::Register<TarnSetting>("Elsewhere", true), Engine::ArgumentError);
    EXPECT_EQ(SettingManager::FilePath<TarnSetting>(), "TarnSetting/TarnSetting");
    EXPECT_EQ(SettingManager::FilePath<VFileSetting>(), "TarnSetting/VFileSetting");
    EXPECT_TRUE(SettingManager::IsBuiltWith<TarnSetting>());
    EXPECT_FALSE(SettingManager::IsBuiltWith<VFileSetting>());
}

TEST(SettingManager, ReadsThroughTheVirtualFileSystemUnlessToldOtherwise) {
    const Testing::TempFolder data;
    Engine::Application::Current().persistentDataPath = data.Path();
    Core::FileSystem::OuterPackage::Init();
    const Engine::Bytes record = Fixture("VFileSetting");
    data.Write("OuterPackage/TarnSetting/VFileSetting", Engine::AsText(record));

    EXPECT_THAT(Items(*SettingManager::Get<VFileSetting>().m_listCustomIncludeBuildPath),
                ElementsAre("Data", "LuaProject/UI", std::nullopt));
    EXPECT_THAT(Items(SettingManager::Get<TarnSetting>().GetSearchPaths()), IsEmpty());
}

TEST(SettingManager, MarksARecordChangedOnceWhateverChangesItsLists) {
    UseFakeFiles();
    Files()["TarnSetting/VFileSetting"] = Fixture("VFileSetting");
    TarnSetting& tarn = SettingManager::Get<TarnSetting>();
    VFileSetting& files = SettingManager::Get<VFileSetting>();
    EXPECT_THAT(SettingManager::DirtySettings(), IsEmpty());

    tarn.GetSearchPaths().Add("Extra/?.lua");
    tarn.GetSearchPaths().RemoveAt(0);
    files.m_listCustomExcludeBuildPath->Add("Temp");
    files.m_listCustomIncludeBuildPath->Clear();
    EXPECT_THAT(SettingManager::DirtySettings(), ElementsAre(&tarn, &files));
}

TEST(VFileSetting, TurnsAwayAPathWrittenByIndexThatAnotherEntryHoldsOrContains) {
    UseFakeFiles();
    Files()["TarnSetting/VFileSetting"] = Fixture("VFileSetting");
    PathList& include = *SettingManager::Get<VFileSetting>().m_listCustomIncludeBuildPath;
    ASSERT_THAT(Items(include), ElementsAre("Data", "LuaProject/UI", std::nullopt));
    const struct {
        Path written;
        Path kept;
    } cases[] = {
        {"Data/Sheets", std::nullopt}, {"Data", std::nullopt},       {"LuaProject/UI/Main", std::nullopt},
        {"DataSheets", "DataSheets"},  {"LuaProject", "LuaProject"}, {"", ""},
    };
    for (const auto& [written, kept] : cases) {
        include.Set(2, written);
        EXPECT_EQ(include[2], kept) << written.value_or("null");
        include.Set(2, std::nullopt);
    }

    // Only writes by index are checked.
    include.Add("Data/Sheets");
    EXPECT_EQ(include[3], "Data/Sheets");
    EXPECT_THAT(Items(*SettingManager::Get<VFileSetting>().m_listCustomExcludeBuildPath), IsEmpty());
}

} // namespace
} // namespace Tarn
