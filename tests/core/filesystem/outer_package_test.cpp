/*
 * Checks how the writable outer package is kept in step with the build of the client.
 * ProcessOutPackageContent compares the stored build with the running one and purges the listed
 * paths, and CopyFileInner2Outer then copies registered files out of the package under a key of
 * its own. Retain and copy functions registered beforehand supply the paths, and a forced purge
 * overrides both comparisons. The last tests break or kill a single copy at each step in turn,
 * because a destination must hold either its old content or the complete new file.
 */
#include "core/filesystem/outer_package.h"
#include "core/filesystem/file_stream.h"
#include "core/filesystem/file_system_setting.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/vfile_index_generated.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/preferences.h"
#include "engine/scene/application.h"

#include "package_fixture.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace Tarn::Core::FileSystem {
namespace {

namespace fs = std::filesystem;
namespace Preferences = Engine::Preferences;
using Engine::Bytes;
using testing::Contains;
using testing::HasSubstr;
using Testing::Pattern;

OuterPackage::PathListFunc Returning(std::vector<std::string> paths) {
    // The list is captured by value, so the function stays valid after the caller's vector is gone
    // and gives the same paths on each call.
    return [paths] { return Engine::List<std::string>(paths); };
}

class OuterPackageTest : public testing::Test {
protected:
    void SetUp() override {
        // No build is stored in the preferences at this point, so a test that sets no keys runs as
        // a first start.
        Engine::Application::Current().buildId = "build-2";
        Start({});
    }
    void TearDown() override { FileFaults::SetHook(nullptr); }

