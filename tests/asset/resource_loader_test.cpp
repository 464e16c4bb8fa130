/*
 * Runs the asset manager on its resources loader, with bundles turned off, and checks loading,
 * caching, scene progress and the settings that steer them. Each test builds a world that writes a
 * settings file, packs and opens a resources bundle and starts the manager. Requests then go
 * through the manager's static functions, while the loader's counters and cache are read directly.
 * Asynchronous work moves on as frames are stepped, so a value checked before the first step shows
 * what the call did by itself.
 */
#include "asset_fixture.h"

#include "asset/asset_manager.h"
#include "asset/resource_loader.h"

#include "engine/content/resources.h"
#include "engine/content/scene_loader.h"
#include "support/frames.h"
#include "support/log_capture.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using Testing::Calls;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// The cast to a reference throws std::bad_cast when the settings chose another loader, so a test
// cannot go on with the wrong one.
ResourceLoader& Loader() {
    return dynamic_cast<ResourceLoader&>(*AssetManager::Loader());
}

/// A package whose settings choose the resources folder, which holds five texts and a scene.
struct ResourcesWorld {
    // The argument is the inside of a JSON object: "MaxLoadingNum": 2 becomes
    // "resourceLoaderSetting": {"MaxLoadingNum": 2}, and an empty argument leaves an empty object,
    // so the defaults hold. The doubled braces are fmt's escape for single ones.
    explicit ResourcesWorld(std::string_view loaderSetting) {
        package.Write("TarnSetting/TarnAssetManagerSetting.json",
                      fmt::format(R"({{"usebundleLoader": false, "resourceLoaderSetting": {{{}}}}})", loaderSetting));
        for (int i = 0; i < 5; ++i) {
            package.Folder().Write(fmt::format("resources/Text/T{}.txt", i), fmt::format("text {}", i));
        }
        package.Folder().Write("resources/Scenes/Camp.scene.json", R"({"roots": [{"name": "Tent"}]})");
        // The bundle is packed from what the folder holds at this moment, so the texts and the
        // scene have to be written first.
        Pack::WriteResourcesFolder(package.Folder() / "resources", package.Folder() / "resources.bundle");
        Engine::Resources::Open(package.Folder() / "resources.bundle");
        package.Start();
    }

    AssetPackage package;
};

TEST(ResourceLoader, ASettingsFileThatOnlyTurnsBundlesOffKeepsTheDefaults) {
    ResourcesWorld world("");
    EXPECT_EQ(AssetManager::AssetSetting().resourceLoaderSetting.MaxLoadingNum, 10);
    EXPECT_FALSE(AssetManager::AssetSetting().resourceLoaderSetting.AddScenePathPrefix);
    EXPECT_EQ(AssetManager::AssetSetting().resourceLoaderSetting.ScenePathPrefix, "Resources/");
    EXPECT_NO_THROW(Loader());
}

TEST(ResourceLoader, AtMostMaxLoadingNumLoadsRunAndTheOthersWaitInOrder) {
    ResourcesWorld world(R"("MaxLoadingNum": 2)");
    Calls calls;
    for (int i = 0; i < 5; ++i) {
        AssetManager::LoadAssetAsync(fmt::format("Text/T{}", i), calls.Callback(fmt::format("t{}", i)), {});
    }
    // No frame has been stepped yet: of the five requests two were started inside their calls, and
    // 5 - 2 = 3 are queued.
    EXPECT_EQ(Loader().ParallelLoadCount(), 2);
    EXPECT_EQ(Loader().WaitingLoadCount(), 3U);
    ASSERT_TRUE(Testing::StepUntil([&] {
        // Checked at every turn of the wait, because a finished load makes room for a queued one
        // and that handover must not pass the limit either.
        EXPECT_LE(Loader().ParallelLoadCount(), 2);
        return calls.list.size() == 5;
    }));
    EXPECT_THAT(calls.Tags(), ElementsAre("t0", "t1", "t2", "t3", "t4"));
    EXPECT_EQ(calls.list[4].text, "text 4");
}

TEST(ResourceLoader, WithoutALimitEveryLoadStartsAtOnce) {
    ResourcesWorld world(R"("MaxLoadingNum": 0)");
    for (int i = 0; i < 5; ++i) AssetManager::LoadAssetAsync(fmt::format("Text/T{}", i), {}, {});
    // Zero means no limit, not that nothing may load.
    EXPECT_EQ(Loader().ParallelLoadCount(), 5);
    EXPECT_EQ(Loader().WaitingLoadCount(), 0U);
}

TEST(ResourceLoader, RequestsForOnePathShareOneLoadAndOneHandle) {
    ResourcesWorld world("");
    Calls calls;
    AssetManager::LoadAssetAsync("Text/T1", calls.Callback("first"), {});
    AssetManager::LoadAssetAsync("Text/T1", calls.Callback("second"), {});
    // The second request joins the load already running for its path, yet both callbacks run.
    EXPECT_EQ(Loader().ParallelLoadCount(), 1);
    ASSERT_TRUE(Testing::StepUntil([&] { return calls.list.size() == 2; }));
    EXPECT_EQ(calls.list[0].handle, calls.list[1].handle);
    // Cached now: the next request calls back inside the call.
    AssetManager::LoadAssetAsync("Text/T1", calls.Callback("third"), {});
    EXPECT_EQ(calls.list.size(), 3U);
}

