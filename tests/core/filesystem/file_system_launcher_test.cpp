/*
 * Runs the launcher's start sequence on a temporary package and data folder, and proves the order
 * of its steps by what they leave behind. Recorded moves are replayed first, then the outer
 * package is purged, then the registered files are copied. Tests steer the purge and the copy
 * through path-list functions registered before Execute, and judge the result by the outer folder,
 * the stored preferences and reads through VFileSystem.
 */
#include "core/filesystem/file_system_launcher.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/preferences.h"
#include "engine/scene/application.h"

#include "package_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Core::FileSystem {
namespace {

namespace fs = std::filesystem;
using Testing::Bytes;

/// A second start of the client after an update: an outer package left by build 1, a move recorded for this start,
/// and a package of build 2.
class FileSystemLauncherTest : public testing::Test {
protected:
    // Both stored keys say build-1 while the application reports build-2, so the purge and the
    // copy are both due. Preferences are opened on the data folder before the keys are set, and
    // the outer package is initialised before the move is recorded inside it.
    FileSystemLauncherTest() {
        const std::string outer = package_.DataPath() + "/OuterPackage";
        for (const char* path : {"Bundles/kept.ab", "Bundles/gone.ab", "Download/next.ab", "Data/Data.db"}) {
            package_.Folder().Write("data/OuterPackage/" + std::string(path), "build 1");
        }
        Engine::Preferences::Open(package_.DataPath());
        Engine::Preferences::SetString(OuterPackage::kPrebuildGuidKey, "build-1");
        Engine::Preferences::SetString(OuterPackage::kCopyFileFromInner2OuterKey, "build-1");
        Engine::Application::Current().buildId = "build-2";
        package_.Pack({{"Data/Data.db", Bytes("build 2")}, {"Scripts/main.lua", Bytes("")}});
        OuterPackage::Init();
        VFileSystem::MoveFileOnNextLanch(outer + "/Download/next.ab", outer + "/Bundles/moved.ab");
    }

    bool HasOuter(const std::string& path) const { return fs::exists(package_.DataPath() + "/OuterPackage/" + path); }

    Testing::PackageFixture package_;
};

TEST_F(FileSystemLauncherTest, ReplaysTheJournalPurgesWhatNoRetainFunctionKeepsAndCopiesTheRegisteredFiles) {
    // One element proves that the function ran exactly once, and its text proves that the move
    // came before the purge.
    std::vector<std::string> retainSawMoved;
    OuterPackage::RegistDeleteRedundantFileFunc([&] {
        retainSawMoved.push_back(HasOuter("Bundles/moved.ab") ? "moved first" : "not moved");
        return Engine::List<std::string>({OuterPackage::Root() + "/Bundles/kept.ab"});
    });
    OuterPackage::RegistCopyFileInner2OuterFunc([] { return Engine::List<std::string>({"Data/Data.db"}); });

    FileSystemLauncher().Execute();

    EXPECT_THAT(retainSawMoved, testing::ElementsAre("moved first"));
    EXPECT_TRUE(HasOuter("Bundles/kept.ab"));
    EXPECT_FALSE(HasOuter("Bundles/gone.ab"));
    EXPECT_FALSE(HasOuter("Bundles/moved.ab")); // moved in, then purged: no retain function names it
    EXPECT_EQ(VFileSystem::ReadAllText("Data/Data.db"), "build 2");
    // Nothing copies this file out, so the package itself must answer for it.
    EXPECT_TRUE(VFileSystem::ExistsFile("Scripts/main.lua"));
}

TEST_F(FileSystemLauncherTest, AFailingCopyFunctionEndsTheStart) {
    OuterPackage::RegistCopyFileInner2OuterFunc(
        []() -> Engine::List<std::string> { throw Engine::InvalidOperationError("no list"); });
    EXPECT_THROW(FileSystemLauncher().Execute(), Engine::InvalidOperationError);
    // The key still names build-1, so a later start still finds the copy due.
    EXPECT_EQ(Engine::Preferences::GetString(OuterPackage::kCopyFileFromInner2OuterKey), "build-1");
}

TEST(FileSystemLauncher, ADamagedPackageEndsItBeforeTheOuterPackageIsTouched) {
    Testing::PackageFixture package;
    package.Folder().Write("package.zip", "not a zip");
    package.UseRawPackage();
    // The missing outer folder shows that the package is opened before anything is written outside
    // it.
    EXPECT_THROW(FileSystemLauncher().Execute(), Engine::Error);
    EXPECT_FALSE(fs::exists(package.DataPath() + "/OuterPackage"));
}

} // namespace
} // namespace Tarn::Core::FileSystem
