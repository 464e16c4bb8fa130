/*
 * Checks how a virtual path is resolved inside the package, either through the pack index to a
 * range of a content file or directly to an archive entry under assets/. Most tests build a
 * package with the fixture, call Init to load the archive and its index, and then compare whole
 * reads, streams and read paths. Packages with hand-written indexes cover damage, which either
 * ends Init with an error or makes a single read return none with a logged message. Init has to
 * follow every change to the package, since lookups work on what it loaded.
 */
#include "core/filesystem/inner_package.h"
#include "core/filesystem/stream_utils.h"
#include "core/filesystem/vfile_index_generated.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"

#include "package_fixture.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Core::FileSystem {
namespace {

using Engine::Bytes;
using testing::ElementsAre;
using Testing::Pattern;

// A null stream fails the test but yields empty bytes instead of being dereferenced, so the
// remaining checks still run.
Bytes ReadThrough(std::unique_ptr<Engine::Stream> stream) {
    EXPECT_NE(stream, nullptr);
    return stream ? StreamUtils::ReadAllBytes(*stream) : Bytes();
}

class InnerPackageTest : public testing::Test {
protected:
    Testing::PackageFixture package_;
    Testing::LogCapture log_;
};

// The sizes decide the route: the 3000-byte file goes into a content file, while the 200,000-byte
// one stays an archive entry of its own. The empty file must come back as present with no bytes,
// which differs from the nullopt of a missing file.
TEST_F(InnerPackageTest, FindsAndReadsPackedAndPlainFilesByVirtualPath) {
    package_.Pack({{"Lua/a.lua", Testing::Bytes("return 1")},
                   {"Lua/b.lua", Pattern(3000, 1)},
                   {"Bundles/big.ab", Pattern(200'000, 2)},
                   {"empty.txt", {}}});
    InnerPackage::Init();

    for (const auto& [path, bytes] :
         std::vector<std::pair<std::string, Bytes>>{{"Lua/a.lua", Testing::Bytes("return 1")},
                                                    {"Lua/b.lua", Pattern(3000, 1)},
                                                    {"Bundles/big.ab", Pattern(200'000, 2)},
                                                    {"empty.txt", {}}}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(InnerPackage::ExistsFile(path));
        EXPECT_EQ(InnerPackage::ReadAllBytes(path), bytes);
        EXPECT_EQ(ReadThrough(InnerPackage::OpenReadStream(path)), bytes);
    }
    EXPECT_TRUE(InnerPackage::ContainsInVFileContent("Lua/b.lua"));
    EXPECT_FALSE(InnerPackage::ContainsInVFileContent("Bundles/big.ab"));
    EXPECT_TRUE(log_.Errors().empty());
}

// Lookup is by exact text: a different letter case, a bare folder name and a leading "./" all
// miss. Four calls leave only two messages, because ExistsFile answers without logging while the
// two reads each log once.
TEST_F(InnerPackageTest, AFileThatIsNowhereIsNoneWithAnErrorLogged) {
    package_.Pack({{"Lua/a.lua", Testing::Bytes("return 1")}});
    InnerPackage::Init();
    EXPECT_FALSE(InnerPackage::ExistsFile("Lua/A.lua"));
    EXPECT_FALSE(InnerPackage::ExistsFile("Lua"));
    EXPECT_EQ(InnerPackage::ReadAllBytes("Lua/A.lua"), std::nullopt);
    EXPECT_EQ(InnerPackage::OpenReadStream("./Lua/a.lua"), nullptr);
    EXPECT_THAT(log_.Errors(), ElementsAre("Can't find file \"Lua/A.lua\" in archive or vfileContent.",
                                           "Can't find file \"./Lua/a.lua\" in archive or vfileContent."));
}

// The added entry maps to the same virtual path as the packed file, so the bytes tell which of the
// two was read. The index must win for whole reads and for streams alike.
TEST_F(InnerPackageTest, APathThatIsPackedAndAnEntryIsReadFromThePackIndex) {
    package_.Pack({{"a.txt", Testing::Bytes("packed")}});
    Testing::AddToZip(package_.PackagePath(), {{"assets/a.txt", Testing::Bytes("entry")}});
    InnerPackage::Init();
    EXPECT_EQ(InnerPackage::ReadAllBytes("a.txt"), Testing::Bytes("packed"));
    EXPECT_EQ(ReadThrough(InnerPackage::OpenReadStream("a.txt")), Testing::Bytes("packed"));
}

TEST_F(InnerPackageTest, ADirectoryIsAPackedPathOrADirectoryEntryByItsExactName) {
    package_.Pack({{"Lua/a.lua", Testing::Bytes("x")}});
    Testing::AddToZip(package_.PackagePath(), {{"assets/Folder/", {}}});
    InnerPackage::Init();
    // This names a file, yet it counts as a directory because any path in the index is accepted.
    // Real directory entries match only with their trailing slash.
    EXPECT_TRUE(InnerPackage::ExistsDirectory("Lua/a.lua"));
    EXPECT_FALSE(InnerPackage::ExistsDirectory("Folder"));
    EXPECT_TRUE(InnerPackage::ExistsDirectory("Folder/"));
    EXPECT_FALSE(InnerPackage::ExistsFile("Folder/"));
}

// No Init is called here on purpose. The read path falls back to "Assets/", while the entry name
// inside the archive begins with a lower-case "assets/".
TEST_F(InnerPackageTest, BeforeInitNothingIsPackedAndTheReadRootIsTheAuthoringFolder) {
    EXPECT_FALSE(InnerPackage::ContainsInVFileContent("Lua/a.lua"));
    EXPECT_EQ(InnerPackage::GetABReadRealPath("Lua/a.lua"), "Assets/Lua/a.lua");
    EXPECT_EQ(InnerPackage::BuildEntryName("Lua/a.lua"), "assets/Lua/a.lua");
}

TEST_F(InnerPackageTest, APackedFileIsFoundInPlaceByItsReadPath) {
    package_.Pack({{"Bundles/a.ab", Pattern(100, 3)}, {"Bundles/b.ab", Pattern(200, 4)}});
    InnerPackage::Init();
    // A read path is the package path, a "!" and the entry name. For a packed file no such entry
    // exists; the string serves as a key that TryGetFileEntry turns into a content file and an
    // offset.
    const std::string readPath = InnerPackage::GetABReadRealPath("Bundles/b.ab");
    EXPECT_EQ(readPath, package_.PackagePath() + "!assets/Bundles/b.ab");

    const InnerPackage::FileLocation location = InnerPackage::TryGetFileEntry(readPath);
    ASSERT_TRUE(location.packed);
    EXPECT_EQ(location.filePath, package_.PackagePath() + "!assets/_vfileContent0");

    // What a reader in place does with it: find the stored content file and read at the offset.
    const std::string contentName = location.filePath.substr(location.filePath.find('!') + 1);
    const auto& entries = InnerPackage::Archive().Entries();
    const auto content = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.name == contentName; });
    ASSERT_NE(content, entries.end());
    Bytes bytes(200);
    // Two offsets add up here: dataOffset counts from the start of the package to the content
    // file's bytes, and location.offset from there to the packed file. The sum is valid only
    // because the content file is stored uncompressed.
    Engine::File(package_.PackagePath(), Engine::File::Mode::Read).ReadAt(content->dataOffset + location.offset, bytes);
    EXPECT_EQ(bytes, Pattern(200, 4));

    // A path that is not packed comes back unchanged with offset 0, so a caller can open it as an
    // ordinary file. The second one has the right prefix but is absent from the index.
    for (const std::string& other :
         std::vector<std::string>{"elsewhere/Bundles/b.ab", package_.PackagePath() + "!assets/Bundles/c.ab"}) {
        const InnerPackage::FileLocation outside = InnerPackage::TryGetFileEntry(other);
        EXPECT_FALSE(outside.packed);
        EXPECT_EQ(outside.filePath, other);
        EXPECT_EQ(outside.offset, 0);
    }
}

TEST_F(InnerPackageTest, APatchFileBesideAnExpansionFileStandsInForTheFirstContentFile) {
    Tarn::Pack::PackOptions options;
    // With a limit of 1000, a ends at 800, so b still joins content file 0 and ends at 1600, and c
    // goes into the next one.
    options.contentFileSize = 1000;
    package_.Pack({{"a", Pattern(800, 1)}, {"b", Pattern(800, 2)}, {"c", Pattern(800, 3)}}, options, "main.7.game.obb");
    // The patch holds other bytes at the same places as content file 0, which packs a and b.
    Bytes patch = Pattern(800, 11);
    const Bytes second = Pattern(800, 12);
    patch.insert(patch.end(), second.begin(), second.end());
    Engine::WriteFileAtomically(package_.Folder() / "patch.7.game.obb", patch);
    InnerPackage::Init();

    // Here b lies at 800 to 1599, which in the patch is the second pattern. Its offset still comes
    // from the package's index; only the bytes come from the patch.
    EXPECT_EQ(InnerPackage::ReadAllBytes("b"), Pattern(800, 12));
    EXPECT_EQ(ReadThrough(InnerPackage::OpenReadStream("b")), Pattern(800, 12));
    // The patch replaces content file 0 alone, so c is still read from the package.
    EXPECT_EQ(InnerPackage::ReadAllBytes("c"), Pattern(800, 3));
    EXPECT_EQ(InnerPackage::TryGetFileEntry(InnerPackage::GetABReadRealPath("a")).filePath,
              package_.Folder() / "patch.7.game.obb");
}

// The names pair up just as before, but the extension is not .obb, so the package's own bytes must
// be read.
TEST_F(InnerPackageTest, APatchFileIsIgnoredBesideAnOrdinaryPackage) {
    package_.Pack({{"a", Pattern(800, 1)}}, {}, "main.7.game.zip");
    Engine::WriteFileAtomically(package_.Folder() / "patch.7.game.zip", Pattern(800, 11));
    InnerPackage::Init();
    EXPECT_EQ(InnerPackage::ReadAllBytes("a"), Pattern(800, 1));
}

// Three million equal bytes shrink to very little, so the stored size says nothing about the
// length to return. The two-byte entry covers the opposite end.
TEST_F(InnerPackageTest, ACompressedEntryIsReadWholeHoweverLong) {
    package_.Pack({});
    const Bytes text = Testing::Bytes(std::string(3'000'000, 'z'));
    Testing::AddToZip(package_.PackagePath(), {{"assets/long.txt", text, false}, {"assets/short.txt", {1, 2}, false}});
    InnerPackage::Init();
    EXPECT_EQ(InnerPackage::ReadAllBytes("long.txt"), text);
    EXPECT_EQ(InnerPackage::ReadAllBytes("short.txt"), (Bytes{1, 2}));
}

/// A package whose pack index is written by hand.
void WriteIndexed(const std::string& path, const Bytes& index, const Bytes& content) {
    Testing::AddToZip(path, {{"assets/_vfileIndexV2.fb", index}, {"assets/_vfileContent0", content}});
}

// The count is written as given and not derived from the files, so a test can make the index lie
// about it.
Bytes Index(const std::vector<std::tuple<std::string, std::uint64_t, std::uint32_t>>& files, int count) {
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<VFileEntryFB>> entries;
    for (const auto& [path, offset, length] : files) {
        // An empty path stands for one that the index leaves out.
        entries.push_back(CreateVFileEntryFB(builder, path.empty() ? 0 : builder.CreateString(path), offset, length));
    }
    const auto content =
        CreateVFileContentEntryFB(builder, builder.CreateString("_vfileContent0"), builder.CreateVector(entries));
    builder.Finish(CreateVFileContentFB(builder, builder.CreateVector(std::vector{content}), count));
    // The bytes are copied out because the builder frees its buffer when this function returns.
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

TEST_F(InnerPackageTest, APackedFileBeyondItsContentFileIsNoneAndAllocatesNothing) {
    const std::string path = package_.UseRawPackage();
    // The index promises four gigabytes and a huge count; neither may be believed.
    WriteIndexed(path,
                 Index({{"whole", 0, 10}, {"cut", 5, 10}, {"huge", 0, 0xFFFFFFFF}, {"far", 1ULL << 62, 1}}, 0x7FFFFFFF),
                 Pattern(10, 1));
    InnerPackage::Init();

    // Offset 0 plus length 10 ends exactly at the end of the 10-byte content file, which is still
    // allowed.
    EXPECT_EQ(InnerPackage::ReadAllBytes("whole"), Pattern(10, 1));
    // The entry "cut" would end at 15 of 10 bytes, "huge" asks for 4,294,967,295 bytes, and "far"
    // starts at 2^62. Init accepts the index all the same, and each file is refused only when it
    // is read.
    for (const std::string damaged : {"cut", "huge", "far"}) {
        SCOPED_TRACE(damaged);
        log_.Clear();
        EXPECT_EQ(InnerPackage::ReadAllBytes(damaged), std::nullopt);
        EXPECT_EQ(InnerPackage::OpenReadStream(damaged), nullptr);
        // The log is cleared for each name, so two messages mean one from the whole read and one
        // from the stream.
        ASSERT_EQ(log_.Errors().size(), 2U);
        EXPECT_THAT(log_.Errors()[0], testing::HasSubstr("ends beyond its content file"));
    }
}

TEST_F(InnerPackageTest, ADamagedPackageEndsInitWithAClearError) {
    const std::string path = package_.UseRawPackage();
    const Bytes good = Index({{"a", 0, 1}}, 1);
    const std::vector<std::pair<const char*, Bytes>> indexes = {
        {"garbage", Pattern(64, 1)},
        {"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"empty", {}},
        {"a path twice", Index({{"a", 0, 1}, {"a", 1, 1}}, 2)},
        {"a file without a path", Index({{"a", 0, 1}, {"", 1, 1}}, 2)},
    };
    for (const auto& [name, index] : indexes) {
        SCOPED_TRACE(name);
        // AddToZip adds to an archive that is already there, so the previous round's package has
        // to go or its index would remain in it.
        std::filesystem::remove(path);
        WriteIndexed(path, index, Pattern(10, 1));
        EXPECT_THROW(InnerPackage::Init(), Engine::FormatError);
    }

    // A readable archive without an index also ends Init with FormatError, and here the log names
    // the file that was sought.
    std::filesystem::remove(path);
    Testing::AddToZip(path, {{"assets/other", {1}}});
    EXPECT_THROW(InnerPackage::Init(), Engine::FormatError);
    EXPECT_THAT(log_.Errors(), testing::Contains("Can't find file \"_vfileIndexV2.fb\" in archive or vfileContent."));

    Engine::WriteFileAtomically(path, Pattern(1000, 2));
    EXPECT_THROW(InnerPackage::Init(), Engine::FormatError);
}

TEST_F(InnerPackageTest, AContentFileThatTheArchiveLacksIsLoggedByName) {
    const std::string path = package_.UseRawPackage();
    Testing::AddToZip(path, {{"assets/_vfileIndexV2.fb", Index({{"a", 0, 1}}, 1)}});
    // Init succeeds although the index names a content file that the archive lacks; the gap shows
    // only at the first read.
    InnerPackage::Init();
    EXPECT_EQ(InnerPackage::ReadAllBytes("a"), std::nullopt);
    EXPECT_THAT(log_.Errors(), ElementsAre("Can't find file \"assets/_vfileContent0\" in archive."));
}

} // namespace
} // namespace Tarn::Core::FileSystem