TEST(ResourceLoader, AHandleThatNobodyRetainsIsForgottenWithin30Updates) {
    ResourcesWorld world("");
    // Holding the shared pointer does not count as a use; Retain does. The pointer still matters
    // below: it keeps the old handle alive, so the handle loaded later cannot get the same address
    // and the comparison is meaningful.
    const std::shared_ptr<IAssetRef> loose = AssetManager::LoadAsset("Text/T0");
    const std::shared_ptr<IAssetRef> kept = AssetManager::LoadAsset("Text/T1");
    kept->Retain();
    Testing::StepFrames(DefaultResourceCollector::kCallsPerPass);
    EXPECT_FALSE(Loader().CachedAssets().Contains("Text/T0"));
    EXPECT_TRUE(Loader().CachedAssets().Contains("Text/T1"));
    EXPECT_NE(AssetManager::LoadAsset("Text/T0"), loose);
    kept->Release();
    // Unloading by hand drops the released handle at once, without waiting for another pass of the
    // collector.
    AssetManager::UnloadAsset();
    EXPECT_TRUE(Loader().CachedAssets().Empty());
}

TEST(ResourceLoader, AMissingPathGivesNothingWithAnError) {
    ResourcesWorld world("");
    const Testing::LogCapture log;
    EXPECT_FALSE(AssetManager::LoadAsset("Text/Nowhere"));
    Calls calls;
    AssetManager::LoadAssetAsync("Text/Nowhere", calls.Callback("a"), {});
    AssetManager::LoadAssetAsync("Text/Nowhere", calls.Callback("b"), {});
    // Both waiting callbacks must run although the load fails; a caller that was never told would
    // wait forever. They get an empty handle.
    ASSERT_TRUE(Testing::StepUntil([&] { return calls.list.size() == 2; }));
    EXPECT_FALSE(calls.list[0].handle);
    EXPECT_THAT(log.Errors(), Contains("Asset not found! Please check asset path: Text/Nowhere"));
}

TEST(ResourceLoader, ScenePathsTakeThePrefixWhenTheSettingsSaySo) {
    ResourcesWorld world(R"("AddScenePathPrefix": true)");
    EXPECT_EQ(Loader().TryAddPathPrefix("Scenes/Camp"), "Resources/Scenes/Camp");
    std::vector<std::pair<bool, float>> reports;
    // No scene "Resources/Scenes/Camp" is loaded: reported at once.
    AssetManager::UnloadSceneAsync(
        "Scenes/Camp", [&](bool done, float progress, const Engine::Value&) { reports.emplace_back(done, progress); },
        {});
    // Progress 1 here: a scene that is not there counts as fully unloaded.
    EXPECT_THAT(reports, ElementsAre(std::pair(true, 1.0F)));
}

TEST(ResourceLoader, ASceneThatCannotBeLoadedIsReportedAtOnce) {
    ResourcesWorld world("");
    std::vector<std::pair<bool, float>> reports;
    const Testing::LogCapture log;
    AssetManager::LoadSceneAsync(
        "Scenes/Nowhere", Engine::SceneLoadMode::Additive,
        [&](bool done, float progress, const Engine::Value&) { reports.emplace_back(done, progress); }, {});
    // Done with progress 0 is how a failed load looks, so a caller has to read both values: done
    // only says that no more reports follow.
    EXPECT_THAT(reports, ElementsAre(std::pair(true, 0.0F)));
    EXPECT_THAT(log.Errors(), Contains(testing::HasSubstr("\"Scenes/Nowhere\" could not be loaded")));
}

TEST(ResourceLoader, ASceneLoadsAndUnloadsThroughTheProgressRoutine) {
    ResourcesWorld world("");
    std::vector<std::pair<bool, float>> reports;
    const auto callback = [&](bool done, float progress, const Engine::Value&) {
        reports.emplace_back(done, progress);
    };
    AssetManager::LoadSceneAsync("Scenes/Camp", Engine::SceneLoadMode::Additive, callback, {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !reports.empty() && reports.back().first; }));
    // The engine knows the scene by the last part of its path, "Camp", while the manager is asked
    // with the whole path.
    EXPECT_TRUE(Engine::SceneLoader::Find("Camp"));
    // Without this the final report of the load would still be last in the list, and the wait for
    // the unload would end before it had begun.
    reports.clear();
    AssetManager::UnloadSceneAsync("Scenes/Camp", callback, {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !reports.empty() && reports.back().first; }));
    EXPECT_FALSE(Engine::SceneLoader::Find("Camp"));
}

TEST(ResourceLoader, HasNoSubpackageDownload) {
    ResourcesWorld world("");
    const Testing::LogCapture log;
    // This loader has nothing to download, so it answers that all is ready, but it still logs the
    // error. Together with the two calls below that makes the three equal messages.
    EXPECT_TRUE(AssetManager::IsSubpackageReady());
    AssetManager::PauseDownloading();
    AssetManager::DownloadSubpackageInBackground(-1, {});
    EXPECT_THAT(log.Errors(), ElementsAre("Please use bundle loader to download subpackage.",
                                          "Please use bundle loader to download subpackage.",
                                          "Please use bundle loader to download subpackage."));
}

} // namespace
} // namespace Tarn::Framework::Asset
