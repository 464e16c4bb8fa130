/*
 * Checks the client's contract with whoever starts it: exit status, messages, environment, and the
 * order in which a package's scripts run. The fixture writes a package into a temporary folder,
 * and Arguments names that package and a data folder. Run starts the real program as a child, for
 * tests of status and output. RunInProcess calls the client in the test itself, for tests that
 * read the engine's state after the run or put a component in the scene before it. The statuses
 * expected are 0 for a normal end, 1 for a failed start, 2 for a bad command line, or the code
 * that the game quits with.
 */
#include "app/client.h"
#include "app/crash_report.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "tools/pack/pack.h"

#include "client_process.h"

#include <sqlite3.h>

#include "support/temp_folder.h"

#include <gmock/gmock.h>

namespace Tarn::App {
namespace {

using testing::HasSubstr;

/// The resources-folder loader serves a package without bundles.
constexpr std::string_view kAssetSettings = R"({"usebundleLoader": false})";

class TarnClient : public testing::Test {
protected:
    // Names the fixture's own package; a test that packs under another name has to spell out its
    // command line instead.
    std::vector<std::string> Arguments(std::initializer_list<std::string> more) const {
        std::vector<std::string> arguments = {"--package", package_, "--data-dir", folder_ / "data"};
        arguments.insert(arguments.end(), more);
        return arguments;
    }

    Outcome Run(const std::vector<std::string>& arguments) const { return RunBinary(folder_, arguments); }

    /// Writes a real package with the asset settings and these files.
    std::string Pack(std::vector<std::pair<std::string, std::string>> files, const std::string& name = "sample.zip") {
        // The settings entry is put first, so callers list just the files that matter to their
        // test.
        std::vector<Pack::PackageFile> entries = {{"TarnSetting/TarnAssetManagerSetting.json", Bytes(kAssetSettings)}};
        for (auto& [path, text] : files) entries.push_back({std::move(path), Bytes(text)});
        // The default name is that of `package_`, so a later call without a name writes over the
        // fixture's package, and Arguments then leads to the new content.
        const std::string path = folder_ / name;
        Pack::WritePackage(std::move(entries), path);
        return path;
    }

    // Copies the text, because a package entry owns its bytes while AsBytes gives a view of the
    // caller's.
    static Engine::Bytes Bytes(std::string_view text) {
        const Engine::ByteView view = Engine::AsBytes(text);
        return {view.begin(), view.end()};
    }

    // Must be declared before `package_`, whose initializer already writes into this folder;
    // members are initialized in the order of their declaration.
    Testing::TempFolder folder_;
    std::string package_ = Pack({{"RequireList.lua", "print('started')"},
                                 {"Data/Data.db", ""},
                                 {"Data/metadata.db", ""},
                                 {"Data/Sheet.db", ""}});
};

// The third command line asks for no frames at all, and must still start up and end normally.
TEST_F(TarnClient, EndsWithZeroAfterTheFramesAskedFor) {
    for (const auto& arguments :
         {Arguments({"--headless", "--frames", "3", "--dt", "0.02"}),
          Arguments({"--headless", "--frames", "2", "--network", "none", "--build-id", "b1"}),
          Arguments({"--headless", "--frames", "0", "--size", "640x360", "--jobs", "4", "--network", "carrier"})}) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(outcome.err, testing::Not(HasSubstr("Start-up failed")));
    }
    // The tests only name this folder, so its presence shows that the client made it.
    EXPECT_TRUE(folder_.Has("data"));
}

// Apart from the first two cases, the command line starts with a valid package and data folder, so
// the added option is what is wrong. The error must name it. `nan` and `inf` are there because
// number parsers commonly accept them, and `640x480x2` because a parser could stop after the
// second number.
TEST_F(TarnClient, EndsWithTwoForABadCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--data-dir", folder_ / "data"}, "--package is required"},
        {{"--package", package_}, "--data-dir is required"},
        {Arguments({"--bogus"}), "--bogus"},
        {Arguments({"extra"}), "extra"},
        {Arguments({"--frames", "-1"}), "--frames"},
        {Arguments({"--frames", "many"}), "--frames"},
        {Arguments({"--dt", "0"}), "--dt"},
        {Arguments({"--dt", "nan"}), "--dt"},
        {Arguments({"--dt", "inf"}), "--dt"},
        {Arguments({"--size", "640"}), "--size"},
        {Arguments({"--size", "0x480"}), "--size"},
        {Arguments({"--size", "640x480x2"}), "--size"},
        {Arguments({"--jobs", "0"}), "--jobs"},
        {Arguments({"--network", "wifi"}), "--network"},
        {Arguments({"--frames"}), "--frames"},
    };
    for (const auto& [arguments, error] : cases) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 2) << error;
        EXPECT_THAT(outcome.err, HasSubstr(error));
    }
}

