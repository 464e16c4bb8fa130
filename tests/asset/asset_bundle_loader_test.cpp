/*
 * Tests the bundle loader through AssetManager's public calls, and looks into the loader's own
 * maps of tasks, loading and cached entries to check counts. A test packs a small content set,
 * starts the manager, requests assets and steps frames until the callbacks have come. The sample
 * bundles form a chain: ui depends on common and atlas, and common on base. Reference counts
 * decide what stays: a retained asset counts into its bundle, a bundle counts into its
 * dependencies, and the frame step collects what has fallen to 0.
 */
#include "asset_fixture.h"

#include "asset/asset_bundle_loader.h"
#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"

#include "engine/base/file.h"
#include "engine/content/text_asset.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using Testing::Calls;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The cast to a reference throws std::bad_cast when the manager runs another kind of loader, so a
// wrong setup fails at once instead of through a null pointer.
AssetBundleLoader& Loader() {
    return dynamic_cast<AssetBundleLoader&>(*AssetManager::Loader());
}

std::string TextOf(const std::shared_ptr<IAssetRef>& handle) {
    return Testing::Describe(handle);
}

// Looks among the cached bundles first and then among the loading ones, so it works in the middle
// of a load too. The -1 for an unknown bundle keeps it apart from one that is there with count 0.
std::int32_t BundleCount(std::string_view name) {
    const std::shared_ptr<BundleRef>* handle = Loader().CachedBundles().Find(name);
    if (!handle) handle = Loader().LoadingBundles().Find(name);
    return handle ? (*handle)->RefCount() : -1;
}

// Asks the cache alone: a bundle that is still loading does not count as loaded, although
// BundleCount finds it.
bool Loaded(std::string_view name) {
    return Loader().CachedBundles().Contains(name);
}

/// Packed bundles are read at their offset inside a content file, stored ones are entries of their own: both through
/// the package's "!assets/" read path.
class PackageLayouts : public testing::TestWithParam<bool> {};

TEST_P(PackageLayouts, AnAsynchronousLoadCallsBackInALaterFrameWithTheAsset) {
    AssetPackage package;
    Pack::PackOptions options;
    // The parameter true stands for the stored layout, made by a size limit of 0; false keeps the
    // default options and the packed layout.
    if (GetParam()) options.largestPackedFile = 0;
    package.Pack(package.Files(), options);
    AssetManager::Init();
    Calls calls;
    AssetManager::LoadAssetAsync("UI/Door", calls.Callback("door", true), {});
    // No frame has been stepped yet, so a callback here would have run inside the request.
    EXPECT_THAT(calls.list, IsEmpty());
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    const Engine::Ref<Engine::SceneObject> door = calls.list[0].handle->AssetObject().As<Engine::SceneObject>();
    ASSERT_TRUE(door);
    // The template's reference runs through common into base.
    EXPECT_EQ(door->GetComponent<Testing::Tint>()->paint->swatch->Width(), 4);
}

INSTANTIATE_TEST_SUITE_P(AssetBundleLoader, PackageLayouts, testing::Values(false, true));

TEST(AssetBundleLoader, RequestsForOnePathShareOneHandleAndOneLoaderReference) {
    AssetPackage package;
    package.Start();
    Calls calls;
    AssetManager::LoadAssetAsync("UI/Readme", calls.Callback("first"), {});
    AssetManager::LoadAssetAsync("UI/Readme", calls.Callback("second"), {});
    // Both requests came before any frame, so they must meet in one loading entry: one handle with
    // the loader's single reference, and one task with two callbacks.
    ASSERT_EQ(Loader().LoadingAssets().Size(), 1U);
    EXPECT_EQ((*Loader().LoadingAssets().Find("UI/Readme"))->RefCount(), 1);
    EXPECT_EQ((*Loader().AssetTasks().Find("UI/Readme"))->CallbackCount(), 2U);
    ASSERT_TRUE(Testing::StepUntil([&] { return calls.list.size() == 2; }));
    EXPECT_THAT(calls.Tags(), ElementsAre("first", "second"));
    EXPECT_EQ(calls.list[0].handle, calls.list[1].handle);
    EXPECT_EQ(calls.list[0].text, "Knock first.\n");
    // This count is separate from the shared_ptr's own. The call list still owns the handle twice,
    // but nobody called Retain and the loader has dropped its reference, which leaves 0.
    EXPECT_EQ(calls.list[0].handle->RefCount(), 0);
}

