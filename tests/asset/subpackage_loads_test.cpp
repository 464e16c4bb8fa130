/*
 * Tests the sub-package through `AssetManager`'s static calls, with the download service out of
 * sight behind them. The fixture packs the world and initialises the manager before each test, so
 * every test starts with the sub-package bundles missing from disk. Loads and downloads finish
 * over several frames, so each test steps frames until its callback has reported and only then
 * checks the results.
 */
#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"
#include "engine/java/java_bridge.h"
#include "subpackage_fixture.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Framework::Asset {
namespace {

using Pack::ChunkCompression;
using Testing::Calls;
using Testing::SubpackageWorld;

// What a game's scripts do through the script API, in the same calls: a missing bundle is loaded on demand, then the
// whole sub-package is downloaded with a progress callback.
class SubpackageThroughTheFacade : public testing::Test {
protected:
    // `world` already exists here, as a member. The package must be written before
    // `AssetManager::Init`, which starts on what lies there.
    void SetUp() override {
        Engine::Java::JavaClass helper("com.tarn.nuvranativedownloader.DownloadHelper");
        helper.SetStatic("StallTimeout", std::int32_t{1});
        world.Pack();
        AssetManager::Init();
    }

    // "big.bundle" is an extra that no asset loaded here needs; its 250,000 bytes make a fetch of
    // the whole chunk easy to tell from a fetch of one bundle.
    SubpackageWorld world{{{"plain.bundleChunk", ChunkCompression::None, {"harbor", "lonely", "big.bundle"}},
                           {"packed.bundleChunk", ChunkCompression::Lzma, {"scenes"}}},
                          {{"big.bundle", Engine::Bytes(250000, 9)}}};
};

TEST_F(SubpackageThroughTheFacade, LoadingAnAssetOfAMissingBundleFetchesJustItsRangeAndLoadsIt) {
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("note"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }, Testing::kStep));

    EXPECT_EQ(calls.list[0].text, "alone");
    const auto lonely = std::find_if(world.bundles.begin(), world.bundles.end(),
                                     [](const Pack::SubpackageBundle& bundle) { return bundle.name == "lonely"; });
    // Exact equality rules out both the neighbours' bytes and a second fetch of the same range.
    EXPECT_EQ(world.server.BytesSent(world.ChunkPath("plain.bundleChunk")),
              static_cast<std::int64_t>(lonely->bytes.size()));
    // One bundle on disk is not the sub-package: the others are still missing.
    EXPECT_FALSE(AssetManager::IsSubpackageReady());
}

TEST_F(SubpackageThroughTheFacade, ABundleOfACompressedChunkCannotBeHadAtOnceButTheLoadStillEnds) {
    Testing::LogCapture log;
    Calls calls;
    AssetManager::LoadAssetAsync("Scenes/Camp", calls.Callback("camp"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }, Testing::kStep));
    // The callback must come even on failure, or a script waiting for the asset would hang.
    EXPECT_EQ(calls.list[0].text, "<none>");
    EXPECT_THAT(log.Errors(), testing::Contains(testing::HasSubstr("its chunk is compressed")));
}

TEST_F(SubpackageThroughTheFacade, DownloadsTheWholeSubpackageAndThenLoadsFromIt) {
    Testing::Progress progress;
    AssetManager::DownloadSubpackageBundles(3, progress.Callback());
    ASSERT_TRUE(Testing::StepUntil([&] { return progress.Ended(); }, Testing::kStep));

    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
    EXPECT_TRUE(AssetManager::IsSubpackageReady());
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("note"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }, Testing::kStep));
    // The same load as in the first test, now with its bundle already on disk.
    EXPECT_EQ(calls.list[0].text, "alone");
}

} // namespace
} // namespace Tarn::Framework::Asset
