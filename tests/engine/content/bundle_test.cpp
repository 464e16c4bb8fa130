/*
 * Opens packed bundles and checks what comes out of them: the assets, their identity, their
 * lifetime and the errors that are logged. The tests read bundles that a ContentFolder packs into
 * a temporary folder, while the last two encode damaged or circular content by hand. A bundle
 * stays loaded under its name until it is unloaded, even when no Ref to it is kept, so a test that
 * opens the same content twice must call Unload in between. Instance ids tell whether an asset was
 * kept or made again, and a LogCapture must exist before the call whose messages it is to collect.
 */
#include "content_fixture.h"

#include "engine/content/text_asset.h"

#include "engine/scene/template.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>
#include <zip.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Bundle, EveryKindOfAssetComesBackAsItWasPacked) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    ASSERT_TRUE(common && ui);
    EXPECT_EQ(ui->Name(), "ui");
    // The atlas's source picture, ui/pictures/icons.png, is not listed, because packing takes it
    // into Icons. ElementsAre also checks the order.
    EXPECT_THAT(ui->AssetNames(), ElementsAre("Door", "Icons", "Readme"));

    // The fixture wrote Brick with Png(4, 2, 7), four bytes to a pixel and row after row. Pixel
    // (3, 1) therefore starts at byte (1 * 4 + 3) * 4 = 28 and ends before byte 32.
    const auto brick = common->LoadAsset<Picture>("Brick");
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->Width(), 4);
    EXPECT_EQ(brick->Height(), 2);
    // The pixel at (3, 1) is (3, 1, 7, 255).
    EXPECT_THAT(std::vector(brick->Pixels().begin() + 28, brick->Pixels().begin() + 32), ElementsAre(3, 1, 7, 255));

    const auto red = common->LoadAsset<Paint>("Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Name(), "Red");
    EXPECT_EQ(red->color.g, 0);
    // This compares the objects, not their contents: the reference inside Red must lead to the
    // very Brick that was loaded above, not to a second copy.
    EXPECT_EQ(red->swatch, brick);

    EXPECT_EQ(ui->LoadAsset<TextAsset>("Readme")->Text(), "Knock first.\n");

    // Door refers to Red in the other bundle, so common has to be open by the time Door is made.
    const auto door = ui->LoadAsset<SceneObject>("Door");
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->IsTemplate());
    EXPECT_EQ(door->GetComponent<Tint>()->paint, red);
    EXPECT_TRUE(door->FindChild("Handle"));

    const auto icons = ui->LoadAsset<SpriteAtlas>("Icons");
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->FrameCount(), 2);
    // The width is that of the whole picture with both 8-pixel sprites side by side, not that of
    // one frame.
    EXPECT_EQ(icons->GetTexture()->Width(), 16);
}

TEST(Bundle, AnAssetIsMadeOnceAndFoundOnlyAsItsOwnType) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const Ref<Object> red = common->LoadAsset("Red");
    EXPECT_EQ(common->LoadAsset("Red"), red);
    // A base type finds the asset too, since Paint derives from DataAsset. An unrelated type gives
    // an empty Ref, just as an unknown name does.
    EXPECT_EQ(common->LoadAsset("Red", &TypeOf<DataAsset>()), red);
    EXPECT_FALSE(common->LoadAsset("Red", &TypeOf<Picture>()));
    EXPECT_FALSE(common->LoadAsset("Blue"));

    const std::vector<Ref<Object>> all = common->LoadAll();
    ASSERT_EQ(all.size(), 2U);
    // LoadAll hands out the Red that was already made. Red comes before Brick here, so the list is
    // not sorted by asset name.
    EXPECT_EQ(all[0], red);
    const std::vector<Ref<Object>> textures = common->LoadAll(&TypeOf<Picture>());
    ASSERT_EQ(textures.size(), 1U);
    EXPECT_EQ(textures[0]->Name(), "Brick");
}