TEST(AssetBundleLoader, TheLastRequestSetsThePriority) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadAssetAsync("UI/Readme", {}, {});
    const auto task = [] { return (*Loader().AssetTasks().Find("UI/Readme"))->Priority(); };
    EXPECT_EQ(task(), BundleAssetLoadTask::LoadPriority::Normal);
    AssetManager::LoadAssetUrgent("UI/Readme", {}, {});
    EXPECT_EQ(task(), BundleAssetLoadTask::LoadPriority::High);
    // The priority is not a maximum over the requests: a plain request after an urgent one brings
    // the shared task back from High to Normal.
    AssetManager::LoadAssetAsync("UI/Readme", {}, {});
    EXPECT_EQ(task(), BundleAssetLoadTask::LoadPriority::Normal);
}

TEST(AssetBundleLoader, ARequestMakesHandlesForTheWholeDependencyTree) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadAssetAsync("UI/Door", {}, {});
    // ui holds common and atlas, common holds base; the loader's reference on the asset holds ui.
    EXPECT_EQ(BundleCount("ui"), 1);
    EXPECT_EQ(BundleCount("common"), 1);
    EXPECT_EQ(BundleCount("atlas"), 1);
    EXPECT_EQ(BundleCount("base"), 1);
    // One task each for ui, common, atlas and base, all made inside the request, before a frame
    // has been stepped.
    EXPECT_EQ(Loader().BundleTasks().Size(), 4U);
}

TEST(BundleCollector, UnloadsAChainOfDependenciesOneLevelPerFrame) {
    AssetPackage package;
    package.Start();
    std::shared_ptr<IAssetRef> door;
    AssetManager::LoadAssetAsync("UI/Door",
                                 [&](const std::shared_ptr<IAssetRef>& handle, const Engine::Value&) {
                                     door = handle;
                                     // The reference must be taken inside the callback. A handle
                                     // that nobody retains is collected in the frame of its
                                     // callback, and the counts below would find no bundle.
                                     door->Retain();
                                 },
                                 {});
    ASSERT_TRUE(Testing::StepUntil([&] { return door != nullptr; }));
    // As many frames as the chain has levels, so a collector that wrongly let go of a held bundle
    // would show it here.
    Testing::StepFrames(3);
    EXPECT_EQ(door->RefCount(), 1);
    EXPECT_EQ(BundleCount("ui"), 1);
    EXPECT_EQ(BundleCount("common"), 1);
    EXPECT_EQ(BundleCount("base"), 1);
    // The Ref does not keep the object alive; it turns false once the object is destroyed, which
    // is how the unload is seen below.
    const Engine::Ref<Engine::Object> object = door->AssetObject();

    door->Release();
    EXPECT_TRUE(Loaded("ui")); // A release outside the frame step waits for the next one.
    // Unloading ui takes the counts of common and atlas from 1 to 0, but they are checked only in
    // the next frame. The same step repeats from common to base, so the chain takes three frames:
    // ui, then common and atlas, then base.
    Testing::StepFrames();
    EXPECT_FALSE(Loaded("ui"));
    EXPECT_FALSE(object); // Unloaded with its objects.
    EXPECT_FALSE(Loader().CachedAssets().Contains("UI/Door"));
    EXPECT_TRUE(Loaded("common"));
    EXPECT_TRUE(Loaded("atlas"));
    Testing::StepFrames();
    EXPECT_FALSE(Loaded("common"));
    EXPECT_FALSE(Loaded("atlas"));
    EXPECT_TRUE(Loaded("base"));
    Testing::StepFrames();
    EXPECT_FALSE(Loaded("base"));
    EXPECT_TRUE(Loader().CachedBundles().Empty());
}

