/*
 * Drives the static AssetManager through packages built for the purpose and pins down its
 * settings, load events, legacy loads, CDN addresses and re-initialisation. A test builds an
 * AssetPackage, changes its files or settings where needed, and then either packs it and calls
 * AssetManager::Init or leaves the set-up to package.Start. The order matters, because the
 * settings are read from the package during the set-up. Settings and loader are reached through
 * static calls, so a test looks at them only after its own set-up has run.
 */
#include "asset_fixture.h"

#include "asset/asset_bundle_loader.h"
#include "asset/asset_manager.h"
#include "asset/resource_loader.h"

#include "core/tarn_exception.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(AssetSettings, AMissingFileTakesTheDefaultsWithAnError) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    Testing::RemoveFile(files, "TarnAssetManagerSetting.json");
    package.Pack(std::move(files));
    // The capture has to stand before Init, since the error is logged while the settings are read.
    const Testing::LogCapture log;
    AssetManager::Init();
    EXPECT_THAT(log.Errors(), Contains("TarnAssetManagerSetting.json missing!"));
    EXPECT_TRUE(AssetManager::AssetSetting().usebundleLoader);
    // The default usebundleLoader is true, so the fallback settings also decide which loader Init
    // creates.
    EXPECT_TRUE(dynamic_cast<AssetBundleLoader*>(AssetManager::Loader()));
    // The defaults name no atlas map, and asking for its path throws instead of returning an empty
    // string.
    EXPECT_THROW(AssetManager::GetSpriteAtlasMapFilePath(), TarnException);
}

TEST(AssetSettings, TextThatParsesToNothingTakesTheDefaultsWithAnError) {
    // Empty text and mere white space count as a missing file, while the JSON literal null is read
    // but yields no settings and so gets the other message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "TarnAssetManagerSetting.json missing!"},
        {"  \n", "TarnAssetManagerSetting.json missing!"},
        {"null", "TarnAssetManagerSetting.json error!"},
    };
    for (const auto& [text, error] : cases) {
        AssetPackage package;
        std::vector<Pack::PackageFile> files = package.Files();
        Testing::FileNamed(files, "TarnAssetManagerSetting.json").bytes = Engine::Bytes(text.begin(), text.end());
        package.Pack(std::move(files));
        const Testing::LogCapture log;
        AssetManager::Init();
        EXPECT_THAT(log.Errors(), Contains(error)) << text;
        // Reading a nested default shows that a whole settings object stands behind the error,
        // down to the collector's limit of -1.
        EXPECT_EQ(AssetManager::AssetSetting().bundleLoaderSetting.defaultBundleCollectorSetting.maxGcNumPerFrame, -1);
    }
}

TEST(AssetSettings, TextThatCannotBeParsedEndsTheSetUp) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // The text stops after the colon, so it is broken JSON and not merely empty. No defaults step
    // in here: the FormatError passes out of Init.
    const std::string text = "{\"usebundleLoader\": ";
    Testing::FileNamed(files, "TarnAssetManagerSetting.json").bytes = Engine::Bytes(text.begin(), text.end());
    package.Pack(std::move(files));
    EXPECT_THROW(AssetManager::Init(), Engine::FormatError);
}

TEST(AssetManager, StripsTheExtensionOnlyWhenTheSettingsSaySo) {
    AssetPackage package;
    package.Write("TarnSetting/TarnAssetManagerSetting.json", R"({"removeFileExtension": true})");
    package.Start();
    // The dot is not looked for in the file name alone: in "Data/r1.2/table" it stands at index 7,
    // inside a folder name, and the first 7 characters "Data/r1" remain. A dot at index 0, as in
    // ".x", is left, so the result does not become empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"UI/Icon/hero.png", "UI/Icon/hero"},
        {"Data/r1.2/table", "Data/r1"},
        {"Data/table", "Data/table"},
        {".x", ".x"},
    };
    for (const auto& [path, stripped] : cases) EXPECT_EQ(AssetManager::TryRemoveFileExtenstion(path), stripped);
}

