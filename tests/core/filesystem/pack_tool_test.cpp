/*
 * Packs files into a zip package and checks the result through the runtime reader, so writer and
 * reader are tested against each other. Each test gets a fresh content folder and output folder,
 * then packs through PackFolder, WritePackage or the command-line tool. To read a package back, a
 * test sets the application's package path and then calls InnerPackage::Init, in that order, since
 * Init takes no path. Refused input is also checked for leaving an existing package unchanged,
 * byte for byte.
 */
#include "core/filesystem/inner_package.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/content/resources.h"
#include "engine/content/text_asset.h"
#include "engine/scene/application.h"
#include "tools/pack/pack.h"

#include "package_fixture.h"
#include "support/paths.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdlib>

namespace Tarn::Pack {
namespace {

namespace InnerPackage = Tarn::Core::FileSystem::InnerPackage;
using Engine::Bytes;

// Compares against the full zip name, so callers include the "assets/" prefix that virtual paths
// leave out. Gives null when no entry matches.
const Engine::ZipEntry* EntryNamed(std::string_view name) {
    for (const Engine::ZipEntry& entry : InnerPackage::Archive().Entries()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Keeps the package in a folder apart from the content, so a package that is already written is
// not packed as content by a later run.
class PackToolTest : public testing::Test {
protected:
    void SetUp() override {
        content_.Write("Lua/main.lua", "print('hi')");
        content_.Write("Lua/deep/er/util.lua", "return {}");
        content_.Write("Settings/game.json", "{\"speed\": 2}");
        // Seed 1 is used again when the package is read back, so the expected bytes are recomputed
        // instead of stored.
        const Bytes big = Testing::Pattern(100'000, 1);
        content_.Write("Media/big.ab", Engine::AsText(big));
    }

    /// A converter that stands in for a record writer: the JSON text, shouted, under the name without ".json".
    static Converter Shouting() {
        return {"Settings/game.json", [](std::string_view source, Engine::ByteView bytes) {
                    std::string text(Engine::AsText(bytes));
                    // The cast to unsigned char is needed because std::toupper is undefined for
                    // negative values, which a plain char can hold.
                    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    // Cutting five characters removes ".json", so "Settings/game.json" becomes
                    // "Settings/game".
                    return ConvertedFile{std::string(source.substr(0, source.size() - 5)), Testing::Bytes(text)};
                }};
    }

    Testing::TempFolder content_;
    Testing::TempFolder output_;
    // Built from output_, so it has to stay declared after it: members are initialized in
    // declaration order.
    std::string package_ = output_ / "package.zip";
};

TEST_F(PackToolTest, AContentFolderBecomesAPackageThatThePackageReaderReads) {
    PackOptions options;
    options.converters.push_back(Shouting());
    PackFolder(content_.Path(), package_, options);
    Engine::Application::Current().packagePath = package_;
    InnerPackage::Init();

    EXPECT_EQ(InnerPackage::ReadAllBytes("Lua/main.lua"), Testing::Bytes("print('hi')"));
    EXPECT_EQ(InnerPackage::ReadAllBytes("Lua/deep/er/util.lua"), Testing::Bytes("return {}"));
    // The converted file is found under its new name with the letters in upper case. The next
    // check shows that the source name does not ship beside it.
    EXPECT_EQ(InnerPackage::ReadAllBytes("Settings/game"), Testing::Bytes("{\"SPEED\": 2}"));
    EXPECT_FALSE(InnerPackage::ExistsFile("Settings/game.json"));
    EXPECT_EQ(InnerPackage::ReadAllBytes("Media/big.ab"), Testing::Pattern(100'000, 1));

    // The small Lua file sits inside a shared content file, while the big .ab file is a zip entry
    // of its own. Both kinds are readable by virtual path.
    EXPECT_TRUE(InnerPackage::ContainsInVFileContent("Lua/main.lua"));
    EXPECT_FALSE(InnerPackage::ContainsInVFileContent("Media/big.ab"));
    for (const char* name : {"assets/_vfileIndexV2.fb", "assets/_vfileContent0", "assets/Media/big.ab"}) {
        const Engine::ZipEntry* entry = EntryNamed(name);
        // The fatal form ends the test here, before a null entry is dereferenced on the next line.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isStored) << name;
    }
}

TEST_F(PackToolTest, TheResourcesFolderBecomesOneFileThatTheResourcesOpen) {
    content_.Write("Resources/Setting/Greeting.txt", "hello");
    content_.Write("Resources/Prefab/Door.json", R"({"name": "Door"})");
    PackFolder(content_.Path(), package_);
    Engine::Application::Current().packagePath = package_;
    InnerPackage::Init();

    EXPECT_FALSE(InnerPackage::ExistsFile("Resources/Setting/Greeting.txt"));
    ASSERT_TRUE(InnerPackage::ExistsFile(Engine::Resources::kPackageFile));
    // The resources file is opened in place: the lookup gives the file that holds it and the
    // offset where it starts, and Open gets both, without any unpacking.
    const InnerPackage::FileLocation location =
        InnerPackage::TryGetFileEntry(InnerPackage::GetABReadRealPath(Engine::Resources::kPackageFile));
    Engine::Resources::Open(location.filePath, location.offset);
    // Resources are loaded by their path below "Resources/" and without an extension, so
    // "Resources/Setting/Greeting.txt" is asked for as "Setting/Greeting".
    const auto greeting = Engine::Resources::Load<Engine::TextAsset>("Setting/Greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->Text(), "hello");
    EXPECT_TRUE(Engine::Resources::Load("Prefab/Door"));
    EXPECT_EQ(InnerPackage::ReadAllBytes("Lua/main.lua"), Testing::Bytes("print('hi')")) << "the rest ships as before";
}

TEST_F(PackToolTest, SmallFilesFillContentFilesOfTheChosenSize) {
    std::vector<PackageFile> files;
    // The index is also the seed, so the files differ in content and a read at the wrong offset
    // shows up as a mismatch.
    for (int i = 0; i < 10; ++i) files.push_back({"f" + std::to_string(i), Testing::Pattern(400, i)});
    PackOptions options;
    options.contentFileSize = 1000;
    WritePackage(files, package_, options);
    Engine::Application::Current().packagePath = package_;
    InnerPackage::Init();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InnerPackage::ReadAllBytes("f" + std::to_string(i)), Testing::Pattern(400, i));
    // Ten files of 400 bytes make 4000 bytes, which end up in content files 0 to 3. Closing a
    // content file before one that no longer fits would put two files (800 bytes) in each and need
    // a fifth, which the next check rules out.
    EXPECT_NE(EntryNamed("assets/_vfileContent3"), nullptr);
    EXPECT_EQ(EntryNamed("assets/_vfileContent4"), nullptr);
}

TEST_F(PackToolTest, RefusesPathsThatCannotBeInAPackageAndKeepsTheOldOne) {
    WritePackage({{"a", Testing::Bytes("old")}}, package_);
    const Bytes before = Engine::ReadFile(package_);
    // In order: a path given twice, a step to the parent, an absolute path, a backslash, a
    // trailing slash, an empty path, and two names that the package uses for its own index and
    // content files.
    const std::vector<std::vector<PackageFile>> refused = {
        {{"a", {}}, {"a", {}}},
        {{"../a", {}}},
        {{"/a", {}}},
        {{"a\\b", {}}},
        {{"folder/", {}}},
        {{"", {}}},
        {{"_vfileIndexV2.fb", {}}},
        {{"_vfileContent0", {}}},
    };
    for (const std::vector<PackageFile>& files : refused) {
        SCOPED_TRACE(files.front().virtualPath);
        EXPECT_THROW(WritePackage(files, package_), Engine::ArgumentError);
        EXPECT_EQ(Engine::ReadFile(package_), before);
    }

    PackOptions options;
    options.converters.push_back(Shouting());
    // The converter turns "Settings/game.json" into "Settings/game", which now exists as a plain
    // file too. The clash appears only after conversion, so comparing source names would not find
    // it.
    content_.Write("Settings/game", "collides with the converted file");
    EXPECT_THROW(PackFolder(content_.Path(), package_, options), Engine::ArgumentError);
    EXPECT_EQ(Engine::ReadFile(package_), before);
}

// std::system returns a wait status, not the exit code, so it has to be unpacked. A command that
// did not exit normally gives -1, which matches none of the expected codes. Error output is
// dropped to keep the expected failures out of the test log.
int ExitCodeOf(const std::string& command) {
    const int status = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PackToolTest, TheCommandPacksAFolderAndFailsClearlyOtherwise) {
    const std::string tool = Testing::ProgramCommandLine(Testing::BuildPath("tarn-pack"));
    EXPECT_EQ(ExitCodeOf(tool + " '" + content_.Path() + "' '" + package_ + "'"), 0);
    Engine::Application::Current().packagePath = package_;
    InnerPackage::Init();
    EXPECT_TRUE(InnerPackage::ExistsFile("Lua/main.lua"));

    // A wrong number of arguments gives 2, while a well-formed command whose packing fails gives
    // 1.
    EXPECT_EQ(ExitCodeOf(tool), 2);
    EXPECT_EQ(ExitCodeOf(tool + " only-one-argument"), 2);
    EXPECT_EQ(ExitCodeOf(tool + " '" + content_.Path() + "/missing' '" + package_ + "'"), 1);
}

} // namespace
} // namespace Tarn::Pack