TEST_F(TarnClient, ShowsItsOptionsWhenAskedForHelp) {
    // Help needs neither a package nor a data folder, and goes to standard output, while errors go
    // to standard error.
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.out, HasSubstr("--package FILE"));
    EXPECT_THAT(outcome.out, HasSubstr("--network none|carrier|local"));
}

TEST_F(TarnClient, EndsWithOneAndSaysWhyWhenStartUpFails) {
    // A plain file, so that `file/data` below is a path under something that is no folder and
    // cannot be created.
    const std::string file = folder_.Write("file", "");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--package", folder_ / "missing.zip", "--data-dir", folder_ / "data", "--frames", "1"},
         "[error] Start-up failed:"},
        {{"--package", folder_.Path(), "--data-dir", folder_ / "data", "--frames", "1"}, "is no file"},
        {{"--package", package_, "--data-dir", file + "/data", "--frames", "1"}, "[error] Start-up failed:"},
    };
    for (const auto& [arguments, error] : cases) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 1) << error;
        EXPECT_THAT(outcome.err, HasSubstr(error));
    }
}

/// Quits the game at a given frame.
struct Quitter : Engine::SceneComponent {
    // Compares for equality, so it acts in one frame and not in those after it.
    void OnUpdate() override {
        if (Engine::Time::FrameCount() == atFrame) Engine::Application::Quit(code);
    }
    int atFrame = 0;
    int code = 0;
};

// Runs the client in the test process, where Application and Time can be read afterwards. The
// pointers borrow the strings of `arguments`, which must live until RunClient returns.
int RunInProcess(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"tarn-client"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return RunClient(static_cast<int>(argv.size()), argv.data());
}

TEST_F(TarnClient, EndsWithTheCodeOfTheFirstQuitAfterTheQuitEvent) {
    // The component joins the scene before the client starts, and the run then updates it like the
    // game's own.
    const Engine::Ref<Quitter> quitter = Engine::SceneObject::New("Quitter")->AddComponent<Quitter>();
    quitter->atFrame = 4;
    quitter->code = 7;
    int quitEvents = 0;
    Engine::Application::OnQuit() += [&] { ++quitEvents; };
    // The quit in frame 4 comes before the limit of 10, so its code 7 is returned and the count
    // stops at 4. Four steps of 0.5 make 2.0, which binary floating point holds exactly, so the
    // time can be compared for equality.
    EXPECT_EQ(RunInProcess(Arguments({"--headless", "--frames", "10", "--dt", "0.5"})), 7);
    EXPECT_EQ(Engine::Time::FrameCount(), 4);
    EXPECT_EQ(Engine::Time::UnscaledElapsed(), 2.0);
    EXPECT_EQ(quitEvents, 1);
}

TEST_F(TarnClient, HandsTheCommandLineToTheGameInItsEnvironment) {
    ASSERT_EQ(RunInProcess(
                  Arguments({"--frames", "1", "--headless", "--network", "none", "--size", "800x600", "--jobs", "3"})),
              0);
    const Engine::Application::Environment& environment = Engine::Application::Current();
    EXPECT_EQ(environment.packagePath, package_);
    EXPECT_EQ(environment.persistentDataPath, folder_ / "data");
    // No --build-id was given, so the client has to supply an identifier itself.
    EXPECT_FALSE(environment.buildId.empty());
    EXPECT_TRUE(environment.isHeadless);
    EXPECT_EQ(environment.reachability, Engine::Reachability::None);
    // Has to stop the test when the size is missing, because the next lines dereference the
    // optional.
    ASSERT_TRUE(environment.screenSize);
    EXPECT_EQ(environment.screenSize->width, 800);
    EXPECT_EQ(environment.screenSize->height, 600);
    EXPECT_EQ(environment.jobs, 3);
}