    /// Packs the package, then starts as the launcher does.
    void Start(std::vector<Tarn::Pack::PackageFile> extra) {
        std::vector<Tarn::Pack::PackageFile> files = {{"Data/Data.db", Pattern(5000, 1)},
                                                      {"Data/Sheet.db", Pattern(300, 2)},
                                                      {"Big/big.bin", Pattern(300'000, 3)}};
        files.insert(files.end(), extra.begin(), extra.end());
        // The package must exist before InnerPackage::Init loads it. A test may call Start again
        // with extra files, which repacks and reloads everything.
        package_.Pack(std::move(files));
        InnerPackage::Init();
        OuterPackage::Init();
    }

    std::string Real(std::string_view path) const { return OuterPackage::GetRealPath(path); }
    void Write(std::string_view path, std::string_view text = "x") const {
        FileUtil::CreateFileWithText(Real(path), text);
    }
    // The link itself is examined, not its target, so a leftover symbolic link counts as present
    // even when it points nowhere.
    bool Has(std::string_view path) const { return fs::exists(fs::symlink_status(Real(path))); }
    Bytes Read(std::string_view path) const { return Engine::ReadFile(Real(path)); }

    /// A set of outer files that the default purge list covers, and one outside it.
    void WriteOuterFiles() const {
        Write("Bundles/kept.ab");
        Write("Bundles/sub/gone.ab");
        Write("LuaProject/gone.lua");
        // Tarn and TarnSetting are plain files here although the purge list names them, so a
        // listed path need not be a folder. One name begins with the other, so matching by prefix
        // would confuse them.
        Write("Tarn");
        Write("TarnSetting");
        Write("Other/kept.txt");
    }

    Testing::PackageFixture package_;
    Testing::LogCapture log_;
};

// With no earlier build on record there is nothing to compare with, so the listed files stay. The
// backslash in the second copy path must be read as a separator, since the file is expected at
// Data/Sheet.db.
TEST_F(OuterPackageTest, TheFirstStartRecordsTheBuildPurgesNothingAndCopies) {
    WriteOuterFiles();
    OuterPackage::RegistCopyFileInner2OuterFunc(Returning({"Data/Data.db", "Data\\Sheet.db"}));
    OuterPackage::ProcessOutPackageContent();
    OuterPackage::CopyFileInner2Outer();

    EXPECT_EQ(Preferences::GetString(OuterPackage::kPrebuildGuidKey), "build-2");
    EXPECT_TRUE(Has("Bundles/sub/gone.ab"));
    EXPECT_TRUE(Has("Tarn"));
    EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));
    EXPECT_EQ(Read("Data/Sheet.db"), Pattern(300, 2));
    EXPECT_EQ(Preferences::GetString(OuterPackage::kCopyFileFromInner2OuterKey), "build-2");
    // The copy is written under a temporary name first, and that file must not remain after
    // success.
    EXPECT_FALSE(Has("Data/Data.db.copyTemp"));
}

TEST_F(OuterPackageTest, TheSameBuildNeitherPurgesNorCopies) {
    Preferences::SetString(OuterPackage::kPrebuildGuidKey, "build-2");
    Preferences::SetString(OuterPackage::kCopyFileFromInner2OuterKey, "build-2");
    WriteOuterFiles();
    OuterPackage::RegistCopyFileInner2OuterFunc(Returning({"Data/Data.db"}));
    // Throwing makes any call visible: with an unchanged build the retain functions must not even
    // be asked.
    OuterPackage::RegistDeleteRedundantFileFunc([]() -> Engine::List<std::string> { throw Engine::Error("called"); });
    OuterPackage::ProcessOutPackageContent();
    OuterPackage::CopyFileInner2Outer();
    EXPECT_TRUE(Has("Bundles/sub/gone.ab"));
    EXPECT_FALSE(Has("Data/Data.db"));
}

TEST_F(OuterPackageTest, AnUpdatePurgesTheListedPathsExceptTheRetainedFiles) {
    Preferences::SetString(OuterPackage::kPrebuildGuidKey, "build-1");
    WriteOuterFiles();
    // An empty list from one function must not cancel what another retains, since the results are
    // joined.
    OuterPackage::RegistDeleteRedundantFileFunc([] { return Engine::List<std::string>(); });
    OuterPackage::RegistDeleteRedundantFileFunc(
        Returning({OuterPackage::Root() + "\\Bundles\\kept.ab", OuterPackage::Root() + "/TarnSetting"}));
    OuterPackage::ProcessOutPackageContent();

    EXPECT_EQ(Preferences::GetString(OuterPackage::kPrebuildGuidKey), "build-2");
    EXPECT_TRUE(Has("Bundles/kept.ab"));
    EXPECT_FALSE(Has("Bundles/sub/gone.ab"));
    // An ordinary purge deletes files one by one, so the emptied folder remains; a forced purge
    // removes it too.
    EXPECT_TRUE(fs::is_directory(Real("Bundles/sub")));
    EXPECT_FALSE(Has("LuaProject/gone.lua"));
    EXPECT_FALSE(Has("Tarn"));
    EXPECT_TRUE(Has("TarnSetting"));
    EXPECT_TRUE(Has("Other/kept.txt"));
    EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(OuterPackageTest, AForcedPurgeDeletesTheListedFoldersWholeAndCopiesAgain) {
    // Both keys already match the running build, so only the flag set below can cause the purge
    // and the second copy.
    Preferences::SetString(OuterPackage::kPrebuildGuidKey, "build-2");
    Preferences::SetString(OuterPackage::kCopyFileFromInner2OuterKey, "build-2");
    WriteOuterFiles();
    OuterPackage::ForceDeleteOutPackageFilesOnNextLaunch();
    EXPECT_EQ(Preferences::GetInt(OuterPackage::kClearOutPackageFilesKey), 1);
    OuterPackage::RegistDeleteRedundantFileFunc([]() -> Engine::List<std::string> { throw Engine::Error("called"); });
    OuterPackage::RegistCopyFileInner2OuterFunc(Returning({"Data/Data.db"}));

    OuterPackage::ProcessOutPackageContent();
    OuterPackage::CopyFileInner2Outer();
    // This includes kept.ab: a forced purge deletes listed folders whole and never calls the
    // retain functions, which the throwing one proves.
    EXPECT_FALSE(Has("Bundles"));
    EXPECT_FALSE(Has("LuaProject"));
    EXPECT_FALSE(Has("Tarn"));
    EXPECT_TRUE(Has("Other/kept.txt"));
    // The flag is used up by this start, so the next one goes back to comparing builds.
    EXPECT_FALSE(Preferences::HasKey(OuterPackage::kClearOutPackageFilesKey));
    EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));
    EXPECT_EQ(Preferences::GetString(OuterPackage::kCopyFileFromInner2OuterKey), "build-2");
}

TEST_F(OuterPackageTest, ACopyListWithAMissingFileCopiesTheRestAndIsCopiedWholeAgainNextTime) {
    // The missing file is in the first list, and the second list must still be worked through.
    OuterPackage::RegistCopyFileInner2OuterFunc(Returning({"Data/Data.db", "Data/Missing.db"}));
    OuterPackage::RegistCopyFileInner2OuterFunc(Returning({"Data/Sheet.db"}));
    OuterPackage::CopyFileInner2Outer();
    EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));
    EXPECT_EQ(Read("Data/Sheet.db"), Pattern(300, 2));
    // The build is recorded only when every listed file was copied, so the missing key makes the
    // next call copy the whole list again, over files changed in between.
    EXPECT_FALSE(Preferences::HasKey(OuterPackage::kCopyFileFromInner2OuterKey));
    EXPECT_THAT(log_.Errors(), Contains("Try Copy File(Data/Missing.db) To OuterPackage,But It's Not Exist."));

    Write("Data/Data.db", "changed since");
    OuterPackage::CopyFileInner2Outer();
    EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));

    // With no functions left nothing can be missing, so the build is recorded.
    OuterPackage::ClearCopyFileInner2OuterFunc();
    OuterPackage::CopyFileInner2Outer();
    EXPECT_EQ(Preferences::GetString(OuterPackage::kCopyFileFromInner2OuterKey), "build-2");
}