TEST(AssetManager, RaisesTheLoadEventAsEachLoadSays) {
    AssetPackage package;
    package.Write("TarnSetting/TarnAssetManagerSetting.json", R"({"removeFileExtension": true})");
    package.Start();
    // The cast to a reference throws std::bad_cast if the settings led to another loader, which
    // ends the test here.
    auto& loader = dynamic_cast<AssetBundleLoader&>(*AssetManager::Loader());
    std::vector<std::string> order;
    // Notes whether the path is already in the cache at the moment of the event, which tells an
    // event raised before the load from one raised when the asset is there.
    AssetManager::AddOnLoadEvent([&](const std::string& path) {
        order.push_back(path + (loader.CachedAssets().Contains(path) ? " cached" : ""));
    });
    AssetManager::LoadAsset("UI/Readme.txt")->Retain();
    AssetManager::GetAsset("UI/Readme");
    AssetManager::LoadAssetAsync(
        "Lonely/Note.txt", [&](const std::shared_ptr<IAssetRef>&, const Engine::Value&) { order.push_back("note"); },
        {});
    // The scene call fails and adds nothing to the order checked below, so this failed unload
    // raises no load event.
    EXPECT_THROW(AssetManager::UnloadSceneAsync("Scenes/Harbor.scene", {}, {}), Engine::Error);
    // Before the synchronous load, raw for the legacy load, after the asynchronous request.
    EXPECT_THAT(order, ElementsAre("UI/Readme", "UI/Readme cached", "Lonely/Note"));
    // The fourth entry comes from the load's own callback, which needs frames to run. It is still
    // absent just above, so the event precedes the callback.
    ASSERT_TRUE(Testing::StepUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order.back(), "note");
}

TEST(AssetManager, ASubscriberAddedTwiceIsCalledTwiceAndRemovedOnceAtATime) {
    int calls = 0;
    // Kept in a variable so that the very same handler can be added twice and then handed to
    // RemoveOnLoadEvent.
    const AssetManager::LoadAssetHandler handler = [&calls](const std::string&) { ++calls; };
    AssetPackage package;
    package.Start();
    AssetManager::AddOnLoadEvent(handler);
    AssetManager::AddOnLoadEvent(handler);
    AssetManager::LoadAsset("UI/Readme");
    // One load reaches both entries, giving 2. After one removal the next load adds 1, giving 3,
    // and after the second removal the count stays at 3. Loading the same path again still raises
    // the event.
    EXPECT_EQ(calls, 2);
    AssetManager::RemoveOnLoadEvent(handler);
    AssetManager::LoadAsset("UI/Readme");
    EXPECT_EQ(calls, 3);
    AssetManager::RemoveOnLoadEvent(handler);
    AssetManager::LoadAsset("UI/Readme");
    EXPECT_EQ(calls, 3);
}

TEST(AssetManager, SubscribersMayBeAddedAndRemovedFromAnyThread) {
    AssetPackage package;
    package.Start();
    std::atomic<int> calls = 0;
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    {
        // The threads live in a scope of their own because std::jthread joins in its destructor:
        // past the closing brace no subscriber is being added or removed any more.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    // Each round adds two subscribers and removes one, so one stays. 4 threads
                    // with 100 rounds leave 400, and a single lost addition or removal would
                    // change the number of calls.
                    const AssetManager::LoadAssetHandler handler = [&calls](const std::string&) { ++calls; };
                    AssetManager::AddOnLoadEvent(handler);
                    AssetManager::AddOnLoadEvent([&calls](const std::string&) { ++calls; });
                    AssetManager::RemoveOnLoadEvent(handler);
                }
            });
        }
    }
    AssetManager::LoadAsset("UI/Readme");
    EXPECT_EQ(calls, kThreads * kEach);
}

TEST(AssetManager, LegacyLoadsHoldOneReferenceEachUntilTheObjectIsGivenBack) {
    AssetPackage package;
    package.Start();
    // GetAsset hands out the object itself and not a handle, so the reference it takes can only be
    // given back through UnuseAsset with that object.
    const Engine::Ref<Engine::Object> first = AssetManager::GetAsset("UI/Readme");
    const Engine::Ref<Engine::Object> second = AssetManager::GetAsset("UI/Readme");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    const std::shared_ptr<IAssetRef> handle = AssetManager::LoadAsset("UI/Readme");
    // The 2 comes from the two legacy loads. LoadAsset returns the shared handle without retaining
    // it, so it can be used to read the count.
    EXPECT_EQ(handle->RefCount(), 2);
    AssetManager::UnuseAsset(first);
    EXPECT_EQ(handle->RefCount(), 1);
    AssetManager::UnuseAsset(first);
    EXPECT_EQ(handle->RefCount(), 0);
    const Testing::LogCapture log;
    // A surplus call finds no legacy load to give back: it logs an error and leaves the count at
    // 0, where a plain Release on an asset handle would go to -1.
    AssetManager::UnuseAsset(first);
    EXPECT_THAT(log.Errors(), ElementsAre("UnuseAsset error not found asset"));
    EXPECT_EQ(handle->RefCount(), 0);
}

