/*
 * Loads and unloads scenes through the bundle loader and follows three things side by side: the
 * reports given to the caller, the reference count of the scene's bundle and the scenes the engine
 * holds. A loaded scene path holds one reference to its bundle, and unloading the path gives it
 * back. Asynchronous operations advance only as frames are stepped, so several checks stand right
 * after a call to pin down what must already be true when it returns.
 */
#include "asset_fixture.h"

#include "asset/asset_bundle_loader.h"
#include "asset/asset_manager.h"

#include "engine/content/scene_loader.h"
#include "engine/scene/scene.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using Engine::SceneLoadMode;
using Testing::AssetPackage;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

AssetBundleLoader& Loader() {
    return dynamic_cast<AssetBundleLoader&>(*AssetManager::Loader());
}

struct Report {
    bool done;
    float progress;
};

/// Keeps every report of a scene operation.
struct Reports {
    // The callback keeps a pointer to this object, so the object has to stay in place and outlive
    // the scene operation it listens to.
    SceneLoadCallback Callback() {
        return [this](bool done, float progress, const Engine::Value&) { list.push_back({done, progress}); };
    }
    // Looks at the last report alone, so a report that came after the final one would turn the
    // answer back to false.
    bool Done() const { return !list.empty() && list.back().done; }
    std::vector<Report> list;
};

// Gives -1 for a bundle that is not in the cache, which keeps "gone" apart from "cached with no
// references", a count of 0.
std::int32_t BundleCount(std::string_view name) {
    const std::shared_ptr<BundleRef>* handle = Loader().CachedBundles().Find(name);
    return handle ? (*handle)->RefCount() : -1;
}

TEST(SceneLoading, AnAsynchronousLoadReportsTheBundleAsTheFirstHalfThenCompletes) {
    AssetPackage package;
    package.Start();
    Reports reports;
    AssetManager::LoadSceneAsync("Scenes/Battle", SceneLoadMode::Single, reports.Callback(), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return reports.Done(); }));
    ASSERT_GE(reports.list.size(), 2U);
    float last = 0;
    // Every report but the last must be unfinished and never fall behind the one before. Comparing
    // i + 1 with the size avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < reports.list.size(); ++i) {
        EXPECT_FALSE(reports.list[i].done);
        EXPECT_GE(reports.list[i].progress, last);
        last = reports.list[i].progress;
    }
    // The bundle fills the range from 0 to 0.5 and the scene itself the rest, so the first report
    // cannot lie above one half.
    EXPECT_LE(reports.list.front().progress, 0.5F);
    EXPECT_EQ(reports.list.back().progress, 1.0F);
    ASSERT_TRUE(Engine::SceneLoader::Find("Battle"));
    EXPECT_EQ(BundleCount("scenes"), 1);
    EXPECT_TRUE(Loader().LoadedSceneBundles().Contains("Scenes/Battle"));
}

TEST(SceneLoading, ASingleLoadUnloadsTheScenesBundlesBeforeItLoads) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadScene("Scenes/Battle", SceneLoadMode::Additive);
    AssetManager::LoadScene("Scenes/Harbor", SceneLoadMode::Additive);
    EXPECT_EQ(BundleCount("scenes"), 1);
    EXPECT_EQ(BundleCount("harbor"), 1);
    AssetManager::LoadScene("Scenes/Camp", SceneLoadMode::Single);
    EXPECT_EQ(Loader().LoadedSceneBundles().Size(), 1U);
    EXPECT_TRUE(Loader().LoadedSceneBundles().Contains("Scenes/Camp"));
    EXPECT_EQ(BundleCount("harbor"), -1);
    // Battle's reference was given back before Camp took its own, and both scenes live in this
    // bundle, so the count is 1 again. A reference left behind by Battle would make it 2.
    EXPECT_EQ(BundleCount("scenes"), 1);
    EXPECT_TRUE(Engine::SceneLoader::Find("Camp"));
    EXPECT_FALSE(Engine::SceneLoader::Find("Harbor"));
}

TEST(SceneLoading, LoadingALoadedPathFailsBeforeItTakesAReference) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadScene("Scenes/Harbor", SceneLoadMode::Additive);
    ASSERT_EQ(BundleCount("harbor"), 1);
    EXPECT_THROW(AssetManager::LoadScene("Scenes/Harbor", SceneLoadMode::Additive), Engine::Error);
    // The asynchronous form throws from the call as well, instead of reporting through the
    // callback. After both refusals the count must still be 1, or the single unload below could
    // not free the bundle.
    EXPECT_THROW(AssetManager::LoadSceneAsync("Scenes/Harbor", SceneLoadMode::Additive, {}, {}), Engine::Error);
    EXPECT_EQ(BundleCount("harbor"), 1);

    // Unloading gives the one reference back: the bundle goes at once.
    Reports reports;
    AssetManager::UnloadSceneAsync("Scenes/Harbor", reports.Callback(), {});
    // Checked before any frame is stepped: the bundle is released inside the call, while the
    // scene's own unloading is still to be waited for.
    EXPECT_EQ(BundleCount("harbor"), -1);
    ASSERT_TRUE(Testing::StepUntil([&] { return reports.Done(); }));
    EXPECT_FALSE(Engine::SceneLoader::Find("Harbor"));
    EXPECT_THROW(AssetManager::UnloadSceneAsync("Scenes/Harbor", {}, {}), Engine::Error);
}

