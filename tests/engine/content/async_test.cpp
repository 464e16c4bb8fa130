/*
 * Checks loads that a loading thread reads and a later frame takes up. LoadQueue::WaitUntilIdle
 * lets the reading finish, while Testing::StepFrames and StepUntil run the frames in which
 * requests become done and their handlers are called. Asking a request for its result skips that
 * wait and finishes the load on the spot. Where the order of reading matters, a Gate holds the
 * loading thread inside one package entry until the test lets it go on.
 */
#include "content_fixture.h"

#include "engine/content/text_asset.h"

#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A package whose entry "gate" cannot be read until the test opens it: the loading thread waits there, as on a slow
/// disk, so that the jobs queued behind it are chosen by priority once it goes on.
class Gate {
public:
    // Entries other than "gate" are taken as paths of real files, so "package!" plus a path opens
    // that file. The opener holds `this`, and the destructor takes it away again. A promise can be
    // set only once, so "gate" may be opened only once for each Gate.
    explicit Gate(std::string bundle) {
        SetPackageEntryOpener([this, bundle](const std::string&, const std::string& entry) {
            if (entry == "gate") {
                entered_.set_value();
                open_.get_future().wait();
            }
            return FileContent(entry == "gate" ? bundle : entry);
        });
    }
    ~Gate() { SetPackageEntryOpener(nullptr); }

    // A future can be taken from its promise only once, so call this once for each Gate.
    void WaitUntilEntered() { entered_.get_future().wait(); }
    void Open() { open_.set_value(); }

private:
    std::promise<void> entered_;
    std::promise<void> open_;
};

TEST(AsyncLoads, ABundleIsTakenUpByTheFrameAfterItWasRead) {
    const ContentFolder content;
    const Ref<BundleRequest> request = Bundle::OpenAsync(content.BundlePath("ui"));
    // Keeps what IsDone says inside the handler. A single true at the end shows that the handler
    // ran once, and after the request was marked done.
    std::vector<bool> doneInHandler;
    request->Completed() += [&](const Ref<LoadOperation>& done) { doneInHandler.push_back(done->IsDone()); };

    // The bytes have been read by now, but no frame has run, so the bundle must not be visible
    // yet.
    LoadQueue::WaitUntilIdle();
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(Bundle::Find("ui"));
    EXPECT_LT(request->Progress(), 1);

    Testing::StepFrames();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Progress(), 1);
    EXPECT_THAT(doneInHandler, ElementsAre(true));
    ASSERT_TRUE(request->GetBundle());
    EXPECT_EQ(Bundle::Find("ui"), request->GetBundle());
}

TEST(AsyncLoads, AnAssetLoadMakesTheSameObjectsAsALoadAtOnce) {
    const ContentFolder content;
    // Door's paint is an asset of this bundle, so it is opened as well and the reference is
    // compared with its "Red".
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    const Ref<AssetRequest> door = ui->LoadAssetAsync("Door", &TypeOf<SceneObject>());
    const Ref<AssetRequest> missing = ui->LoadAssetAsync("Window");

    ASSERT_TRUE(Testing::StepUntil([&] { return door->IsDone() && missing->IsDone(); }));
    const auto made = door->Asset().As<SceneObject>();
    ASSERT_TRUE(made);
    // The very same object, not an equal copy: both ways of loading share what was made.
    EXPECT_EQ(made, ui->LoadAsset("Door"));
    EXPECT_EQ(made->GetComponent<Tint>()->paint, common->LoadAsset("Red"));
    EXPECT_FALSE(missing->Asset());
}

TEST(AsyncLoads, TheTypeAskedForChoosesAmongAssetsOfOneName) {
    const Testing::TempFolder folder;
    BundleContent content{.name = "twins", .assets = {}};
    content.assets.push_back({"Twin", "Text", "TextAsset", Bytes{'a'}, {}});
    const std::string png = Png(1, 1, 0);
    content.assets.push_back({"Twin", "Texture", "Texture", Bytes(png.begin(), png.end()), {}});
    const Ref<Bundle> twins = Bundle::Open(folder.Write("twins", std::string(AsText(EncodeBundle(content)))));
    // The text comes first in the bundle but the picture is asked for first, so a search by name
    // alone would return the wrong one. Asset() finishes each load without a frame.
    const Ref<AssetRequest> texture = twins->LoadAssetAsync("Twin", &TypeOf<Picture>());
    const Ref<AssetRequest> text = twins->LoadAssetAsync("Twin", &TypeOf<TextAsset>());
    EXPECT_EQ(texture->Asset()->GetType().Name(), "Picture");
    EXPECT_EQ(text->Asset()->GetType().Name(), "TextAsset");
    EXPECT_EQ(twins->LoadAsset("Twin", &TypeOf<Picture>()), texture->Asset());
}