TEST(AssetBundleLoader, ABundleCountsTheReferencesIntoIt) {
    AssetPackage package;
    package.Start();
    const std::shared_ptr<IAssetRef> door = AssetManager::LoadAsset("UI/Door");
    const std::shared_ptr<IAssetRef> readme = AssetManager::LoadAsset("UI/Readme");
    // A synchronous load returns a handle without a reference on it, so two loaded assets still
    // leave ui at 0.
    EXPECT_EQ(BundleCount("ui"), 0);
    door->Retain();
    door->Retain();
    readme->Retain();
    EXPECT_EQ(door->RefCount(), 2);
    // Two references through the door and one through the readme: 2 + 1 = 3. Retaining the same
    // asset twice counts twice.
    EXPECT_EQ(BundleCount("ui"), 3);
    EXPECT_EQ(BundleCount("common"), 1); // Held by ui alone.
    door->Release();
    readme->Release();
    // Two of the three references are gone and one on the door is left, so this frame must not
    // collect ui.
    Testing::StepFrames();
    EXPECT_TRUE(Loaded("ui"));
    door->Release();
    EXPECT_EQ(BundleCount("ui"), 0);
    Testing::StepFrames();
    EXPECT_FALSE(Loaded("ui"));
}

TEST(BundleCollector, AnAssetThatNobodyRetainsGoesWithItsBundleInTheFrameOfItsCallback) {
    AssetPackage package;
    package.Start();
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("note"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    // The call list still owns the handle, yet the bundle is gone without a further frame step:
    // owning the shared_ptr does not hold a bundle, only Retain does.
    EXPECT_EQ(calls.list[0].handle->RefCount(), 0);
    EXPECT_FALSE(Loaded("lonely"));
    // A later request loads it again.
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("again"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return calls.list.size() == 2; }));
    EXPECT_EQ(calls.list[1].text, "alone");
}

TEST(AssetBundleLoader, ACachedAssetCallsBackInsideTheRequestBeforeTheEvent) {
    AssetPackage package;
    package.Start();
    std::vector<std::string> order;
    std::shared_ptr<IAssetRef> held = AssetManager::LoadAsset("UI/Readme");
    held->Retain();
    // Added after the synchronous load, so the list records only what the request below sets off.
    AssetManager::AddOnLoadEvent([&](const std::string& path) { order.push_back("event " + path); });
    AssetManager::LoadAssetAsync(
        "UI/Readme", [&](const std::shared_ptr<IAssetRef>&, const Engine::Value&) { order.push_back("callback"); }, {});
    // No frame is stepped between the request and this check, so both entries were made before
    // LoadAssetAsync returned.
    EXPECT_THAT(order, ElementsAre("callback", "event UI/Readme"));
    // The error of such a callback reaches the caller.
    EXPECT_THROW(
        AssetManager::LoadAssetAsync(
            "UI/Readme",
            [](const std::shared_ptr<IAssetRef>&, const Engine::Value&) { throw Engine::ArgumentError("no"); }, {}),
        Engine::ArgumentError);
    held->Release();
}

TEST(AssetBundleLoader, APathThatTheAssetMapLacks) {
    AssetPackage package;
    package.Start();
    EXPECT_THROW(AssetManager::LoadAssetAsync("UI/Nothing", {}, {}), Engine::Error);
    // The request that threw must leave no task behind, or later frames would work on a path that
    // has no bundle.
    EXPECT_TRUE(Loader().AssetTasks().Empty());
    const Testing::LogCapture log;
    // The synchronous load reports the same unknown path differently: it logs an error and returns
    // an empty handle instead of throwing.
    EXPECT_FALSE(AssetManager::LoadAsset("UI/Nothing"));
    EXPECT_THAT(log.Errors(), ElementsAre("AssetFromBundleLoader:Not Found asset: UI/Nothing"));
}

TEST(AssetBundleLoader, ABundleInNeitherPackageFailsItsLoadsWithLogs) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // Only the bundle's file goes. The asset map still knows the path, so the request is accepted
    // and the failure comes later, while the bundle loads.
    Testing::RemoveFile(files, "lonely");
    package.Pack(std::move(files));
    AssetManager::Init();
    const Testing::LogCapture log;
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("async"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    // A failed asynchronous load still calls back, with a handle that holds no asset, so callers
    // must check AssetObject. The synchronous load below returns no handle at all.
    ASSERT_TRUE(calls.list[0].handle);
    EXPECT_FALSE(calls.list[0].handle->AssetObject());
    EXPECT_FALSE(AssetManager::LoadAsset("Lonely/Note"));
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("\"lonely\" is in neither package")));
    EXPECT_THAT(log.Errors(), Contains("Load asset \"Lonely/Note\" failed."));
}