TEST(SceneLoading, UnloadingASceneThatTheEngineNoLongerHasReportsAtOnce) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadScene("Scenes/Harbor", SceneLoadMode::Additive);
    // Destroys the scene behind the loader's back. The loader still lists the path and holds the
    // bundle, so the unload has to clear both although the engine has nothing left to unload.
    Engine::DestroyImmediate(Engine::SceneLoader::Find("Harbor"));
    Reports reports;
    AssetManager::UnloadSceneAsync("Scenes/Harbor", reports.Callback(), {});
    ASSERT_EQ(reports.list.size(), 1U);
    EXPECT_TRUE(reports.list[0].done);
    EXPECT_EQ(reports.list[0].progress, 1.0F);
    EXPECT_EQ(BundleCount("harbor"), -1);
}

TEST(SceneLoading, ASceneWhoseBundleFailsEndsWithOneFinalReport) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // Taken out before packing, so the package lacks the bundle from the start while the asset map
    // still knows the scene's path.
    Testing::RemoveFile(files, "harbor");
    package.Pack(std::move(files));
    AssetManager::Init();
    Reports reports;
    const Testing::LogCapture log;
    AssetManager::LoadSceneAsync("Scenes/Harbor", SceneLoadMode::Additive, reports.Callback(), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return reports.Done(); }));
    // A final report below 1 marks the failure; a load that succeeds ends at exactly 1.
    EXPECT_LT(reports.list.back().progress, 1.0F);
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("the scene \"Harbor\" could not be loaded")));
    const std::size_t count = reports.list.size();
    // A few more frames give a stray second final report the chance to appear.
    Testing::StepFrames(3);
    EXPECT_EQ(reports.list.size(), count);
}

TEST(SceneLoading, ASecondSceneFromALoadedBundleNeedsNoBundleTask) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadScene("Scenes/Battle", SceneLoadMode::Additive);
    Reports reports;
    AssetManager::LoadSceneAsync("Scenes/Camp", SceneLoadMode::Additive, reports.Callback(), {});
    EXPECT_TRUE(Loader().BundleTasks().Empty());
    ASSERT_TRUE(Testing::StepUntil([&] { return reports.Done(); }));
    EXPECT_EQ(reports.list.back().progress, 1.0F);
    EXPECT_TRUE(Engine::SceneLoader::Find("Camp"));
    // One reference each for Battle and Camp: the bundle may go only when both scenes are
    // unloaded.
    EXPECT_EQ(BundleCount("scenes"), 2);
}

TEST(SceneLoading, OneSceneLoadCompletesPerFrame) {
    AssetPackage package;
    package.Start();
    // With both bundles loaded, both scene operations start in the same frame; the loading thread reads them.
    const std::shared_ptr<BundleRef> scenes = Loader().LoadBundle("scenes");
    const std::shared_ptr<BundleRef> harbor = Loader().LoadBundle("harbor");
    // The references keep both bundles cached until the scene loads have taken their own; with
    // none, the collector could remove them.
    scenes->Retain();
    harbor->Retain();
    std::vector<std::pair<std::string, int>> completions;
    int frame = 0;
    const auto record = [&](std::string name) {
        // The name is captured by copy, because the parameter is gone when this function returns
        // and the callback runs later. The list and the frame counter are captured by reference
        // and outlive the wait.
        return SceneLoadCallback([&, name](bool done, float, const Engine::Value&) {
            if (done) completions.emplace_back(name, frame);
        });
    };
    AssetManager::LoadSceneAsync("Scenes/Camp", SceneLoadMode::Additive, record("camp"), {});
    AssetManager::LoadSceneAsync("Scenes/Harbor", SceneLoadMode::Additive, record("harbor"), {});
    ASSERT_TRUE(Testing::StepUntil([&] {
        // Counts the turns of the wait. Two loads completing in the same turn would record the
        // same number and fail the strict comparison below.
        ++frame;
        return completions.size() == 2;
    }));
    EXPECT_EQ(completions[0].first, "camp");
    EXPECT_GT(completions[1].second, completions[0].second);
    scenes->Release();
    harbor->Release();
}

TEST(SceneLoading, UnloadingASceneThatIsStillLoadingEndsItsLoadAndItsBundle) {
    AssetPackage package;
    package.Start();
    Reports reports;
    AssetManager::LoadSceneAsync("Scenes/Harbor", SceneLoadMode::Additive, reports.Callback(), {});
    const Testing::LogCapture log;
    AssetManager::UnloadSceneAsync("Scenes/Harbor", {}, {});
    // No frame was stepped: the unload itself gives the interrupted load its final report, so the
    // load's caller is not left waiting.
    ASSERT_TRUE(reports.Done());
    EXPECT_LT(reports.list.back().progress, 1.0F);
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("ends unfinished")));
    // The bundle still loading arrives with nobody holding it, and the collector takes it.
    ASSERT_TRUE(Testing::StepUntil([&] { return Loader().BundleTasks().Empty(); }));
    // The bundle task has only just ended, so the collector gets two frames to find the bundle
    // without references.
    Testing::StepFrames(2);
    EXPECT_EQ(BundleCount("harbor"), -1);
    EXPECT_EQ(reports.list.size(), 1U);
}

TEST(SceneLoading, APathThatTheAssetMapLacksThrows) {
    AssetPackage package;
    package.Start();
    // An unknown path throws from the call itself in all three functions; the callback is for
    // failures that come after the path was found.
    EXPECT_THROW(AssetManager::LoadScene("Scenes/Nowhere", SceneLoadMode::Single), Engine::Error);
    EXPECT_THROW(AssetManager::LoadSceneAsync("Scenes/Nowhere", SceneLoadMode::Single, {}, {}), Engine::Error);
    EXPECT_THROW(AssetManager::UnloadSceneAsync("Scenes/Nowhere", {}, {}), Engine::Error);
}

} // namespace
} // namespace Tarn::Framework::Asset
