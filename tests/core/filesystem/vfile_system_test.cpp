/*
 * Tests the virtual file system that lays a writable outer folder over the read-only installation
 * package. Reads look in the outer folder first and then in the package; writes go to the outer
 * folder, bringing the package's content along when the mode keeps it. The fixture packs a few
 * files, initializes both packages and puts one outer file over a packed one, so each test starts
 * with a file in both places and others in the package alone. The last tests cover the path, disk
 * and file helpers by themselves.
 */
#include "core/filesystem/vfile_system.h"
#include "core/filesystem/disk_utils.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/path_util.h"
#include "core/filesystem/stream_utils.h"
#include "core/tarn_exception.h"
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
using testing::ElementsAre;

// package_ sets the application's data path when it is constructed, before SetUp initializes the
// outer package. The log capture lets tests count the errors that were reported.
class VFileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // The package has to exist before InnerPackage::Init, and the outer package must be
        // initialized before WriteOuter can resolve a path.
        package_.Pack({{"both.txt", Testing::Bytes("inner both")},
                       {"inner.txt", Testing::Bytes("inner")},
                       {"lines.txt", Testing::Bytes("a\r\nb\rc\n\nd\n")},
                       {"Lua/a.lua", Testing::Bytes("return 1")}});
        InnerPackage::Init();
        OuterPackage::Init();
        WriteOuter("both.txt", "outer both");
    }

    std::string Outer(std::string_view path) const { return OuterPackage::GetRealPath(path); }

    void WriteOuter(std::string_view path, std::string_view text) const {
        FileUtil::CreateFileWithText(Outer(path), text);
    }

    std::string ReadOuter(std::string_view path) const {
        return std::string(Engine::AsText(Engine::ReadFile(Outer(path))));
    }

    static std::string ReadStream(std::unique_ptr<Engine::Stream> stream) {
        // A missing stream becomes a text that matches no file content here, so the comparison
        // fails with a readable message instead of dereferencing null.
        if (!stream) return "(none)";
        return std::string(Engine::AsText(StreamUtils::ReadAllBytes(*stream)));
    }

    Testing::PackageFixture package_;
    Testing::LogCapture log_;
};

TEST_F(VFileSystemTest, EveryReadFindsTheOuterFileBeforeThePackagesOne) {
    EXPECT_EQ(VFileSystem::ReadAllBytes("both.txt"), Testing::Bytes("outer both"));
    EXPECT_EQ(VFileSystem::ReadAllText("both.txt"), "outer both");
    EXPECT_THAT(VFileSystem::ReadAllLines("both.txt"), ElementsAre("outer both"));
    EXPECT_EQ(ReadStream(VFileSystem::OpenFile("both.txt", FileMode::Open, FileAccess::Read)), "outer both");
    EXPECT_EQ(VFileSystem::GetRealPath("both.txt"), Outer("both.txt"));

    EXPECT_EQ(VFileSystem::ReadAllBytes("inner.txt"), Testing::Bytes("inner"));
    EXPECT_EQ(VFileSystem::ReadAllText("inner.txt"), "inner");
    EXPECT_EQ(ReadStream(VFileSystem::OpenFile("inner.txt", FileMode::Open, FileAccess::Read)), "inner");
    // A file inside the package has no path of its own on disk, so its real path is the package
    // path, then "!assets/" and the virtual path.
    EXPECT_EQ(VFileSystem::GetRealPath("inner.txt"), package_.PackagePath() + "!assets/inner.txt");

    // A path found in neither place resolves to the outer folder, which is where a write would
    // create it.
    EXPECT_EQ(VFileSystem::GetRealPath("nowhere.txt"), Outer("nowhere.txt"));
    EXPECT_EQ(Outer("a/b"), package_.DataPath() + "/OuterPackage/a/b");
}

TEST_F(VFileSystemTest, AFileThatIsNowhereReadsAsNoneOrFailsAfterTheErrorIsLogged) {
    EXPECT_EQ(VFileSystem::ReadAllBytes("nowhere.txt"), std::nullopt);
    EXPECT_EQ(VFileSystem::OpenFile("nowhere.txt", FileMode::Open, FileAccess::Read), nullptr);
    EXPECT_THROW(VFileSystem::ReadAllText("nowhere.txt"), Engine::ArgumentError);
    EXPECT_THROW(VFileSystem::ReadAllLines("nowhere.txt"), Engine::ArgumentError);
    // One error for each of the four calls above, including the two that return an empty result
    // instead of throwing.
    EXPECT_EQ(log_.Errors().size(), 4U);
    EXPECT_FALSE(VFileSystem::Exists("nowhere.txt"));
}