// Only ui is open at first. The door must still be made, with its one unresolved reference left
// empty and a warning that names both the asset and its bundle.
TEST(Bundle, AReferenceIntoABundleThatIsNotLoadedComesOutAsNothing) {
    const ContentFolder content;
    const Testing::LogCapture log;
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    const auto door = ui->LoadAsset<SceneObject>("Door");
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->GetComponent<Tint>()->paint);
    EXPECT_THAT(log.Warnings(), ElementsAre(HasSubstr("Red of the bundle common, which is not loaded")));

    // Once the other bundle is there, a newly made asset finds it.
    Bundle::Open(content.BundlePath("common"));
    // The door that was already made would keep its empty paint. Unloading with its objects
    // removes it and also frees the name ui, without which the next Open would be refused.
    ui->Unload(true);
    const Ref<Bundle> again = Bundle::Open(content.BundlePath("ui"));
    EXPECT_TRUE(again->LoadAsset<SceneObject>("Door")->GetComponent<Tint>()->paint);
}

TEST(Bundle, OneNameIsLoadedOnceAndFreedByUnloading) {
    const ContentFolder content;
    const Testing::LogCapture log;
    const Ref<Bundle> first = Bundle::Open(content.BundlePath("common"));
    // A second Open of a loaded name gives an empty Ref and logs an error; it does not return the
    // bundle that is already there.
    EXPECT_FALSE(Bundle::Open(content.BundlePath("common")));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("a bundle of that name is loaded")));
    EXPECT_EQ(Bundle::Find("common"), first);

    first->Unload(false);
    // The Ref is const and was never reset. It turns false because the bundle it refers to has
    // been destroyed.
    EXPECT_FALSE(first);
    EXPECT_FALSE(Bundle::Find("common"));
    EXPECT_TRUE(Bundle::Open(content.BundlePath("common")));
}

TEST(Bundle, UnloadingWithItsObjectsDestroysEveryOneOfThem) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    const std::vector<Ref<Object>> objects = ui->LoadAll();
    ASSERT_EQ(objects.size(), 3U);
    // The handle's transform is no asset of its own and so is not in the list above. It shows that
    // the whole tree under Door is destroyed, not just its root.
    const Ref<Transform> handle = ui->LoadAsset<SceneObject>("Door")->FindChild("Handle")->GetTransform();
    const Ref<Object> red = common->LoadAsset("Red");

    ui->Unload(true);
    // A Ref still knows its instance id after its object is gone, which lets a failure name the
    // object.
    for (const Ref<Object>& object : objects) EXPECT_FALSE(object) << object.InstanceId();
    EXPECT_FALSE(handle);
    // Red belongs to common, so it outlives the door that referred to it.
    EXPECT_TRUE(red);
}

TEST(Bundle, ObjectsLeftBehindByUnloadingStayWhileUsedAndGoWhenUnused) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    Ref<SceneObject> door = ui->LoadAsset<SceneObject>("Door");
    const Ref<TextAsset> readme = ui->LoadAsset<TextAsset>("Readme");
    // The door's own parts refer to each other, so only destroying it frees it.
    const Ref<Transform> handle = door->FindChild("Handle")->GetTransform();

    // With false the bundle goes but the objects made from it stay, as the Refs held here show.
    ui->Unload(false);
    EXPECT_TRUE(door && readme && handle);
    Bundle::UnloadUnused();
    EXPECT_TRUE(door && readme && handle);

    // This drops the last outside use of the door. The Ref to the handle's transform is still
    // held, yet it does not keep the tree alive: the door is destroyed with its children, and that
    // Ref turns false.
    door = nullptr;
    Bundle::UnloadUnused();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(readme);
    EXPECT_EQ(readme->Text(), "Knock first.\n");
}

TEST(Bundle, UnusedAssetsOfLoadedBundlesAreMadeAgainWhenAskedFor) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    // Only the ids are kept. Holding a Ref would count as a use and keep the asset from being
    // unloaded.
    const int readme = ui->LoadAsset("Readme").InstanceId();
    const int brick = common->LoadAsset("Brick").InstanceId();
    const Ref<Object> red = common->LoadAsset("Red");

    Bundle::UnloadUnused();
    // A different id means that the first Readme was freed and a new one was made from the bundle,
    // which is still open.
    EXPECT_NE(ui->LoadAsset("Readme").InstanceId(), readme);
    // Red's swatch keeps the brick in use.
    EXPECT_EQ(common->LoadAsset("Brick").InstanceId(), brick);
    EXPECT_TRUE(red);
}

