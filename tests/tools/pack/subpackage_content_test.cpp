/*
 * Packs a small content folder into a zip and checks where its bundles end up. Bundles that
 * Bundles/subpackage.json names go to chunk files in a folder beside the package, and the package
 * itself keeps a table that describes them. Without that list no chunk folder appears, and a list
 * that cannot be met makes PackFolder throw and leaves no package.
 */
#include "tools/pack/subpackage_content.h"
#include "asset/subpackage_bundle_info.h"
#include "core/filesystem/inner_package.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/scene/application.h"
#include "tools/pack/pack.h"

#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Pack {
namespace {

using testing::ElementsAre;
namespace InnerPackage = Core::FileSystem::InnerPackage;
namespace Asset = Framework::Asset;

class SubpackageContentTest : public testing::Test {
protected:
    SubpackageContentTest() {
        content_.Write("TarnSetting/TarnAssetManagerSetting.json",
                       R"({"bundleLoaderSetting": {"useSubPackage": true}})");
        content_.Write("Bundles/level_1/Levels/One.txt", "the first level");
        content_.Write("Bundles/level_2/Levels/Two.txt", "the second level");
        content_.Write("Bundles/ui/UI/Welcome.txt", "welcome");
    }

    Testing::TempFolder content_;
    Testing::TempFolder output_;
    // Built from output_, so it has to be declared after it: members are initialised in
    // declaration order.
    std::string package_ = output_ / "game.zip";
};

TEST_F(SubpackageContentTest, ItsBundlesLeaveThePackageForChunksBesideIt) {
    // The bundles are listed against their name order, so the later check of BundleSequence can
    // tell the list's order from a sorted one.
    content_.Write("Bundles/subpackage.json", R"({"chunks": [
        {"file": "levels.bundleChunk", "compression": "Lzma", "bundles": ["level_2", "level_1"]}]})");
    PackFolder(content_.Path(), package_);

    EXPECT_EQ(SubpackageFolder(package_), output_ / "game.subpackage");
    EXPECT_TRUE(std::filesystem::is_regular_file(output_ / "game.subpackage/levels.bundleChunk"));

    std::vector<PackageFile> files = ReadContentFolder(content_.Path());
    const auto bundleFile = [&](const std::string& name) {
        for (const PackageFile& file : files) {
            // The slash ties the match to a whole file name, so that a name such as "big_level_1"
            // would not count.
            if (file.virtualPath.ends_with("/" + name)) return file.virtualPath;
        }
        return std::string();
    };
    const std::string level1 = bundleFile("level_1");
    const std::string ui = bundleFile("ui");
    // An empty path would let the ExistsFile check below succeed without testing anything.
    ASSERT_FALSE(level1.empty());

    Engine::Application::Current().packagePath = package_;
    InnerPackage::Init();
    EXPECT_FALSE(InnerPackage::ExistsFile(level1));
    EXPECT_TRUE(InnerPackage::ExistsFile(ui));
    const std::optional<Engine::Bytes> table = InnerPackage::ReadAllBytes(std::string(kSubpackageTablePath));
    ASSERT_TRUE(table);
    const Asset::SubpackageInfo info = Asset::SubpackageInfo::Read(*table, "table");
    EXPECT_THAT(info.BundleSequence, ElementsAre("level_2", "level_1"));
    ASSERT_TRUE(info.ChunkInfoDic.contains("levels.bundleChunk"));
    EXPECT_EQ(info.ChunkInfoDic.at("levels.bundleChunk").CompressMethod(), Asset::BundleCompressMethod::Lzma);
}

TEST_F(SubpackageContentTest, AContentFolderWithoutOneMakesNoChunks) {
    PackFolder(content_.Path(), package_);
    EXPECT_FALSE(std::filesystem::exists(SubpackageFolder(package_)));
}

TEST_F(SubpackageContentTest, AChunkListThatCannotBeIsRefusedAndWritesNothing) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A bundle named twice is reported like an unknown one. The last case has an empty message,
    // which matches whatever text is thrown, so only the exception type counts there.
    const Case cases[] = {
        {R"({"chunks": [{"file": "a.bundleChunk", "bundles": ["missing"]}]})", "does not hold"},
        {R"({"chunks": [{"file": "a.bundleChunk", "bundles": ["ui", "ui"]}]})", "does not hold"},
        {R"({"chunks": [{"file": "a.bundleChunk", "compression": "Zip", "bundles": ["ui"]}]})", "\"Lzma\" expected"},
        {R"({"chunks": [{"file": "a.chunk", "bundles": ["ui"]}]})", ".bundleChunk"},
        {R"({"chunks": {}})", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.json);
        content_.Write("Bundles/subpackage.json", test.json);
        try {
            PackFolder(content_.Path(), package_);
            ADD_FAILURE() << "packed";
        } catch (const Engine::Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(test.message));
        }
        // Checked after each case, as package_ is shared by the loop: a file left by one case
        // would also spoil the next.
        EXPECT_FALSE(std::filesystem::exists(package_));
    }
}

} // namespace
} // namespace Tarn::Pack