TEST_F(VFileSystemTest, LinesEndAtEveryKindOfLineBreakAndAByteOrderMarkChoosesTheEncoding) {
    // "\r\n" counts as one break, and a lone "\r" or "\n" as one each. The two "\n" in a row give
    // the empty line, while the final "\n" does not add another line after "d".
    EXPECT_THAT(VFileSystem::ReadAllLines("lines.txt"), ElementsAre("a", "b", "c", "", "d"));

    // The first three bytes are the UTF-8 byte order mark, which must not appear in the text.
    Engine::WriteFileAtomically(Outer("utf8.txt"), Testing::Bytes("\xEF\xBB\xBFh\xC3\xA9"));
    EXPECT_EQ(VFileSystem::ReadAllText("utf8.txt"), "h\xC3\xA9");
    // The mark 0xFF 0xFE selects little-endian UTF-16 although no encoding is passed. The last
    // four bytes are a surrogate pair, which must become one four-byte UTF-8 character and not two
    // separate ones.
    Engine::WriteFileAtomically(Outer("utf16.txt"), Engine::Bytes{0xFF, 0xFE, 'h', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE});
    EXPECT_EQ(VFileSystem::ReadAllText("utf16.txt"), "h\xC3\xA9\xF0\x9F\x98\x80");
    // There is no mark here, so the encoding argument decides how the bytes are read.
    Engine::WriteFileAtomically(Outer("plain16.txt"), Engine::Bytes{0, 'o', 0, 'k'});
    EXPECT_EQ(VFileSystem::ReadAllText("plain16.txt", VFileSystem::TextEncoding::Utf16BigEndian), "ok");
}

TEST_F(VFileSystemTest, FilesAndDirectoriesExistInEitherPackage) {
    Engine::CreateFolders(Outer("Empty"));
    EXPECT_TRUE(VFileSystem::ExistsDirectory("Empty"));
    EXPECT_FALSE(VFileSystem::ExistsFile("Empty"));
    EXPECT_TRUE(VFileSystem::Exists("Empty"));
    EXPECT_TRUE(VFileSystem::ExistsFile("Lua/a.lua"));
    EXPECT_TRUE(VFileSystem::ExistsFile("both.txt"));
    // The lookup is case-sensitive: the package has "Lua/a.lua".
    EXPECT_FALSE(VFileSystem::ExistsFile("lua/a.lua"));
}

TEST_F(VFileSystemTest, CreateParentDirectoryMakesTheFoldersBeforeTheLastSlash) {
    VFileSystem::CreateParentDirectory("a/b/c.txt");
    EXPECT_TRUE(fs::is_directory(Outer("a/b")));
    EXPECT_FALSE(fs::exists(Outer("a/b/c.txt")));
    const auto before = std::distance(fs::directory_iterator(OuterPackage::Root()), fs::directory_iterator());
    // A path without a slash has no parent to create, so the number of entries in the outer root
    // must stay the same.
    VFileSystem::CreateParentDirectory("c.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(OuterPackage::Root()), fs::directory_iterator()), before);
    VFileSystem::CreateDirectory("x/y");
    EXPECT_TRUE(fs::is_directory(Outer("x/y")));
}

TEST_F(VFileSystemTest, AnEmptyPathIsAnArgumentErrorEverywhere) {
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"OpenFile", [] { VFileSystem::OpenFile("", FileMode::Open, FileAccess::Read); }},
        {"ReadAllBytes", [] { VFileSystem::ReadAllBytes(""); }},
        {"ReadAllText", [] { VFileSystem::ReadAllText(""); }},
        {"ReadAllLines", [] { VFileSystem::ReadAllLines(""); }},
        {"GetRealPath", [] { VFileSystem::GetRealPath(""); }},
        {"Exists", [] { VFileSystem::Exists(""); }},
        {"ExistsFile", [] { VFileSystem::ExistsFile(""); }},
        {"ExistsDirectory", [] { VFileSystem::ExistsDirectory(""); }},
        {"CreateDirectory", [] { VFileSystem::CreateDirectory(""); }},
        {"CreateParentDirectory", [] { VFileSystem::CreateParentDirectory(""); }},
        {"GetAssetsFolderRealPath", [] { VFileSystem::GetAssetsFolderRealPath(""); }},
    };
    // The message is checked as well as the type, because it has to name the offending parameter.
    // An exception of another type escapes the handler and fails the test.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const Engine::ArgumentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("'virtualPath'"));
        }
    }
    try {
        // Kept out of the table because this method takes a real path, so its error names another
        // parameter.
        VFileSystem::GetInnerVirtualPath("");
        ADD_FAILURE() << "no error";
    } catch (const Engine::ArgumentError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("'realPath'"));
    }
}