TEST(AsyncLoads, QueuedLoadsAreReadByPriorityAndTakenUpInThatOrder) {
    const ContentFolder content;
    Gate gate(content.BundlePath("scenes"));
    std::vector<std::string> finished;
    const auto record = [&](const Ref<LoadOperation>& operation) {
        const Ref<Bundle> bundle = operation.As<BundleRequest>()->GetBundle();
        finished.push_back(bundle ? bundle->Name() : "none");
    };

    const Ref<BundleRequest> first = Bundle::OpenAsync("package!gate");
    first->Completed() += record;
    // Without this wait the loading thread might not have taken the first job yet, and the later
    // ones could overtake it.
    gate.WaitUntilEntered();
    const Ref<BundleRequest> common = Bundle::OpenAsync("package!" + content.BundlePath("common"));
    const Ref<BundleRequest> ui = Bundle::OpenAsync("package!" + content.BundlePath("ui"));
    const Ref<BundleRequest> late = Bundle::OpenAsync("package!/nowhere", 0, -1);
    for (const auto& request : {common, ui, late}) request->Completed() += record;
    // Raised while already queued: ui was added after common but has to be read before it.
    ui->SetPriority(static_cast<int>(LoadPriority::High));
    EXPECT_EQ(ui->Priority(), 1);

    Testing::StepFrames();
    EXPECT_TRUE(finished.empty());
    // Starts before the gate opens, so that the error about the missing file is caught.
    const Testing::LogCapture log;
    gate.Open();
    LoadQueue::WaitUntilIdle();
    Testing::StepFrames();
    // "scenes" was already being read, ui has priority 1, common keeps the default and the last
    // has -1. The failed load completes too, without a bundle.
    EXPECT_THAT(finished, ElementsAre("scenes", "ui", "common", "none"));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("/nowhere")));
}

TEST(AsyncLoads, AskingForTheResultFinishesTheLoadAtOnce) {
    const ContentFolder content;
    const Ref<BundleRequest> request = Bundle::OpenAsync(content.BundlePath("common"));
    const Ref<Bundle> common = request->GetBundle();
    ASSERT_TRUE(common);
    EXPECT_TRUE(request->IsDone());

    const Ref<AssetRequest> brick = common->LoadAssetAsync("Brick");
    EXPECT_EQ(brick->Asset().As<Picture>()->Width(), 4);
    // Taken up once only: the frame finds nothing left to do.
    bool completedAgain = false;
    // Added after the load was done, so it would be called only if a frame took the load up a
    // second time.
    brick->Completed() += [&](const Ref<LoadOperation>&) { completedAgain = true; };
    Testing::StepFrames(2);
    EXPECT_FALSE(completedAgain);
}

TEST(AsyncLoads, AskingWhileTheLoadingThreadReadsWaitsForIt) {
    const ContentFolder content;
    Gate gate(content.BundlePath("ui"));
    const Ref<BundleRequest> request = Bundle::OpenAsync("package!gate");
    // GetBundle blocks this thread, so another one has to open the gate. The jthread is declared
    // after the gate and is therefore joined before the gate is destroyed.
    std::jthread opener([&] {
        gate.WaitUntilEntered();
        gate.Open();
    });
    ASSERT_TRUE(request->GetBundle());
    EXPECT_EQ(request->GetBundle()->Name(), "ui");
}

TEST(AsyncLoads, LoadsOfABundleThatIsUnloadedMeanwhileEndWithNothing) {
    const ContentFolder content;
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    const Ref<AssetRequest> readme = ui->LoadAssetAsync("Readme");
    // The request is still pending here. It has to end without an asset rather than stay undone
    // for good.
    ui->Unload(true);
    ASSERT_TRUE(Testing::StepUntil([&] { return readme->IsDone(); }));
    EXPECT_FALSE(readme->Asset());
}

TEST(AsyncLoads, ADamagedBundleEndsWithAnErrorAndNoBundle) {
    const ContentFolder content;
    std::string bytes = content.Folder().Read("out/ui");
    bytes.resize(bytes.size() / 2);
    const std::string path = content.Folder().Write("half", bytes);
    // Must exist before the load starts, as the error may be logged at any time after that.
    const Testing::LogCapture log;
    const Ref<BundleRequest> request = Bundle::OpenAsync(path);
    ASSERT_TRUE(Testing::StepUntil([&] { return request->IsDone(); }));
    EXPECT_FALSE(request->GetBundle());
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("is cut short")));
}

} // namespace
} // namespace Engine
