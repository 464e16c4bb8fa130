/*
 * Scripts call the virtual file system and the outer package, and the results are checked both
 * through the script API and on the real disk. Outer turns a virtual path into the real one, so
 * the tests need not know where the package lies. Data/readme.txt has to be readable before a test
 * begins.
 */
#include "api_fixture.h"
#include "core/filesystem/outer_package.h"

#include <filesystem>

namespace Tarn::LuaBind {
namespace {

class FileSystemApiTest : public Testing::ApiTest {
protected:
    void SetUp() override {
        // The base goes first, as the two short names are defined by running a chunk.
        ApiTest::SetUp();
        Run("VFileSystem = Tarn.Core.FileSystem.VFileSystem OuterPackage = Tarn.Core.FileSystem.OuterPackage");
    }

    std::string Outer(std::string_view path) const { return Core::FileSystem::OuterPackage::GetRealPath(path); }
};

TEST_F(FileSystemApiTest, ReadsGiveArrayObjectsAndTextByVirtualPath) {
    // The text is "first", a two-character line break and "second": 5 + 2 + 6 = 13 bytes.
    EXPECT_EQ(Eval("VFileSystem.ReadAllBytes('Data/readme.txt').Length"), "13");
    EXPECT_EQ(Eval("type(VFileSystem.ReadAllBytes('Data/readme.txt'))"), "userdata");
    // to_string takes the character as an int, so the byte is compared as the number 102.
    EXPECT_EQ(Eval("VFileSystem.ReadAllBytes('Data/readme.txt')[0]"), std::to_string('f'));
    EXPECT_EQ(Eval("VFileSystem.ReadAllBytes('Data/missing.txt')"), "nil");
    EXPECT_EQ(Eval("VFileSystem.ReadAllText('Data/readme.txt', 0)"), "first\r\nsecond");
    // Lines count from 0, so 1 is the second one.
    EXPECT_EQ(Eval("VFileSystem.ReadAllLines('Data/readme.txt', 0)[1]"), "second");
    // An explicit nil counts as an argument and fails when it is converted; leaving it out, as two
    // lines below, fails by the count.
    EXPECT_EQ(ErrorOf("VFileSystem.ReadAllText('Data/readme.txt', nil)"), "The text encoding cannot be nil.");
    EXPECT_EQ(ErrorOf("VFileSystem.ReadAllText('Data/readme.txt', 7)"), "That is no text encoding.");
    EXPECT_EQ(ErrorOf("VFileSystem.ReadAllText('Data/readme.txt')"), "no overload for method takes '1' arguments");
    EXPECT_EQ(Eval("VFileSystem.Exists('Data/readme.txt')"), "true");
    EXPECT_EQ(Eval("VFileSystem.ExistsFile('Data')"), "false");
    EXPECT_THAT(ErrorOf("VFileSystem.ReadAllBytes('')"), testing::HasSubstr("virtualPath"));
}

TEST_F(FileSystemApiTest, FilesAreOpenedWithTheNumbersOfTheirModeAndAccess) {
    // Open 3, Read 1; Create 2, Write 2.
    Run(R"(
        stream = VFileSystem.OpenFile('Data/readme.txt', 3, 1)
        written = VFileSystem.OpenFile('Notes/new.txt', 2, 2)
    )");
    EXPECT_EQ(Eval("type(stream)"), "userdata");
    EXPECT_EQ(Eval("type(written)"), "userdata");
    EXPECT_EQ(ErrorOf("VFileSystem.OpenFile('Data/readme.txt', nil, 1)"), "The file mode cannot be nil.");
    EXPECT_EQ(ErrorOf("VFileSystem.OpenFile('Data/readme.txt', 3, 9)"), "That is no file access.");
    // The power binds tighter than the minus, which gives -2147483648, the lowest 32-bit integer:
    // a whole number that is still refused as a mode.
    EXPECT_EQ(ErrorOf("VFileSystem.OpenFile('Data/readme.txt', -2 ^ 31, 1)"), "That is no file mode.");
    // Both numbers are valid alone; creating a file with read access is the pair that is refused.
    EXPECT_EQ(ErrorOf("VFileSystem.OpenFile('Data/readme.txt', 2, 1)"),
              "'fileMode' and 'fileAccess' do not cooperate.");
}

TEST_F(FileSystemApiTest, PathsAndFoldersAreTheFileSystemsOwn) {
    Run("VFileSystem.CreateDirectory('Saves/Slot1') VFileSystem.CreateParentDirectory('Logs/today/run.txt')");
    EXPECT_TRUE(std::filesystem::is_directory(Outer("Saves/Slot1")));
    // The last part of the path, run.txt, is taken as a file name, and the folders before it are
    // made.
    EXPECT_TRUE(std::filesystem::is_directory(Outer("Logs/today")));
    EXPECT_EQ(Eval("VFileSystem.ExistsDirectory('Saves/Slot1')"), "true");
    EXPECT_EQ(Eval("OuterPackage.GetRealPath('a/b.txt')"), Outer("a/b.txt"));
    EXPECT_EQ(Eval("VFileSystem.GetTarnSettingPath('TarnSetting')"), "TarnSetting/TarnSetting");
    EXPECT_EQ(Eval("VFileSystem.GetBuildinSettingPath('x.json')"), "TarnSetting/BuildinSetting/x.json");
    EXPECT_EQ(Eval("VFileSystem.GetAssetsFolderRealPath('Lua/Main.lua')"), "Assets/Lua/Main.lua");
    // A path that climbs out with two dots is refused with an error that quotes it.
    EXPECT_EQ(ErrorOf("VFileSystem.CreateDirectory('../outside')"),
              "'../outside' is no path inside the outer package.");
}

TEST_F(FileSystemApiTest, ScriptFunctionsNameTheFilesToCopyOutOfThePackage) {
    // A registered function returns the list of paths to copy, here one. Nothing returns nil and
    // is taken off again before the copy starts, by passing the same function, so Copies alone
    // names a file.
    Run(R"(
        function Copies()
            local list = Std.Collections.Generic.List_string.New()
            list:Add('Data/readme.txt')
            return list
        end
        function Nothing() return nil end
        OuterPackage.RegistCopyFileInner2OuterFunc(Copies)
        OuterPackage.RegistCopyFileInner2OuterFunc(Nothing)
        OuterPackage.UnregistCopyFileInner2OuterFunc(Nothing)
        OuterPackage.CopyFileInner2Outer()
    )");
    EXPECT_TRUE(std::filesystem::is_regular_file(Outer("Data/readme.txt")));
    EXPECT_EQ(ErrorOf("OuterPackage.RegistCopyFileInner2OuterFunc(42)"), "function expected, got number");
    // Copies is still registered up to here and is dropped now. Both nil and a plain table of
    // strings are accepted as the list; its elements must be strings, which is why the nested
    // table below fails.
    Run("OuterPackage.ClearCopyFileInner2OuterFunc() OuterPackage.DeleteRedundantFile(nil)"
        " OuterPackage.DeleteRedundantFile({ 'a', 'b' })");
    EXPECT_EQ(ErrorOf("OuterPackage.DeleteRedundantFile({ {} })"), "string expected, got table");
}

} // namespace
} // namespace Tarn::LuaBind