TEST(AssetManager, ALegacyAsynchronousLoadHandsOverTheObject) {
    AssetPackage package;
    package.Start();
    std::vector<Engine::Ref<Engine::Object>> objects;
    const auto callback = [&](const Engine::Ref<Engine::Object>& object, const Engine::Value& param) {
        objects.push_back(object);
        // The parameter comes back with the type it was passed in: std::get<double> throws if the
        // value holds anything else.
        EXPECT_EQ(std::get<double>(param), 7.0);
    };
    AssetManager::GetAssetAsync("UI/Readme", nullptr, callback, 7.0);
    AssetManager::GetAssetAsyncUrgent("UI/Readme", nullptr, callback, 7.0);
    ASSERT_TRUE(Testing::StepUntil([&] { return objects.size() == 2; }));
    ASSERT_TRUE(objects[0]);
    // The normal and the urgent request are for the same asset, yet each takes a reference of its
    // own, hence 2.
    EXPECT_EQ(AssetManager::LoadAsset("UI/Readme")->RefCount(), 2);
}

TEST(AssetManager, SetCdnUrlJoinsEachBaseWithTheSubpackageTail) {
    struct Case {
        std::string old;
        std::string urls;
        std::vector<std::string> result;
    };
    // The new list is split at semicolons and each piece gets the tail of the old address from
    // "subpackage" on: "a;b" with "x/subpackage/android" gives two addresses. A slash that ends a
    // base is not doubled, and an empty piece yields the bare tail without a leading slash.
    const std::vector<Case> cases = {
        {"x/subpackage/android", "a;b", {"a/subpackage/android", "b/subpackage/android"}},
        {"https://old/subpackage/android", "https://new/", {"https://new/subpackage/android"}},
        {"x/subpackage", "a;;b", {"a/subpackage", "subpackage", "b/subpackage"}},
    };
    for (const Case& c : cases) {
        AssetPackage package(fmt::format(R"("remoteURL": ["{}"])", c.old));
        package.Pack();
        AssetManager::Init();
        AssetManager::SetCdnUrl(c.urls);
        EXPECT_EQ(AssetManager::AssetSetting().bundleLoaderSetting.remoteURL.Items(), c.result) << c.urls;
    }
}

TEST(AssetManager, SetCdnUrlRefusesWhatItCannotJoinAndChangesNothing) {
    // In turn: no new address at all, no old address to take the tail from, an empty old address,
    // and an old address without the subpackage part.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("remoteURL": ["x/subpackage/android"])", ""},
        {R"("remoteURL": [])", "a"},
        {R"("remoteURL": [""])", "a"},
        {R"("remoteURL": ["x/elsewhere"])", "a"},
    };
    for (const auto& [setting, urls] : cases) {
        AssetPackage package(setting);
        package.Pack();
        AssetManager::Init();
        // A copy and not a reference, so that a change made by SetCdnUrl before it throws would
        // show in the comparison.
        const std::vector<std::string> before = AssetManager::AssetSetting().bundleLoaderSetting.remoteURL.Items();
        EXPECT_ANY_THROW(AssetManager::SetCdnUrl(urls)) << setting;
        EXPECT_EQ(AssetManager::AssetSetting().bundleLoaderSetting.remoteURL.Items(), before) << setting;
    }
}

TEST(AssetManager, TheCarrierDataPermissionIsAPreference) {
    AssetPackage package;
    package.Start();
    EXPECT_FALSE(AssetManager::GetCarrierDataNetworkDownloadingAllowed());
    AssetManager::SetCarrierDataNetworkDownloading(true);
    EXPECT_TRUE(AssetManager::GetCarrierDataNetworkDownloadingAllowed());
    // Setting the permission also writes to the live settings, so code that reads them sees the
    // change without another Init.
    EXPECT_TRUE(AssetManager::AssetSetting().bundleLoaderSetting.useCarrierDataNetworkDownloading);
    // Puts the permission back to the value that the test found.
    AssetManager::SetCarrierDataNetworkDownloading(false);
    EXPECT_FALSE(AssetManager::GetCarrierDataNetworkDownloadingAllowed());
    EXPECT_FALSE(AssetManager::IsObservingAsset());
}

TEST(AssetManager, UnloadBundleAndReInitReadsTheMapsAgain) {
    AssetPackage package;
    package.Start();
    const std::shared_ptr<IAssetRef> readme = AssetManager::LoadAsset("UI/Readme");
    readme->Retain();
    AssetManager::UnloadBundleAndReInit();
    // The loader is asked for only after the re-initialisation, so the check concerns the one in
    // use from then on.
    auto& loader = dynamic_cast<AssetBundleLoader&>(*AssetManager::Loader());
    EXPECT_FALSE(loader.CachedAssets().Contains("UI/Readme"));
    EXPECT_TRUE(readme->AssetObject()); // Unloaded without its objects.
    // The test still owns the old handle, so the new one cannot have the same address by chance: a
    // difference means that the asset was loaded anew.
    EXPECT_NE(AssetManager::LoadAsset("UI/Readme"), readme);
}

} // namespace
} // namespace Tarn::Framework::Asset
