/*
 * Checks the journal of file moves that one run records and the next start replays.
 * MoveFileOnNextLanch appends a line with source and destination, and MoveFile carries the lines
 * out in order and deletes the journal once it is through. When a move fails, the journal has to
 * stay and the destination has to keep its old content, so that a repeated replay can finish the
 * work. Faults are injected through the FileFaults hook, which sees the name and path of each file
 * operation before it takes effect.
 */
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
#include <sys/stat.h>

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
    // The hook outlives a test body and may refer to its local variables, so it is cleared even
    // when a check ends the test early.
    void TearDown() override { FileFaults::SetHook(nullptr); }

    std::string Real(std::string_view name) const { return OuterPackage::GetRealPath(name); }
    void Write(std::string_view name, std::string_view text) const { FileUtil::CreateFileWithText(Real(name), text); }
    std::string Read(std::string_view name) const { return std::string(Engine::AsText(Engine::ReadFile(Real(name)))); }
    // Writes the journal directly, past the checks of MoveFileOnNextLanch, to set up lines that it
    // would refuse or never produce.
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
    // Recording alone moves nothing: the old file stays in use until the replay.
    EXPECT_EQ(Read("a"), "old a");

    VFileSystem::MoveFile();
    EXPECT_EQ(Read("a"), "new a");
    EXPECT_EQ(Read("later/b"), "new b");
    EXPECT_FALSE(fs::exists(Real("new/a")));
    EXPECT_FALSE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));
    // Without a journal the replay does nothing and does not throw, which is the case of an
    // ordinary start.
    VFileSystem::MoveFile();
}

TEST_F(MoveJournalTest, SkipsRecordsWithoutASourceAndOnesCutOffWhileWritten) {
    Write("x", "x");
    Write("cut", "cut");
    // Only the first line is valid, and its "\r" must not become part of the destination name. The
    // others lack a comma, a source name or an existing source. The last has no line end, so its
    // destination may be cut short: "cu" could be the start of a longer name and must not be used.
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

// The same file is named by equal text, by a path with "./" and through a linked folder. Clearing
// the destination before the move would destroy the only copy, so each record is skipped with a
// warning.
TEST_F(MoveJournalTest, ARecordThatMovesAFileOntoItselfKeepsTheFile) {
    Write("dir/same", "kept");
    fs::create_symlink(Real("dir"), Real("alias"));
    WriteJournal(Real("dir/same") + "," + Real("dir/same") + "\n" + Real("dir/same") + "," + Real("dir/./same") + "\n" +
                 Real("alias/same") + "," + Real("dir/same") + "\n");
    VFileSystem::MoveFile();
    EXPECT_EQ(Read("dir/same"), "kept");
    EXPECT_EQ(log_.Warnings().size(), 3U);
}

// A line is split at its first comma, so a comma in the source would shift the split, while one in
// the destination is harmless: "a,c,d" reads as a to "c,d". Line breaks are refused on either
// side.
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
    // Only the final replacement fails, the step at which the old file would give way to the new
    // one.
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

/// A folder on another device than the outer package, where the system has one, so that a move must copy.
std::optional<std::string> FolderOnAnotherDevice(const std::string& than) {
    struct stat ours {};
    struct stat theirs {};
    // A rename works only within one device, so differing device numbers are what force the copy.
    if (stat(than.c_str(), &ours) != 0 || stat("/dev/shm", &theirs) != 0 || ours.st_dev == theirs.st_dev) {
        return std::nullopt;
    }
    std::string folder = "/dev/shm/tarn-move-XXXXXX";
    // mkdtemp fills in the six X's in place, so the string then holds the real folder name.
    if (!mkdtemp(folder.data())) return std::nullopt;
    return folder;
}

TEST_F(MoveJournalTest, AMoveFromAnotherDeviceThatFailsAtAnyStepLeavesTheOldFileOrTheNewOne) {
    const std::optional<std::string> elsewhere = FolderOnAnotherDevice(OuterPackage::Root());
    if (!elsewhere) GTEST_SKIP() << "no second device";
    const std::string source = *elsewhere + "/new.bin";
    const Engine::Bytes fresh = Testing::Pattern(200'000, 1);
    bool moved = false;
    int failing = 1;
    for (; !moved && failing < 100; ++failing) {
        Engine::WriteFileAtomically(source, fresh);
        Write("old.bin", "old");
        // A failed round leaves its journal behind, and recording appends, so without this the
        // move would be listed twice.
        fs::remove(VFileSystem::GetFileMoveRecorderPath());
        VFileSystem::MoveFileOnNextLanch(source, Real("old.bin"));
        int step = 0;
        bool renameTried = false;
        // With failing at 2, the rename attempt passes uncounted, the copy's first step makes 1
        // and its second makes 2 and throws.
        FileFaults::SetHook([&](std::string_view operation, const std::string& path) {
            // The first replacement is the rename, which the other device refuses by itself; the copy's steps follow.
            if (operation == "replace" && !std::exchange(renameTried, true)) return;
            if (++step == failing) throw Engine::IoError("No room for " + path, ENOSPC);
        });
        try {
            VFileSystem::MoveFile();
            moved = true;
        } catch (const Engine::IoError&) {
        }
        FileFaults::SetHook(nullptr);
        if (moved) break;
        EXPECT_EQ(Read("old.bin"), "old") << "step " << failing;
        // The source may go only after the new file is in place; otherwise a failed copy would
        // lose the data.
        EXPECT_EQ(Engine::ReadFile(source), fresh) << "step " << failing;
        EXPECT_TRUE(fs::exists(VFileSystem::GetFileMoveRecorderPath()));
    }
    EXPECT_TRUE(moved);
    // The loop stops at the first value that gets through, so a value above 3 means at least three
    // separate steps were made to fail.
    EXPECT_GT(failing, 3) << "the copy was not swept";
    EXPECT_EQ(Engine::ReadFile(Real("old.bin")), fresh);
    EXPECT_FALSE(fs::exists(source));
    fs::remove_all(*elsewhere);
}

} // namespace
} // namespace Tarn::Core::FileSystem