TEST(Bundle, WhatOnlyAnUnusedAssetHeldGoesOnceThatOneIsFreed) {
    const ContentFolder content;
    const Ref<Bundle> common = Bundle::Open(content.BundlePath("common"));
    const int brick = common->LoadAsset("Brick").InstanceId();
    const int red = common->LoadAsset("Red").InstanceId();

    // Nothing here holds Red or Brick, but Red's swatch still uses Brick during this call. Brick
    // can only go after Red does, so frames have to pass before the ids are compared.
    Bundle::UnloadUnused();
    Testing::StepFrames(2);
    EXPECT_NE(common->LoadAsset("Red").InstanceId(), red);
    // Red's swatch held the brick until Red was freed, at the end of a frame.
    EXPECT_NE(common->LoadAsset("Brick").InstanceId(), brick);
}

TEST(Bundle, ABundleIsReadAtItsOffsetInALargerFile) {
    const ContentFolder content;
    const std::string bundle = content.Folder().Read("out/common");
    // Padding on both sides shows that the reader neither starts at the beginning of the file nor
    // relies on the bundle ending where the file ends.
    const std::string padding(1000, 'x');
    const std::string path = content.Folder().Write("package.data", padding + bundle + padding);
    // The offset is 1000, the exact length of the padding in front. std::ssize gives it as a
    // signed number.
    const Ref<Bundle> common = Bundle::Open(path, std::ssize(padding));
    ASSERT_TRUE(common);
    EXPECT_EQ(common->LoadAsset<Picture>("Brick")->Width(), 4);
}

/// A real package: bundles as zip entries, stored or deflated, and one inside a stored entry at an offset.
std::string WritePackage(const ContentFolder& content) {
    const std::string path = content.Folder() / "base.apk";
    const std::string ui = content.Folder().Read("out/ui");
    const std::string common = content.Folder().Read("out/common");
    // The 100 bytes in front of the bundle must match the offset 100 that the tests pass when they
    // open assets/packed.
    const std::string packed = std::string(100, 'x') + common;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    const auto add = [&](const char* name, const std::string& bytes, bool stored) {
        // The last argument, 0, leaves the buffer with the caller, and libzip reads it only in
        // zip_close. The strings must therefore live until then, which is why they are locals of
        // the function and not temporaries.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    };
    add("assets/Bundles/ui", ui, true);
    add("assets/Bundles/deflated", ui, false);
    add("assets/packed", packed, true);
    // The archive is written to disk here; until then the entries are only queued.
    zip_close(archive);
    return path;
}

TEST(Bundle, APackageEntryIsReadFromTheZipArchive) {
    const ContentFolder content;
    const std::string package = WritePackage(content);
    // Both entries hold the same bundle, whose name is ui whatever the entry is called. Each must
    // be unloaded before the next one is opened, or the name would still be taken.
    for (const std::string entry : {"assets/Bundles/ui", "assets/Bundles/deflated"}) {
        const Ref<Bundle> ui = Bundle::Open(package + "!" + entry, 0);
        ASSERT_TRUE(ui) << entry;
        EXPECT_EQ(ui->LoadAsset<TextAsset>("Readme")->Text(), "Knock first.\n") << entry;
        ui->Unload(true);
    }
    // The part before the exclamation mark is the package file and the part after it is the entry.
    // The offset counts from the start of the entry, not of the package.
    const Ref<Bundle> common = Bundle::Open(package + "!assets/packed", 100);
    ASSERT_TRUE(common);
    EXPECT_EQ(common->LoadAsset<Picture>("Brick")->Width(), 4);
}

TEST(Bundle, APackageEntryIsOpenedAsynchronously) {
    const ContentFolder content;
    const std::string package = WritePackage(content);
    const Ref<BundleRequest> request = Bundle::OpenAsync(package + "!assets/packed", 100);
    // No frame is stepped and no queue is awaited, so the request has to give its bundle as soon
    // as it is asked.
    ASSERT_TRUE(request->GetBundle());
    // The name comes from the bundle's own content, not from the entry, which is called packed.
    EXPECT_EQ(request->GetBundle()->Name(), "common");
}

TEST(Bundle, AMissingPackageOrEntryIsAnError) {
    const ContentFolder content;
    const std::string package = WritePackage(content);
    const Testing::LogCapture log;
    EXPECT_FALSE(Bundle::Open(package + "!assets/Bundles/nowhere"));
    // A folder prefix that other entries share is not an entry itself, so it fails like an unknown
    // name.
    EXPECT_FALSE(Bundle::Open(package + "!assets/Bundles/"));
    EXPECT_FALSE(Bundle::Open(content.Folder() / "absent.apk!assets/Bundles/ui"));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("has no entry assets/Bundles/nowhere"),
                                          HasSubstr("has no entry assets/Bundles/"), HasSubstr("absent.apk")));
}

