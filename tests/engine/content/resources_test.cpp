/*
 * Exercises the resources folder, a single packed file whose assets are found by their path within
 * it. A ResourcesFolder writes and packs the sources, Resources::Open makes the file current, and
 * the static Load functions then search it. The tests cover lookup by path and type, asynchronous
 * loads that end at a frame, unloading of unused assets, and opening from a damaged file or a zip
 * package.
 */
#include "content_fixture.h"

#include "engine/content/resources.h"
#include "engine/content/text_asset.h"

#include "support/frames.h"
#include "support/log_capture.h"

#include "engine/base/file.h"

#include <gmock/gmock.h>
#include <zip.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

/// A resources folder with a data asset that refers to a texture by its path.
class ResourcesFolder {
public:
    ResourcesFolder() {
        RegisterTypes<Paint, Tint>();
        // References here are paths from the Resources folder itself, without the bundle folder in
        // front that the ContentFolder's references have.
        folder_.Write("Resources/Settings/Global.json", R"({"type": "Paint", "swatch": "@Textures/Brick"})");
        folder_.Write("Resources/Textures/Brick.png", Png(2, 2, 1));
        folder_.Write("Resources/Textures/Stone.png", Png(3, 1, 1));
        folder_.Write("Resources/Text/Hello.txt", "hello");
        Tarn::Pack::WriteResourcesFolder(folder_ / "Resources", path_);
    }

    const std::string& Path() const { return path_; }
    const Testing::TempFolder& Folder() const { return folder_; }

private:
    Testing::TempFolder folder_;
    // This initializer uses folder_, so folder_ must stay declared above it. Both are ready before
    // the constructor's body packs into this path.
    std::string path_ = folder_ / "resources.bundle";
};

TEST(Resources, AssetsAreFoundByTheirPathAndType) {
    const ResourcesFolder resources;
    // Before a folder is opened, Load gives an empty Ref and does not throw.
    EXPECT_FALSE(Resources::Load("Text/Hello"));
    Resources::Open(resources.Path());

    const auto global = Resources::Load<Paint>("Settings/Global");
    ASSERT_TRUE(global);
    EXPECT_EQ(global->swatch, Resources::Load("Textures/Brick"));
    EXPECT_EQ(Resources::Load<TextAsset>("Text/Hello")->Text(), "hello");
    EXPECT_FALSE(Resources::Load<Picture>("Text/Hello"));
    // The path must be complete but without the extension: neither Text/Hello.txt nor the bare
    // Hello finds Text/Hello.
    EXPECT_FALSE(Resources::Load("Text/Hello.txt"));
    EXPECT_FALSE(Resources::Load("Hello"));

    std::vector<std::string> textures;
    // An asset's name here is its whole path, unlike in a bundle, where it is only the file's
    // name. The order of the list is left open.
    for (const Ref<Object>& texture : Resources::LoadAll("Textures")) textures.push_back(texture->Name());
    EXPECT_THAT(textures, UnorderedElementsAre("Textures/Brick", "Textures/Stone"));
    EXPECT_EQ(Resources::LoadAll("", &TypeOf<TextAsset>()).size(), 1U);
}

TEST(Resources, AnAsynchronousLoadEndsAtAFrame) {
    const ResourcesFolder resources;
    Resources::Open(resources.Path());
    const Ref<AssetRequest> request = Resources::LoadAsync("Textures/Stone", &TypeOf<Picture>());
    const Ref<AssetRequest> missing = Resources::LoadAsync("Textures/Glass");
    // Even with the queue's work finished, the request is not done: results are handed over only
    // when a frame is stepped.
    LoadQueue::WaitUntilIdle();
    EXPECT_FALSE(request->IsDone());
    Testing::StepFrames();
    ASSERT_TRUE(request->IsDone() && missing->IsDone());
    EXPECT_EQ(request->Asset(), Resources::Load("Textures/Stone"));
    // A path that does not exist still ends its request, with no asset, so a caller that waits for
    // it is not left waiting.
    EXPECT_FALSE(missing->Asset());
}

TEST(Resources, UnloadingUnusedAssetsKeepsThoseInUse) {
    const ResourcesFolder resources;
    Resources::Open(resources.Path());
    const Ref<Object> global = Resources::Load("Settings/Global");
    // Brick and Stone are remembered only by id, so these lines do not hold them. Brick stays in
    // use through the swatch of global, while Stone has no user.
    const int brick = Resources::Load("Textures/Brick").InstanceId();
    const Ref<Object> hello = Resources::Load("Text/Hello");
    const int stone = Resources::Load("Textures/Stone").InstanceId();

    // The unused assets are gone when this returns, as the new id of Stone shows before any frame
    // is stepped. The operation itself is checked only after a frame.
    const Ref<LoadOperation> unloading = Resources::UnloadUnused();
    EXPECT_EQ(Resources::Load("Textures/Brick").InstanceId(), brick);
    EXPECT_EQ(Resources::Load("Text/Hello"), hello);
    EXPECT_NE(Resources::Load("Textures/Stone").InstanceId(), stone);
    Testing::StepFrames();
    EXPECT_TRUE(unloading->IsDone());
}

TEST(Resources, AFolderThatCannotBeReadLeavesTheOpenOne) {
    const ResourcesFolder resources;
    Resources::Open(resources.Path());
    const std::string damaged = resources.Folder().Write("damaged", "TARNBNDL and nothing else");
    // An unreadable file and an absent one throw different errors. In both cases the folder opened
    // earlier must stay in place, which the last line checks.
    EXPECT_THROW(Resources::Open(damaged), FormatError);
    EXPECT_THROW(Resources::Open(resources.Folder() / "absent"), IoError);
    EXPECT_TRUE(Resources::Load("Text/Hello"));
}

TEST(Resources, TheFolderIsOpenedFromThePackage) {
    const ResourcesFolder resources;
    const std::string package = resources.Folder() / "base.apk";
    const Bytes read = ReadFile(resources.Path());
    // libzip reads this string only in zip_close, so it has to be a local that lives until then.
    const std::string bytes(AsText(read));
    int code = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_file_add(archive, "assets/resources", zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
    zip_close(archive);
    // A missing entry throws here, whereas Bundle::Open logs an error and gives an empty Ref.
    EXPECT_THROW(Resources::Open(package + "!assets/other"), IoError);
    Resources::Open(package + "!assets/resources");
    EXPECT_TRUE(Resources::Load("Text/Hello"));
}

} // namespace
} // namespace Engine