TEST_F(OuterPackageTest, UnregisteringRemovesTheLastEqualRegistration) {
    const OuterPackage::PathListFunc keepA = Returning({Real("Bundles/a")});
    const OuterPackage::PathListFunc keepB = Returning({Real("Bundles/b")});
    const auto purgeAfterUpdate = [&] {
        Write("Bundles/a");
        Write("Bundles/b");
        // Any stored value other than build-2 counts as an update, so each call of this helper
        // purges anew.
        Preferences::SetString(OuterPackage::kPrebuildGuidKey, "older");
        OuterPackage::ProcessOutPackageContent();
        return std::pair(Has("Bundles/a"), Has("Bundles/b"));
    };
    OuterPackage::RegistDeleteRedundantFileFunc(keepA);
    OuterPackage::RegistDeleteRedundantFileFunc(keepB);
    OuterPackage::RegistDeleteRedundantFileFunc(keepA);
    // The list is A, B, A, and one removal leaves A and B, so both files survive.
    OuterPackage::UnregistDeleteRedundantFileFunc(keepA);
    EXPECT_EQ(purgeAfterUpdate(), std::pair(true, true));
    // The first call removes the remaining A. The second finds no match and must leave B alone.
    OuterPackage::UnregistDeleteRedundantFileFunc(keepA);
    OuterPackage::UnregistDeleteRedundantFileFunc(keepA);
    EXPECT_EQ(purgeAfterUpdate(), std::pair(false, true));
    OuterPackage::ClearDeleteRedundantFileFunc();
    EXPECT_EQ(purgeAfterUpdate(), std::pair(false, false));
}

TEST_F(OuterPackageTest, ThePurgeListComesFromTheSettingsAndStaysInsideTheOuterPackage) {
    // Four entries are refused with one error each: the empty one, the absolute one and the two
    // that climb out, as "a/../../Outside" comes to "../Outside". Bundles and LinkedFolder are the
    // valid ones.
    const std::string settings = R"({"RedundantFilePathList": ["Bundles", "", "/etc", "../Outside", "a/../../Outside",
                                                                "LinkedFolder"]})";
    Start({{"TarnSetting/BuildinSetting/FileSystemSettingConfig.json", Testing::Bytes(settings)}});
    const Testing::TempFolder elsewhere;
    elsewhere.Write("target/precious.txt", "precious");
    FileUtil::CreateFileWithText(package_.DataPath() + "/Outside/precious.txt", "precious");
    Write("Bundles/gone.ab");
    // Both links lead outside the outer package, one from within a listed folder and one as a
    // listed entry itself. The purge has to remove the links without following them.
    fs::create_directory_symlink(elsewhere / "target", Real("Bundles/link"));
    fs::create_directory_symlink(elsewhere / "target", Real("LinkedFolder"));
    Write("LuaProject/not listed.lua");

    // An empty set means an ordinary purge that retains nothing, while nullopt further down means
    // a forced one that removes folders whole.
    OuterPackage::DeleteRedundantFile(std::set<std::string>());
    EXPECT_FALSE(Has("Bundles/gone.ab"));
    EXPECT_FALSE(Has("Bundles/link"));
    EXPECT_FALSE(Has("LinkedFolder"));
    // The built-in list names LuaProject, but the packaged settings replace that list instead of
    // adding to it.
    EXPECT_TRUE(Has("LuaProject/not listed.lua"));
    EXPECT_EQ(elsewhere.Read("target/precious.txt"), "precious");
    EXPECT_TRUE(fs::exists(package_.DataPath() + "/Outside/precious.txt"));
    EXPECT_EQ(log_.Errors().size(), 4U);

    fs::create_directory_symlink(elsewhere / "target", Real("Bundles/link"));
    OuterPackage::DeleteRedundantFile(std::nullopt);
    EXPECT_FALSE(Has("Bundles"));
    EXPECT_EQ(elsewhere.Read("target/precious.txt"), "precious");
}