TEST_F(VFileSystemTest, WritingOrCreatingOutsideTheOuterPackageIsAnArgumentError) {
    // An absolute path, a step to the parent, a path that goes down one folder and up two, and the
    // same with backslashes. On this platform a backslash is an ordinary file name character, so
    // the last one is caught only if separators are unified before the check.
    for (const std::string path : {"/c.txt", "../c.txt", "a/../../c.txt", "a\\..\\..\\c.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(VFileSystem::OpenFile(path, FileMode::Create, FileAccess::Write), Engine::ArgumentError);
        EXPECT_THROW(VFileSystem::CreateDirectory(path), Engine::ArgumentError);
        EXPECT_THROW(VFileSystem::CreateParentDirectory(path), Engine::ArgumentError);
    }
    // The outer root is "OuterPackage" inside the data folder, so the climbing paths would all
    // land on this file if they were let through.
    EXPECT_FALSE(fs::exists(package_.DataPath() + "/c.txt"));
    EXPECT_FALSE(fs::exists(package_.Folder() / "c.txt"));
}

TEST_F(VFileSystemTest, ReadingGoesOnlyWithOpenAndAReadOnlyOuterFileCannotBeWritten) {
    try {
        // The file exists, so the refusal is due to the combination alone: a mode that may create
        // a file makes no sense with read access.
        VFileSystem::OpenFile("both.txt", FileMode::OpenOrCreate, FileAccess::Read);
        ADD_FAILURE() << "no error";
    } catch (const Engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "'fileMode' and 'fileAccess' do not cooperate.");
    }
    // Removes write permission from the outer file, which is the one that would be opened. The
    // error names the virtual path and not the real one.
    chmod(Outer("both.txt").c_str(), 0444);
    try {
        VFileSystem::OpenFile("both.txt", FileMode::Open, FileAccess::ReadWrite);
        ADD_FAILURE() << "no error";
    } catch (const TarnException& error) {
        EXPECT_STREQ(error.what(), "File 'both.txt' isn't in a writable path.");
    }
}

// Takes ownership of the stream, so it is destroyed with the call and the caller can read the file
// back at once.
void WriteX(std::unique_ptr<Engine::Stream> stream) {
    ASSERT_NE(stream, nullptr);
    stream->Write(Testing::Bytes("X"));
}

TEST_F(VFileSystemTest, WritingAFileThatOnlyThePackageHasStartsOrCopiesAnOuterOneByMode) {
    // The package holds "inner". Create and Truncate start empty and leave "X"; Open and
    // OpenOrCreate copy the content and write over its first byte, giving "Xnner"; Append copies
    // it and writes at the end.
    const std::vector<std::pair<FileMode, std::string>> modes = {
        {FileMode::Create, "X"},           {FileMode::Truncate, "X"},    {FileMode::Open, "Xnner"},
        {FileMode::OpenOrCreate, "Xnner"}, {FileMode::Append, "innerX"},
    };
    for (const auto& [mode, expected] : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Each mode must start with the package's file alone, or it would act on what the previous
        // mode left. Removing a file that does not exist is not an error, which the first pass
        // relies on.
        fs::remove(Outer("inner.txt"));
        WriteX(VFileSystem::OpenFile("inner.txt", mode, FileAccess::Write));
        EXPECT_EQ(ReadOuter("inner.txt"), expected);
    }
    fs::remove(Outer("inner.txt"));
    // CreateNew counts the package's file as existing. The refusal must also leave no outer file
    // behind, since that would hide the packed one from later reads.
    EXPECT_THROW(VFileSystem::OpenFile("inner.txt", FileMode::CreateNew, FileAccess::Write), Engine::IoError);
    EXPECT_FALSE(fs::exists(Outer("inner.txt")));

    // The outer folder has no "Lua" yet, so the copy has to create it first.
    WriteX(VFileSystem::OpenFile("Lua/a.lua", FileMode::Append, FileAccess::Write));
    EXPECT_EQ(ReadOuter("Lua/a.lua"), "return 1X");
}

TEST_F(VFileSystemTest, WritingAFileThatIsNowhereFollowsTheMode) {
    // Open and Truncate need a file that exists somewhere. CreateNew and OpenOrCreate make one,
    // together with its missing parent folders.
    EXPECT_THROW(VFileSystem::OpenFile("new/f.txt", FileMode::Open, FileAccess::Write), Engine::IoError);
    EXPECT_THROW(VFileSystem::OpenFile("new/f.txt", FileMode::Truncate, FileAccess::Write), Engine::IoError);
    WriteX(VFileSystem::OpenFile("new/deeper/f.txt", FileMode::CreateNew, FileAccess::Write));
    EXPECT_EQ(ReadOuter("new/deeper/f.txt"), "X");
    WriteX(VFileSystem::OpenFile("new/g.txt", FileMode::OpenOrCreate, FileAccess::ReadWrite));
    EXPECT_EQ(ReadOuter("new/g.txt"), "X");
}