TEST(Bundle, AnotherPackageReaderCanStandInForTheZipReader) {
    const ContentFolder content;
    std::vector<std::pair<std::string, std::string>> asked;
    // The opener is shared by every later Open, and this one captures locals by reference, so it
    // must be taken out before the test ends.
    SetPackageEntryOpener([&](const std::string& package, const std::string& entry) {
        asked.emplace_back(package, entry);
        // The text after the last slash picks the file: assets/Bundles/ui becomes ui, which is
        // then read from the packed folder.
        return FileContent(content.BundlePath(entry.substr(entry.rfind('/') + 1)));
    });
    const Ref<Bundle> ui = Bundle::Open("/data/app/base.apk!assets/Bundles/ui", 0);
    // This comes before the assertion because a failing ASSERT_TRUE returns at once and would
    // leave an opener with dangling references behind.
    SetPackageEntryOpener(nullptr);
    ASSERT_TRUE(ui);
    EXPECT_THAT(asked, ElementsAre(std::pair<std::string, std::string>("/data/app/base.apk", "assets/Bundles/ui")));
}

TEST(Bundle, ADamagedAssetIsAnErrorOfThatAssetAlone) {
    const Testing::TempFolder folder;
    BundleContent content{.name = "broken", .assets = {}};
    // Three bytes cannot be decoded as a picture, and the lone brace below is unfinished JSON.
    // Both are well-formed entries of the bundle, so only making the asset can fail.
    content.assets.push_back({"Bad", "Texture", "Texture", Bytes{1, 2, 3}, {}});
    content.assets.push_back({"Worse", "Data", "Paint", Bytes{'{'}, {}});
    content.assets.push_back({"Good", "Text", "TextAsset", Bytes{'o', 'k'}, {}});
    const std::string bytes(AsText(EncodeBundle(content)));
    // The log is captured before Open, so the two errors expected at the end also show that
    // opening the bundle reported none.
    const Testing::LogCapture log;
    const Ref<Bundle> bundle = Bundle::Open(folder.Write("broken", bytes));
    EXPECT_FALSE(bundle->LoadAsset("Bad"));
    EXPECT_FALSE(bundle->LoadAsset("Worse"));
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Good")->Text(), "ok");
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("no picture that can be read"), HasSubstr("Worse")));
}

TEST(Bundle, AssetsThatReferToEachOtherInACircleAreAnErrorNotAHang) {
    const Testing::TempFolder folder;
    BundleContent content{.name = "circle", .assets = {}};
    const auto add = [&](std::string name, std::string_view other) {
        // Doubled braces are fmt's escape for single ones. For the other name B this gives
        // {"children": [{"template": "@B"}]}.
        const std::string json = fmt::format(R"({{"children": [{{"template": "@{}"}}]}})", other);
        content.assets.push_back({std::move(name), "Template", "SceneObject", Bytes(json.begin(), json.end()), {}});
    };
    add("A", "B");
    add("B", "A");
    const Ref<Bundle> bundle = Bundle::Open(folder.Write("circle", std::string(AsText(EncodeBundle(content)))));
    const Testing::LogCapture log;
    // Making A needs B, which needs A again while A is still being made. The load must notice this
    // and give up instead of recursing without end.
    EXPECT_FALSE(bundle->LoadAsset("A"));
    EXPECT_THAT(log.Errors(), testing::Contains(HasSubstr("refers to itself")));
    // B is asked for after A has failed, so the failed load must not leave a half-made B to be
    // found.
    EXPECT_FALSE(bundle->LoadAsset("B"));
}

} // namespace
} // namespace Engine
