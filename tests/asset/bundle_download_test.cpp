/*
 * Checks what a bundle loader does when a bundle is in neither package and has to be downloaded.
 * The Downloading world takes bundles out of the package but keeps their bytes, and gives its
 * loader a HeldDownloads service that only notes the requests. A test then answers a request
 * itself, with the bytes through Deliver or with an error code through Answer, and steps frames
 * until the load calls back. Between request and answer it can see what waits and what does not.
 */
#include "asset_fixture.h"

#include "asset/asset_bundle_loader.h"
#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"

#include "engine/base/file.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using Testing::Calls;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Stands in for the sub-package download service: it keeps each request until the test answers it.
class HeldDownloads final : public IBundleDownloadService {
public:
    // Nothing is answered from inside the call, so a load stays pending for as long as the test
    // wants.
    void AddUrgentBundleDownloadTask(const std::string& bundleName, FinishCallback finish) override {
        asked.emplace_back(bundleName, std::move(finish));
    }
    std::string BundleMd5(const std::string& bundleName) override { return "md5-" + bundleName; }
    void DownloadSubpackage(std::int32_t, DownloadProgressCallback, double, bool) override {}
    bool IsSubpackageReady() override { return false; }
    void Pause() override {}

    /// Puts the bundle at its outer path, as a finished download does, and calls back.
    void Deliver(const std::string& name, const Engine::Bytes& bytes) {
        // The file must be in place before Answer runs, because the loader takes the success code
        // as leave to open the bundle at its outer path. The folders are made first, since a
        // bundle name may contain some.
        const std::string path = AssetBundleUtils::GetAssetBundleOuterPackagePath(name);
        Engine::CreateFolders(std::filesystem::path(path).parent_path().string());
        Engine::WriteFileAtomically(path, bytes);
        Answer(name, 0);
    }
    void Answer(const std::string& name, std::int32_t error) {
        // Calls back for the requests with this name and keeps them in the list, so answering one
        // name twice would call its callbacks twice. An error of 0 means success.
        for (auto& [bundle, finish] : asked) {
            if (bundle == name) finish(bundle, error);
        }
    }

    std::vector<std::pair<std::string, FinishCallback>> asked;
};

/// A package without some bundles, and a bundle loader of its own with a download service.
struct Downloading {
    explicit Downloading(const std::vector<std::string>& missing) {
        std::vector<Pack::PackageFile> files = package.Files();
        for (const std::string& name : missing) {
            // The bytes are copied before the file is removed from the list; Deliver later needs
            // them to play the finished download.
            held[name] = Testing::FileNamed(files, name).bytes;
            Testing::RemoveFile(files, name);
        }
        package.Pack(std::move(files));
        AssetManager::Init();
        // A loader separate from the one AssetManager made, because only this one is given the
        // download service. Init has to come first, as it reads the settings used here.
        loader.emplace(AssetManager::AssetSetting().bundleLoaderSetting, downloads);
    }

    AssetPackage package;
    std::map<std::string, Engine::Bytes> held;
    std::shared_ptr<HeldDownloads> downloads = std::make_shared<HeldDownloads>();
    // Optional because it can only be made once the package is packed and Init has run. As the
    // last member it is destroyed before the service and the package.
    std::optional<AssetBundleLoader> loader;
};

TEST(BundleDownloads, ABundleInNeitherPackageIsHeldUntilTheDownloadCallsBack) {
    Downloading world({"lonely"});
    Calls calls;
    world.loader->LoadAssetAsync("Lonely/Note", nullptr, calls.Callback("note"), {});
    // The request reaches the service within the load call, before a frame is stepped.
    ASSERT_EQ(world.downloads->asked.size(), 1U);
    EXPECT_EQ(world.downloads->asked[0].first, "lonely");
    // Three frames without an answer show that the load neither fails nor gives up by itself.
    Testing::StepFrames(3);
    EXPECT_THAT(calls.list, IsEmpty());

    world.downloads->Deliver("lonely", world.held["lonely"]);
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    EXPECT_EQ(calls.list[0].text, "alone");
}

TEST(BundleDownloads, AFailedDownloadEndsTheLoadsWithoutAsset) {
    Downloading world({"lonely"});
    Calls calls;
    world.loader->LoadAssetAsync("Lonely/Note", nullptr, calls.Callback("note"), {});
    const Testing::LogCapture log;
    // Answered without delivering a file. The callback must still come, with no asset, or the
    // caller would wait for ever; the log names the bundle, its MD5 from the service and the error
    // code.
    world.downloads->Answer("lonely", 5);
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    EXPECT_EQ(calls.list[0].text, "<none>");
    EXPECT_THAT(log.Errors(), Contains("lonely(md5-lonely) download failed. [HttpError] 5"));
}

TEST(BundleDownloads, ASynchronousLoadDoesNotWaitForADownloadAndLosesNoCallback) {
    Downloading world({"lonely"});
    Calls calls;
    world.loader->LoadAssetAsync("Lonely/Note", nullptr, calls.Callback("pending"), {});
    const Testing::LogCapture log;
    // A synchronous load cannot wait for the answer, so it returns nothing and logs why. The
    // request made before it must survive this untouched.
    EXPECT_FALSE(world.loader->LoadAsset("Lonely/Note", nullptr));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("waits for a download")));
    EXPECT_THAT(calls.list, IsEmpty());

    // The pending request goes on, now taken at once when its bundle comes.
    world.downloads->Deliver("lonely", world.held["lonely"]);
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    EXPECT_THAT(calls.Tags(), ElementsAre("pending"));
    EXPECT_EQ(calls.list[0].text, "alone");
}

TEST(BundleDownloads, ALoadWhoseDependencyIsDownloadingDoesNotWaitEither) {
    // Only the dependency is absent here, yet it holds up the asset just as an absent bundle of
    // its own would.
    Downloading world({"base"});
    Calls calls;
    world.loader->LoadAssetAsync("Paint/Red", nullptr, calls.Callback("red", true), {});
    const Testing::LogCapture log;
    EXPECT_FALSE(world.loader->LoadAsset("Paint/Red", nullptr));
    // Loading a bundle directly throws, where loading an asset returns an empty handle.
    EXPECT_THROW(world.loader->LoadBundle("common"), Engine::Error);
    EXPECT_THAT(log.Errors(), Contains(HasSubstr("waits for a download")));
    Testing::StepFrames(3);
    EXPECT_THAT(calls.list, IsEmpty());

    // Delivering the dependency is enough to let the pending asynchronous load finish; the asset
    // is not requested again.
    world.downloads->Deliver("base", world.held["base"]);
    ASSERT_TRUE(Testing::StepUntil([&] { return !calls.list.empty(); }));
    EXPECT_EQ(calls.list[0].text, "<object>");
}

} // namespace
} // namespace Tarn::Framework::Asset