TEST_F(VFileSystemTest, AFullPackagePathMapsBackToItsVirtualPath) {
    EXPECT_EQ(VFileSystem::GetInnerVirtualPath(package_.PackagePath() + "/Lua/a.lua"), "Lua/a.lua");
    // Backslashes are accepted and come back as slashes. The error text below also shows the path
    // after that change, not as it was passed.
    EXPECT_EQ(VFileSystem::GetInnerVirtualPath(package_.PackagePath() + "\\Lua\\a.lua"), "Lua/a.lua");
    try {
        VFileSystem::GetInnerVirtualPath("/elsewhere\\Lua/a.lua");
        ADD_FAILURE() << "no error";
    } catch (const Engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "'/elsewhere/Lua/a.lua' is not a valid full path!");
    }
}

TEST_F(VFileSystemTest, NamesTheSettingsFoldersAndTheJournal) {
    // The first two results are virtual paths, relative to a package root. The next two are real
    // paths in the outer folder.
    EXPECT_EQ(VFileSystem::GetTarnSettingPath("TarnSetting"), "TarnSetting/TarnSetting");
    EXPECT_EQ(VFileSystem::GetBuildinSettingPath("a.json"), "TarnSetting/BuildinSetting/a.json");
    EXPECT_EQ(VFileSystem::GetRealTarnSettingPath("x"), Outer("TarnSetting/x"));
    EXPECT_EQ(VFileSystem::GetFileMoveRecorderPath(), Outer("FileMoveRecorder.bytes"));
    EXPECT_EQ(VFileSystem::GetAssetsFolderRealPath("Lua/a.lua"), "Assets/Lua/a.lua");
}

TEST(PathUtil, AChildPathContinuesItsParentAfterASlash) {
    using Framework::PathUtil::IsChildPath;
    EXPECT_TRUE(IsChildPath("A/B", "A"));
    EXPECT_TRUE(IsChildPath("A/B/C", "A/B"));
    // Sharing the first letters is not enough: a slash must follow the parent. A path is not its
    // own child, and an empty parent has no children.
    EXPECT_FALSE(IsChildPath("AB", "A"));
    EXPECT_FALSE(IsChildPath("A", "A"));
    EXPECT_FALSE(IsChildPath("A/B", ""));
    EXPECT_FALSE(IsChildPath("", "A"));
    EXPECT_FALSE(IsChildPath("B/A", "A"));
    EXPECT_EQ(Framework::PathUtil::FormatPathSeparator("a\\b/c\\"), "a/b/c/");
}

TEST(DiskUtils, TellsAFullDiskFromOtherFailures) {
    // The answer comes from the error code that the exception carries, since the message is the
    // same in all three cases.
    EXPECT_TRUE(Framework::DiskUtils::IsHardDiskFull(Engine::IoError("Cannot write x", ENOSPC)));
    EXPECT_FALSE(Framework::DiskUtils::IsHardDiskFull(Engine::IoError("Cannot write x", EACCES)));
    EXPECT_FALSE(Framework::DiskUtils::IsHardDiskFull(Engine::IoError("Cannot write x")));
}

TEST(FileUtil, WritesTextWithItsFolderAndDeletesOnlyWhatExists) {
    const Testing::TempFolder folder;
    FileUtil::CreateFileWithText(folder / "a/b/c.txt", "first");
    // The literal is split because a hex escape takes in all the hex digits that follow, and the
    // "c" of "cond" would become part of it.
    FileUtil::CreateFileWithText(folder / "a/b/c.txt",
                                 "s\xC3\xA9"
                                 "cond");
    EXPECT_EQ(folder.Read("a/b/c.txt"),
              "s\xC3\xA9"
              "cond");
    FileUtil::DeleteFile(folder / "a/b/c.txt");
    // The second call finds nothing to delete and must not throw.
    FileUtil::DeleteFile(folder / "a/b/c.txt");
    EXPECT_FALSE(folder.Has("a/b/c.txt"));
    // Takes the path of a file and creates the folder above it, not a folder named "e.txt".
    FileUtil::EnsureFolder(folder / "d/e.txt");
    EXPECT_TRUE(fs::is_directory(folder / "d"));
}

} // namespace
} // namespace Tarn::Core::FileSystem
