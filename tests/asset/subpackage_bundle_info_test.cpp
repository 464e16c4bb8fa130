/*
 * Reads the subpackage table, which says which bundles exist, in what order they come and where
 * each lies inside a chunk file, and checks the lookups built on it. Tables come from a stored
 * fixture, from the table writer or from a complete subpackage build, and all pass through the
 * same reader. The reader is also where damaged names and sizes must be refused, since the writer
 * puts down what it is given.
 */
#include "asset/subpackage_bundle_info.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "support/paths.h"
#include "tools/pack/subpackage.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// 5 + 130 + 7 = 142 characters. That is more than the 127 that fit in the first byte of an NRBF
// string length, so the reader has to handle a length of two bytes.
const std::string kLongName = [] {
    std::string name = "long_";
    for (int i = 0; i < 13; ++i) name += "0123456789";
    return name + ".bundle";
}();

Engine::Bytes Fixture() {
    return Engine::ReadFile(Testing::SourcePath("tests/engine/base/fixtures/nrbf/SubpackageBundleInfo"));
}

TEST(SubpackageTable, ReadsTheTableThatTheContentBuildWrote) {
    const SubPackageBundleInfoContainer table(SubpackageInfo::Read(Fixture(), "fixture"));

    EXPECT_THAT(table.BundleSequence(),
                ElementsAre("ui_main.bundle", "界面_é.bundle", "level_1.bundle", kLongName, "music.bundle"));
    const SubPackageChunkInfo* lzma = table.TryGetChunkInfo("chunk1.bundleChunk");
    ASSERT_TRUE(lzma);
    // This is 2^32 + 1: a reader that cut sizes to 32 bits would give 1. The 5000000000 used below
    // for a bundle's size and for an offset would likewise become 705032704.
    EXPECT_EQ(lzma->FileSize(), 4294967297);
    EXPECT_EQ(lzma->CompressMethod(), BundleCompressMethod::Lzma);
    EXPECT_EQ(lzma->Md5(), "d3520850040f152a8269375196cec71a");
    EXPECT_EQ(table.TryGetChunkInfo("chunk2.bundleChunk")->CompressMethod(), BundleCompressMethod::Zip);
    SubPackageBundleInfo level;
    ASSERT_TRUE(table.TryGetBundleInfo("level_1.bundle", level));
    EXPECT_EQ(level.BundleSize, 5000000000);
    EXPECT_EQ(level.ChunkFile, "chunk1.bundleChunk");
    EXPECT_EQ(table.TryGetBundleInfo(kLongName)->ChunkFrom, 5000000000);
    // The total counts the sizes of the chunk files, not of the bundles in them, and has to be
    // summed in 64 bits as well.
    EXPECT_EQ(table.ChunkTotalSize(), 3500 + 4294967297 + 64);

    // Each chunk's bundles in sequence order, whatever their offsets.
    EXPECT_THAT(table.Chunk2Bundles().at("chunk0.bundleChunk"), ElementsAre("ui_main.bundle", "界面_é.bundle"));
    EXPECT_THAT(table.Chunk2Bundles().at("chunk1.bundleChunk"), ElementsAre("level_1.bundle", kLongName));
    EXPECT_FALSE(table.TryGetBundleInfo("absent.bundle"));
}

TEST(SubpackageTable, AnEmptyContainerHasNothing) {
    // A container built without a table answers with zero and empty lists rather than failing, so
    // callers need no special case for it.
    const SubPackageBundleInfoContainer table;
    EXPECT_THAT(table.BundleSequence(), IsEmpty());
    EXPECT_EQ(table.ChunkTotalSize(), 0);
    EXPECT_THAT(table.Chunk2Bundles(), IsEmpty());
}

TEST(SubpackageTable, ABundleOutsideTheSequenceBelongsToNoChunkList) {
    SubpackageInfo info;
    info.BundleSequence = {"a"};
    info.ChunkInfoDic["c.bundleChunk"] = {"c.bundleChunk", "m", 10, BundleCompressMethod::None};
    // The last value is the offset in the chunk: "b" fills bytes 0 to 4 and "a" bytes 5 to 9 of
    // the ten. "b" is therefore valid and can be looked up by name, but the chunk's list is built
    // from the sequence, which names only "a".
    info.BundleInfoDic["a"] = {"ma", 5, "c.bundleChunk", 5};
    info.BundleInfoDic["b"] = {"mb", 5, "c.bundleChunk", 0};
    const SubPackageBundleInfoContainer table(SubpackageInfo::Read(Pack::WriteSubpackageTable(info), "written"));

    EXPECT_TRUE(table.TryGetBundleInfo("b"));
    EXPECT_THAT(table.Chunk2Bundles().at("c.bundleChunk"), ElementsAre("a"));
}