TEST(AssetBundleLoader, ADamagedBundleFailsItsLoadsWithLogs) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    Engine::Bytes& bytes = Testing::FileNamed(files, "lonely").bytes;
    // Half of the bytes remain: the bundle is found in the package, unlike in the test before, but
    // its content cannot be read whole.
    bytes.resize(bytes.size() / 2);
    package.Pack(std::move(files));
    AssetManager::Init();
    const Testing::LogCapture log;
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("async"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    EXPECT_FALSE(calls.list[0].handle->AssetObject());
    EXPECT_FALSE(log.Errors().empty());
}

/// Whether the pending asset's bundle is loaded before the synchronous load, or still loading.
class PendingAssets : public testing::TestWithParam<bool> {};

TEST_P(PendingAssets, ASynchronousLoadTakesAPendingAssetAtOnce) {
    AssetPackage package;
    package.Start();
    std::shared_ptr<IAssetRef> door;
    // With true, ui is cached before the readme is asked for and only the asset is pending; with
    // false, the bundle is pending as well.
    if (GetParam()) {
        door = AssetManager::LoadAsset("UI/Door");
        door->Retain();
        ASSERT_TRUE(Loaded("ui"));
    }
    Calls calls;
    AssetManager::LoadAssetAsync("UI/Readme", calls.Callback("pending"), {});
    const std::shared_ptr<IAssetRef> readme = AssetManager::LoadAsset("UI/Readme");
    // The pending callback ran inside LoadAsset, since no frame was stepped. The synchronous load
    // finishes the request that was waiting and gives back its handle instead of making a second
    // one.
    EXPECT_THAT(calls.Tags(), ElementsAre("pending"));
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme, calls.list[0].handle);
    EXPECT_EQ(TextOf(readme), "Knock first.\n");
    // The task must be gone, or a later frame would end it again and call back twice.
    EXPECT_TRUE(Loader().AssetTasks().Empty());
    EXPECT_TRUE(Loaded("ui"));
    if (door) door->Release();
}

INSTANTIATE_TEST_SUITE_P(AssetBundleLoader, PendingAssets, testing::Values(false, true));

TEST(AssetBundleLoader, ASynchronousLoadOfAPendingAssetThatTheBundleLacksEndsWithAnError) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // A valid bundle with an empty asset list: it loads without trouble, and the failure comes
    // only when Note is looked up in it.
    Testing::FileNamed(files, "lonely").bytes = Engine::EncodeBundle({.name = "lonely", .assets = {}});
    package.Pack(std::move(files));
    AssetManager::Init();
    Calls calls;
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("pending"), {});
    const Testing::LogCapture log;
    EXPECT_FALSE(AssetManager::LoadAsset("Lonely/Note"));
    // The pending callback was called, once, with a handle without asset.
    ASSERT_THAT(calls.Tags(), ElementsAre("pending"));
    EXPECT_FALSE(calls.list[0].handle->AssetObject());
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("not contains asset: Note")));
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("Load asset \"Lonely/Note\" failed")));
    // Further frames would show a second call if the failed task had stayed in the queue.
    Testing::StepFrames(3);
    EXPECT_EQ(calls.list.size(), 1U);
}

TEST(AssetBundleLoader, CallbacksThatLoadAgainLoseNothing) {
    AssetPackage package;
    package.Start();
    Calls calls;
    std::string nested;
    // Readme and Door end in the same pass. Readme's callback loads Note at once, which runs the passes inside it,
    // asks for Readme again, which is cached, and for Brick, which starts a new load.
    AssetManager::LoadAssetAsync("UI/Readme",
                                 [&](const std::shared_ptr<IAssetRef>& handle, const Engine::Value&) {
                                     calls.list.push_back({"readme", handle});
                                     // The text is read at once because nobody retains the Note,
                                     // which may be unloaded before the test looks at it.
                                     nested = TextOf(AssetManager::LoadAsset("Lonely/Note"));
                                     AssetManager::LoadAssetAsync("UI/Readme", calls.Callback("readme again"), {});
                                     AssetManager::LoadAssetAsync("Textures/Brick", calls.Callback("brick"), {});
                                 },
                                 {});
    AssetManager::LoadAssetAsync("UI/Door", calls.Callback("door"), {});
    AssetManager::LoadAssetAsync("Lonely/Note", calls.Callback("note"), {});
    ASSERT_TRUE(Testing::StepUntil([&] { return calls.list.size() == 5; }));
    // The wait ends at exactly five calls; these frames give a callback that runs twice the time
    // to show itself as a sixth.
    Testing::StepFrames(3);
    std::vector<std::string> tags = calls.Tags();
    // Sorted because the test fixes which callbacks run and how often, not their order across the
    // nested loads.
    std::sort(tags.begin(), tags.end());
    EXPECT_THAT(tags, ElementsAre("brick", "door", "note", "readme", "readme again"));
    EXPECT_EQ(nested, "alone");
    EXPECT_TRUE(Loader().AssetTasks().Empty());
    EXPECT_TRUE(Loader().LoadingAssets().Empty());
}

