#include "core/filesystem/file_stream.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"

#include "package_fixture.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Core::FileSystem {
namespace {

namespace fs = std::filesystem;

class MoveJournalTest : public testing::Test {
protected:
    void SetUp() override {
        package_.Pack({});
        InnerPackage::Init();
        OuterPackage::Init();
    }
    void TearDown() override { FileFaults::SetHook(nullptr); }

    std::string Real(std::string_view name) const { return OuterPackage::GetRealPath(name); }
    void Write(std::string_view name, std::string_view text) const { FileUtil::CreateFileWithText(Real(name), text); }
    std::string Read(std::string_view name) const { return std::string(Engine::AsText(Engine::ReadFile(Real(name)))); }
    void WriteJournal(std::string_view text) const {
        FileUtil::CreateFileWithText(VFileSystem::GetFileMoveRecorderPath(), text);
    }

    Testing::PackageFixture package_;
    Testing::LogCapture log_;
};

TEST_F(MoveJournalTest, ReplaysRecordedMovesInOrderAtTheNextStart) {
    Write("new/a", "new a");
    Write("new/b", "new b");
    Write("a", "old a");
    VFileSystem::MoveFileOnNextLanch(Real("new/a"), Real("a"));
    VFileSystem::MoveFileOnNextLanch(Real("new/b"), Real("later/b"));
    EXPECT_EQ(Read("FileMoveRecorder.bytes"),
              Real("new/a") + "," + Real("a") + "\n" + Real("new/b") + "," + Real("later/b") + "\n");
    EXPECT_EQ(Read("a"), "old a");

    VFileSystem::MoveFile();
    EXPECT_EQ(Read("a"), "new a");
    EXPECT_EQ(Read("later/b"), "new b");
    EXPECT_FALSE(fs::exists(Real("new/a")));
    EXPECT_FALSE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));
    VFileSystem::MoveFile();
}

TEST_F(MoveJournalTest, SkipsRecordsWithoutASourceAndOnesCutOffWhileWritten) {
    Write("x", "x");
    Write("cut", "cut");
    WriteJournal(Real("x") + "," + Real("y") + "\r\n" + "no comma here\n" + "," + Real("z") + "\n" + Real("missing") +
                 "," + Real("w") + "\n" + Real("cut") + "," + Real("cu"));
    VFileSystem::MoveFile();
    EXPECT_EQ(Read("y"), "x");
    EXPECT_FALSE(fs::exists(Real("z")));
    EXPECT_FALSE(fs::exists(Real("w")));
    EXPECT_EQ(Read("cut"), "cut");
    EXPECT_FALSE(fs::exists(Real("cu")));
    EXPECT_FALSE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));
}

TEST_F(MoveJournalTest, ARecordThatMovesAFileOntoItselfKeepsTheFile) {
    Write("dir/same", "kept");
    fs::create_symlink(Real("dir"), Real("alias"));
    WriteJournal(Real("dir/same") + "," + Real("dir/same") + "\n" + Real("dir/same") + "," + Real("dir/./same") + "\n" +
                 Real("alias/same") + "," + Real("dir/same") + "\n");
    VFileSystem::MoveFile();
    EXPECT_EQ(Read("dir/same"), "kept");
    EXPECT_EQ(log_.Warnings().size(), 3U);
}

TEST_F(MoveJournalTest, RefusesPathsThatTheJournalCannotRecord) {
    EXPECT_THROW(VFileSystem::MoveFileOnNextLanch(Real("a,b"), Real("c")), Engine::ArgumentError);
    EXPECT_THROW(VFileSystem::MoveFileOnNextLanch(Real("a\nb"), Real("c")), Engine::ArgumentError);
    EXPECT_THROW(VFileSystem::MoveFileOnNextLanch(Real("a"), Real("c\rd")), Engine::ArgumentError);
    EXPECT_FALSE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));
    VFileSystem::MoveFileOnNextLanch(Real("a"), Real("c,d"));
    Write("a", "a");
    VFileSystem::MoveFile();
    EXPECT_EQ(Read("c,d"), "a");
}

TEST_F(MoveJournalTest, AReplayThatFailsKeepsEveryFileAndTheJournalForTheNextStart) {
    Write("new", "new");
    Write("old", "old");
    VFileSystem::MoveFileOnNextLanch(Real("new"), Real("old"));
    FileFaults::SetHook([](std::string_view operation, const std::string& path) {
        if (operation == "replace") throw Engine::IoError("Cannot move to " + path, EIO);
    });
    EXPECT_THROW(VFileSystem::MoveFile(), Engine::IoError);
    EXPECT_EQ(Read("old"), "old");
    EXPECT_EQ(Read("new"), "new");
    EXPECT_TRUE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));

    FileFaults::SetHook(nullptr);
    VFileSystem::MoveFile();
    EXPECT_EQ(Read("old"), "new");
}

} // namespace
} // namespace Tarn::Core::FileSystem