TEST_F(TarnClient, TheStartUpKeepsTheScreenAwakeAndReportsCrashesUnderTheBuildsIdentifier) {
    // Read before the run, so that the true afterwards can be put down to the start-up.
    EXPECT_FALSE(Engine::Application::Current().keepScreenAwake);
    ASSERT_EQ(RunInProcess(Arguments({"--headless", "--frames", "1"})), 0);
    EXPECT_TRUE(Engine::Application::Current().keepScreenAwake);
    EXPECT_EQ(CrashReport::AppId(), kCrashReportAppId);
}

TEST_F(TarnClient, TakesTheBuildIdGivenOrOneThatChangesWithThePackage) {
    // Zero frames are enough here, as the identifier is settled during start-up.
    ASSERT_EQ(RunInProcess(Arguments({"--headless", "--frames", "0", "--build-id", "build-42"})), 0);
    EXPECT_EQ(Engine::Application::Current().buildId, "build-42");

    ASSERT_EQ(RunInProcess(Arguments({"--headless", "--frames", "0"})), 0);
    const std::string first = Engine::Application::Current().buildId;
    // Replaces sample.zip under the same path. The command line stays the same, so a different
    // identifier must come from the package's content.
    Pack({{"RequireList.lua", "print('started again')"}});
    ASSERT_EQ(RunInProcess(Arguments({"--headless", "--frames", "0"})), 0);
    EXPECT_NE(Engine::Application::Current().buildId, first);
}

} // namespace
} // namespace Tarn::App