TEST(SubpackageTable, RefusesNamesThatLeadOutsideAndNegativeSizes) {
    // Each case starts from a valid table and changes one thing, so a refusal can only come from
    // that change. The unchanged table is read first to prove the base good; its bundle name also
    // shows that a subfolder is allowed.
    const auto table = [](auto change) {
        SubpackageInfo info;
        info.BundleSequence = {"a/b.bundle"};
        info.ChunkInfoDic["c.bundleChunk"] = {"c.bundleChunk", "m", 10, BundleCompressMethod::None};
        info.BundleInfoDic["a/b.bundle"] = {"mb", 5, "c.bundleChunk", 0};
        change(info);
        return Pack::WriteSubpackageTable(info);
    };
    EXPECT_NO_THROW(SubpackageInfo::Read(table([](SubpackageInfo&) {}), "good"));

    // Names are checked in every place they occur: the sequence, the bundle keys, a bundle's chunk
    // and the chunk's own file name. "x/../../c.bundleChunk" starts inside the folder and still
    // climbs out of it. The last case leads nowhere bad, but a chunk's file name has to equal the
    // key it is stored under.
    const std::vector<Engine::Bytes> bad = {
        table([](SubpackageInfo& info) { info.BundleSequence = {"../b.bundle"}; }),
        table([](SubpackageInfo& info) {
            info.BundleInfoDic["/root.bundle"] = {"m", 1, "c.bundleChunk", 0};
        }),
        table([](SubpackageInfo& info) { info.BundleInfoDic["a/b.bundle"].ChunkFile = "../c.bundleChunk"; }),
        table([](SubpackageInfo& info) { info.BundleInfoDic["a/b.bundle"].BundleSize = -1; }),
        table([](SubpackageInfo& info) { info.BundleInfoDic["a/b.bundle"].ChunkFrom = -5; }),
        table([](SubpackageInfo& info) { info.ChunkInfoDic["c.bundleChunk"].fileSize = -10; }),
        table([](SubpackageInfo& info) { info.ChunkInfoDic["c.bundleChunk"].fileName = "x/../../c.bundleChunk"; }),
        table([](SubpackageInfo& info) { info.ChunkInfoDic["c.bundleChunk"].fileName = "other.bundleChunk"; }),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Adds the index to a failure message, the only hint at which of the cases was accepted.
        SCOPED_TRACE(i);
        EXPECT_THROW(SubpackageInfo::Read(bad[i], "bad"), Engine::FormatError);
    }
}

TEST(SubpackageChunks, PackTheBundlesAsTheTableSays) {
    const Engine::Bytes a(1000, 'a'), b(2000, 'b'), c(300, 'c');
    const Pack::Subpackage subpackage =
        Pack::BuildSubpackage({{"c.bundle", c}, {"a.bundle", a}, {"b.bundle", b}},
                              {{"plain.bundleChunk", Pack::ChunkCompression::None, {"a.bundle", "b.bundle"}},
                               {"one.bundleChunk", Pack::ChunkCompression::None, {"c.bundle"}}});
    const SubPackageBundleInfoContainer table(SubpackageInfo::Read(subpackage.table.bytes, "built"));

    // The sequence follows the list of bundles, not the chunks: "c.bundle" comes first although
    // its chunk is given second.
    EXPECT_THAT(table.BundleSequence(), ElementsAre("c.bundle", "a.bundle", "b.bundle"));
    // "b.bundle" starts right behind the 1000 bytes of "a.bundle", and the chunk ends at 1000 +
    // 2000 = 3000, with no padding or header in between.
    EXPECT_EQ(table.TryGetBundleInfo("b.bundle")->ChunkFrom, 1000);
    EXPECT_EQ(table.TryGetChunkInfo("plain.bundleChunk")->FileSize(), 3000);
    // A chunk of one stored bundle is that bundle: the digests agree.
    EXPECT_EQ(table.TryGetChunkInfo("one.bundleChunk")->Md5(), table.TryGetBundleInfo("c.bundle")->BundleMd5);
    EXPECT_EQ(subpackage.chunks[1].bytes, c);

    // The bundle itself is fine here; the chunk's name lacks the ".bundleChunk" ending. In the
    // next call no chunk takes the bundle, which is refused too, because the table could not say
    // where to find it.
    EXPECT_THROW(Pack::BuildSubpackage({{"a.bundle", a}}, {{"x.chunk", Pack::ChunkCompression::None, {"a.bundle"}}}),
                 Engine::ArgumentError);
    EXPECT_THROW(Pack::BuildSubpackage({{"a.bundle", a}}, {}), Engine::ArgumentError);
    EXPECT_THROW(Pack::BuildSubpackage({{"../a.bundle", a}}, {}), Engine::ArgumentError);
}

} // namespace
} // namespace Tarn::Framework::Asset