// The build is stored before the settings are read, so the exception leaves the new build on
// record and the files untouched.
TEST_F(OuterPackageTest, DamagedSettingsEndThePurgeAfterTheBuildIsRecorded) {
    Start(
        {{"TarnSetting/BuildinSetting/FileSystemSettingConfig.json", Testing::Bytes("{\"RedundantFilePathList\": [")}});
    Preferences::SetString(OuterPackage::kPrebuildGuidKey, "build-1");
    Write("Bundles/kept.ab");
    EXPECT_THROW(OuterPackage::ProcessOutPackageContent(), Engine::FormatError);
    EXPECT_EQ(Preferences::GetString(OuterPackage::kPrebuildGuidKey), "build-2");
    EXPECT_TRUE(Has("Bundles/kept.ab"));
}

TEST_F(OuterPackageTest, TheDefaultSettingsListTheFrameworkFolders) {
    // The fixture packs no settings file, so this is the list used when the package has none.
    const FileSystemSettingConfig config = FileSystemSetting::LoadLocalConfig();
    EXPECT_THAT(config.RedundantFilePathList.Items(),
                testing::ElementsAre("HotFixTemp", "Bundles", "LuaProject", "ScriptBinding", "Tarn", "TarnSetting"));
    EXPECT_EQ(FileSystemSetting::RedundantFileConfigPath(), "TarnSetting/BuildinSetting/FileSystemSettingConfig.json");
}