namespace Tarn::App {
namespace {

TEST_F(TarnClient, StartsFromAPackageWithOnlyItsIndexTheAssetSettingsAndTheEntryScript) {
    // Each hook prints, so the output records the order of calls. The update raises `frames` and
    // the late update prints the same number, which shows that both belong to one frame.
    const std::string package = Pack({{"RequireList.lua", R"(
        print('hello from the package')
        function LuaGameAppStart() print('start') end
        local frames = 0
        function LuaGameAppUpdate() frames = frames + 1 print('update ' .. frames) end
        function LuaGameAppLateUpdate() print('late ' .. frames) end
        function LuaGameAppQuit() print('quit after ' .. frames) end
    )"}},
                                     "only.zip");
    const Outcome outcome =
        Run({"--package", package, "--data-dir", folder_ / "data", "--headless", "--frames", "2", "--dt", "0.02"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The whole output is compared, so an extra, absent or swapped call fails: entry script,
    // start, two pairs of update and late update, then quit.
    EXPECT_EQ(outcome.out, "hello from the package\nstart\nupdate 1\nlate 1\nupdate 2\nlate 2\nquit after 2\n");
    EXPECT_THAT(outcome.err, testing::Not(HasSubstr("Start-up failed")));
}

TEST_F(TarnClient, EndsWithOneAndTheReasonAndTheScriptsTracebackWhenThePackageOrItsEntryScriptFails) {
    const std::string real = Pack({{"RequireList.lua", "print('never')"}}, "real.zip");
    // A good archive's bytes, halved below to make a damaged one: a zip file keeps its central
    // directory at the end, so the first half lacks it.
    const std::string bytes = folder_.Read("real.zip");
    const struct {
        std::string package;
        std::vector<std::string> errors;
    } cases[] = {
        {folder_.Write("garbage.zip", "not a package at all"), {"[error] Start-up failed: ", "Not a zip archive"}},
        {folder_.Write("cut.zip", bytes.substr(0, bytes.size() / 2)), {"[error] Start-up failed: "}},
        {Pack({{"Scripts/Other.lua", "print('never')"}}, "no_entry.zip"),
         {"[error] Start-up failed: cannot open RequireList"}},
        {Pack({{"RequireList.lua", "local function load()\n  error('no units')\nend\nload()\nprint('never')"}},
              "failing.zip"),
         {"[error] Start-up failed: RequireList:2: no units\nstack traceback:\n", "RequireList:2 in function 'load'",
          "RequireList:4 in main chunk"}},
        {Pack({{"RequireList.lua",
                "function LuaGameAppStart() local t t.x = 1 end\n"
                "function LuaGameAppUpdate() print('never') end"}},
              "failing_start.zip"),
         {"[error] Start-up failed: RequireList:1: attempt to index local 't' (a nil value)\nstack traceback:",
          "in function <RequireList:1>"}},
    };
    for (const auto& [package, errors] : cases) {
        const Outcome outcome =
            Run({"--package", package, "--data-dir", folder_ / "data", "--headless", "--frames", "3"});
        EXPECT_EQ(outcome.status, 1) << package;
        for (const std::string& error : errors) EXPECT_THAT(outcome.err, HasSubstr(error)) << package;
        // The scripts print `never` where a failed start must not get to: after the error in the
        // entry script, or in the update after a failed start hook.
        EXPECT_EQ(outcome.out, "") << package;
    }
}

TEST_F(TarnClient, APurgeThatFailsAfterAnUpdateEndsTheStartBeforeTheScriptsRun) {
    // The purge list ends inside an open array and cannot be parsed, so a start that reads it
    // fails.
    const std::string package =
        Pack({{"RequireList.lua", "print('scripts ran')"},
              {"TarnSetting/BuildinSetting/FileSystemSettingConfig.json", "{\"RedundantFilePathList\": ["}},
             "damaged_settings.zip");
    // Package and data folder are the same in both runs, and just the build identifier changes.
    const auto run = [&](const char* build) {
        return Run(
            {"--package", package, "--data-dir", folder_ / "data", "--headless", "--frames", "1", "--build-id", build});
    };
    // The first start of a build purges nothing, and so never reads the purge list.
    Outcome outcome = run("b1");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "scripts ran\n");

    // Another identifier on the same data folder counts as an update, so the purge now reads the
    // damaged list. The empty output shows that this stops the start before the entry script.
    outcome = run("b2");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("[error] Start-up failed: "));
    EXPECT_EQ(outcome.out, "");
}

TEST_F(TarnClient, GivesScriptsTheConfigurationDatabasesCopiedIntoTheOuterPackage) {
    // The database is built as a real file with SQLite, and its bytes are then packed as
    // Data/Data.db.
    const std::string made = folder_ / "made.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(made.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE levels (id INTEGER, name TEXT);"
                           "INSERT INTO levels VALUES (1, 'meadow'), (2, 'ridge');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before its bytes are read for the package, so that SQLite is done with the file.
    sqlite3_close(db);
    // SQLite opens a file by its path and not an entry inside an archive, so the script asks for a
    // real path and first prints whether it is the outer package's copy.
    const std::string package = Pack({{"Data/Data.db", folder_.Read("made.db")}, {"RequireList.lua", R"(
                  local sqlite3 = require 'lsqlite3'
                  local path = Tarn.Core.FileSystem.VFileSystem.GetRealPath('Data/Data.db')
                  print(path == Tarn.Core.FileSystem.OuterPackage.GetRealPath('Data/Data.db'))
                  local db = assert(sqlite3.open(path))
                  for row in db:nrows('SELECT * FROM levels ORDER BY id') do print(row.id, row.name) end
                  db:close()
              )"}},
                                     "db.zip");
    const Outcome outcome = Run({"--package", package, "--data-dir", folder_ / "data", "--headless", "--frames", "1"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Lua's print puts a tab between its values, and ORDER BY fixes the order of the rows.
    EXPECT_EQ(outcome.out, "true\n1\tmeadow\n2\tridge\n");
}

} // namespace
} // namespace Tarn::App