TEST(AssetBundleLoader, ACallbackThatThrowsIsLoggedAndTheOthersRun) {
    AssetPackage package;
    package.Start();
    Calls calls;
    AssetManager::LoadAssetAsync(
        "UI/Readme",
        [](const std::shared_ptr<IAssetRef>&, const Engine::Value&) { throw Engine::ArgumentError("bad"); }, {});
    // Joins the same task behind the callback that throws, so it runs only if the error is caught
    // for each callback and not for the whole task.
    AssetManager::LoadAssetAsync("UI/Readme", calls.Callback("after"), {});
    const Testing::LogCapture log;
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    // An error thrown in a frame step has no requester to reach and goes to the log, whereas a
    // cached asset's callback throws straight through the request.
    EXPECT_THAT(log.Errors(), Contains("bad"));
}

TEST(AssetBundleLoader, UnloadAllForgetsEveryBundleAndAssetButLeavesTheObjects) {
    AssetPackage package;
    package.Start();
    const std::shared_ptr<IAssetRef> readme = AssetManager::LoadAsset("UI/Readme");
    readme->Retain();
    const Engine::Ref<Engine::Object> object = readme->AssetObject();
    // With false the objects outlive their bundle, even though the retained handle is no longer
    // known to the loader.
    AssetManager::UnloadAll(false);
    EXPECT_TRUE(Loader().CachedBundles().Empty());
    EXPECT_TRUE(Loader().CachedAssets().Empty());
    EXPECT_TRUE(object);
    const std::shared_ptr<IAssetRef> again = AssetManager::LoadAsset("UI/Readme");
    // The test still owns the old handle, so the new one cannot have the same address by chance
    // and the comparison is sound.
    EXPECT_NE(again, readme);
    EXPECT_TRUE(Loaded("ui"));
}

TEST(BundleCollector, AForgottenHandleDoesNotUnloadTheBundleLoadedAgainUnderItsName) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadAsset("Lonely/Note"); // Its new handle is queued for a check, at count 0.
    AssetManager::UnloadAll(false);
    const std::shared_ptr<IAssetRef> again = AssetManager::LoadAsset("Lonely/Note");
    again->Retain();
    // This step checks the old handle, whose count is 0, while the cache holds a new one under the
    // same name. The collector has to tell the handles apart; going by the name alone, it would
    // unload a bundle in use.
    Testing::StepFrames();
    EXPECT_TRUE(Loaded("lonely"));
    EXPECT_EQ(TextOf(again), "alone");
    again->Release();
}

TEST(AssetBundleLoader, UnloadAssetCollectsEveryZeroCountBundleAtOnce) {
    AssetPackage package;
    package.Start();
    AssetManager::LoadAsset("UI/Readme");
    EXPECT_TRUE(Loaded("ui"));
    // Collects without a frame step. Nobody retained the readme, so ui stands at 0 and goes at
    // once.
    AssetManager::UnloadAsset();
    EXPECT_FALSE(Loaded("ui"));
    EXPECT_TRUE(Loaded("common")); // The dependencies that this released wait for the next pass.
}

TEST(AssetBundleLoader, WithoutDownloadServiceTheSubpackageOperationsWarn) {
    AssetPackage package;
    package.Start();
    const Testing::LogCapture log;
    // Counts as ready when there is nothing to download, but warns as the two calls after it do,
    // which makes the three warnings below.
    EXPECT_TRUE(AssetManager::IsSubpackageReady());
    AssetManager::PauseDownloading();
    AssetManager::DownloadSubpackageBundles(3, {});
    EXPECT_THAT(log.Warnings(), ElementsAre("The setting \"useSubpackage\" is false, please check it.",
                                            "The setting \"useSubpackage\" is false, please check it.",
                                            "The setting \"useSubpackage\" is false, please check it."));
}

} // namespace
} // namespace Tarn::Framework::Asset