TEST_F(OuterPackageTest, CopiesPackedStoredAndCompressedFilesByteForByte) {
    Testing::AddToZip(package_.PackagePath(), {{"assets/Deflated.txt", Bytes(100'000, 'q'), false}});
    // The archive changed after the fixture had loaded it, so it is loaded again to make the new
    // entry visible.
    InnerPackage::Init();
    for (const std::string path : {"Data/Sheet.db", "Big/big.bin", "Deflated.txt"}) {
        SCOPED_TRACE(path);
        // Only the 300-byte file fits into this buffer, so the copies of the 300,000-byte and
        // 100,000-byte files cannot rely on holding all the data at once.
        Bytes buffer(1000);
        ASSERT_TRUE(OuterPackage::CopyFromInternal(path, buffer));
        EXPECT_EQ(Read(path), InnerPackage::ReadAllBytes(path));
    }
    OuterPackage::CopyFromInternal("Data/Data.db");
    EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));
}

TEST_F(OuterPackageTest, APackedFileThatItsContentFileCannotHoldIsAFailedCopy) {
    // An index whose second file runs past the end of its content file.
    flatbuffers::FlatBufferBuilder builder;
    const auto whole = CreateVFileEntryFB(builder, builder.CreateString("whole"), 0, 4);
    // Offset 2 plus length 100 would end at 102 in a content file of 6 bytes, while "whole" ends
    // at 4 and fits.
    const auto cut = CreateVFileEntryFB(builder, builder.CreateString("cut"), 2, 100);
    const auto content = CreateVFileContentEntryFB(builder, builder.CreateString("_vfileContent0"),
                                                   builder.CreateVector(std::vector{whole, cut}));
    builder.Finish(CreateVFileContentFB(builder, builder.CreateVector(std::vector{content}), 2));
    Testing::AddToZip(
        package_.UseRawPackage("raw.zip"),
        {{"assets/_vfileIndexV2.fb", Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize())},
         {"assets/_vfileContent0", Bytes{1, 2, 3, 4, 5, 6}}});
    InnerPackage::Init();
    Write("cut", "old");
    Bytes buffer(16);
    // The failure is reported by the return value and the log, not by an exception, and the old
    // destination stays as it was.
    EXPECT_FALSE(OuterPackage::CopyFromInternal("cut", buffer));
    EXPECT_EQ(Read("cut"), Testing::Bytes("old"));
    EXPECT_THAT(log_.Errors(), Contains(HasSubstr("CopyFromInternal: cut,")));
    EXPECT_TRUE(OuterPackage::CopyFromInternal("whole", buffer));
}

/// What a destination may hold after a copy that failed or was killed part way.
struct Destination {
    const char* name;
    // Empty means that no file exists at the destination before the copy.
    std::optional<std::string> old;
};

const Destination kDestinations[] = {{"over an old file", "the old file, whole"}, {"where there was none", {}}};

TEST_F(OuterPackageTest, ACopyThatFailsAtAnyStepLeavesTheOldFileWhole) {
    for (const Destination& destination : kDestinations) {
        SCOPED_TRACE(destination.name);
        fs::remove(Real("Data/Data.db"));
        if (destination.old) Write("Data/Data.db", *destination.old);
        // Fail the first write, flush or replacement, then the second, and so on, until the copy gets through.
        bool copied = false;
        // The old file is not written again between rounds, so damage done by one failed step
        // would also show in those that follow. The limit of 100 ends the loop if the copy never
        // succeeds.
        for (int failing = 1; !copied && failing < 100; ++failing) {
            int step = 0;
            FileFaults::SetHook([&](std::string_view operation, const std::string& path) {
                // Every hooked operation counts, whatever its kind. With failing at 3, the first
                // two pass and the third throws as if the disk were full.
                if (++step == failing) throw Engine::IoError(fmt::format("No room to {} {}", operation, path), ENOSPC);
            });
            Bytes buffer(1024);
            copied = OuterPackage::CopyFromInternal("Data/Data.db", buffer);
            FileFaults::SetHook(nullptr);
            if (copied) break;
            if (destination.old) {
                EXPECT_EQ(Read("Data/Data.db"), Testing::Bytes(*destination.old)) << "step " << failing;
            } else {
                EXPECT_FALSE(Has("Data/Data.db")) << "step " << failing;
            }
            // CopyFromInternal catches the injected error and returns false, so the log is where
            // the cause can be seen.
            EXPECT_THAT(log_.Errors().back(), HasSubstr("CopyFromInternal: Data/Data.db,"));
        }
        ASSERT_TRUE(copied);
        EXPECT_EQ(Read("Data/Data.db"), Pattern(5000, 1));
    }
}

TEST_F(OuterPackageTest, ACopyKilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    for (const Destination& destination : kDestinations) {
        SCOPED_TRACE(destination.name);
        bool finished = false;
        for (int killing = 1; !finished && killing < 100; ++killing) {
            // A copy killed late may already have replaced the destination, so the old state is
            // restored each round. Anything else a killed copy left behind stays, and the next
            // copy has to cope with it.
            fs::remove(Real("Data/Data.db"));
            if (destination.old) Write("Data/Data.db", *destination.old);
            // The copy runs in a child process so that it can be killed for real; the parent then
            // looks at the files on disk.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int step = 0;
                FileFaults::SetHook([&](std::string_view, const std::string&) {
                    // SIGKILL cannot be caught, so no destructor or handler tidies up, unlike
                    // after the exceptions in the test above.
                    if (++step == killing) raise(SIGKILL);
                });
                Bytes buffer(1024);
                // _exit ends the child without running destructors or exit handlers, so the
                // fixture that it shares with the parent is not torn down twice.
                _exit(OuterPackage::CopyFromInternal("Data/Data.db", buffer) ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            // A normal exit means the copy had fewer steps than the number at which it was to be
            // killed, so every step has been tried.
            finished = WIFEXITED(status);
            if (finished) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }

            const std::optional<Bytes> now = Has("Data/Data.db") ? std::optional(Read("Data/Data.db")) : std::nullopt;
            const std::optional<Bytes> old =
                destination.old ? std::optional(Testing::Bytes(*destination.old)) : std::nullopt;
            // For a destination that did not exist, the old state is nullopt, so absence is
            // accepted as well as the full 5000 bytes. A partial file matches neither.
            EXPECT_TRUE(now == old || now == Pattern(5000, 1)) << "killed at step " << killing;
            if (finished) {
                // Once the child ran to its end, the old state is no longer acceptable.
                EXPECT_EQ(now, Pattern(5000, 1));
            }
        }
        EXPECT_TRUE(finished);
    }
}

} // namespace
} // namespace Tarn::Core::FileSystem
