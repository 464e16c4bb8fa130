/*
 * Checks, against small packages built for the purpose, how names turn into hashes, bundle paths,
 * asset bundles and dependency lists, and how the MD5 tables of the installed package and the data
 * folder are compared. AssetBundleUtils is called without an object, so its state belongs to the
 * process and not to one test. Tests that look up assets or dependencies therefore run `Start`, or
 * `Pack` and then `AssetManager::Init`, first. Tests that need a damaged or altered package take
 * the list from `Files`, edit it and hand it to `Pack`.
 */
#include "asset_fixture.h"

#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"

#include "core/filesystem/outer_package.h"
#include "engine/base/file.h"
#include "engine/base/nrbf.h"
#include "support/log_capture.h"
#include "tools/pack/asset_layout.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using testing::ElementsAre;
using testing::HasSubstr;

// The hash starts at 0 and takes h = h * 131 + unit for each code unit: "ab" gives 97 * 131 + 98 =
// 12805, and "abc" gives 12805 * 131 + 99 = 1677554.
TEST(PathHash, RunsOverUtf16CodeUnitsAndClearsTheTopBit) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {"", 0},
        {"a", 97},
        {"ab", 12805},
        {"abc", 1677554},
        // One code unit above 0x7F: the UTF-8 bytes would give another hash.
        {"\xC3\xA9", 0xE9},
        // 131^5 * 'z' overflows 32 bits and sets the top bit, which is cleared.
        {"zzzzzz",
         static_cast<std::uint32_t>(
             ((((((122U * 131U + 122U) * 131U + 122U) * 131U + 122U) * 131U + 122U) * 131U + 122U)) & 0x7FFFFFFFU)},
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(AssetBundleUtils::GetHashCode(text), hash) << text;
}

// The scatter folder is the name's hash modulo 200, written with three digits: "a" hashes to 97
// and lies in 097, "Android" hashes to 1592855347 and lies in 147. An empty name gets no scatter
// folder, although its hash of 0 would give 000.
TEST(BundlePaths, FollowTheScatterRule) {
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("a"), "Bundles/Android/097/a");
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath(""), "Bundles/Android/");
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("assetMapName.fb"), "Bundles/Android/119/assetMapName.fb");
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("bundle2Atlas.fb"), "Bundles/Android/063/bundle2Atlas.fb");
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("Android"), "Bundles/Android/147/Android");
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("Android.manifest"), "Bundles/Android/182/Android.manifest");
}

// The packer's paths are compared with the ones the runtime computes, so a change to the scatter
// rule on one side alone fails here.
TEST(BundleLayout, ThePackerWritesEveryFileInItsScatterFolder) {
    AssetPackage package;
    std::vector<std::string> paths;
    for (const Pack::PackageFile& file : package.Files()) paths.push_back(file.virtualPath);
    for (const std::string name :
         {"ui", "common", "Android", "Android.manifest", "assetMapName.fb", "bundle2Atlas.fb", "spriteatlasmap"}) {
        EXPECT_THAT(paths, testing::Contains(AssetBundleUtils::GetRelativeBundlePath(name))) << name;
    }
    EXPECT_THAT(paths, testing::Contains("TarnSetting/AllBundleMD5Info"));
    EXPECT_THAT(paths, testing::Contains("TarnSetting/TarnAssetManagerSetting.json"));
    // The bundles' sources are not shipped as they stand.
    EXPECT_THAT(paths, testing::Each(testing::Not(testing::StartsWith("Bundles/ui"))));
    // The atlas map is written as JSON in the content folder but ships only in its converted form,
    // bundle2Atlas.fb.
    EXPECT_THAT(paths, testing::Not(testing::Contains("Bundles/bundle2Atlas.json")));
}

TEST(BundleLayout, AContentFolderThatCannotBeLaidOutIsAnError) {
    // The third case clashes with common's Paint/Red.json: asset paths carry no extension, so .txt
    // and .json do not tell the two apart. The last case overwrites the fixture's own atlas map.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Bundles/stray.txt", "x"},                              // a file beside the bundle folders
        {"Bundles/Android/A/x.txt", "x"},                        // a name the packer keeps
        {"Bundles/other/Paint/Red.txt", "x"},                    // a path that two bundles hold
        {"Bundles/bundle2Atlas.json", R"({"ui": ["nowhere"]})"}, // an atlas bundle that does not exist
    };
    for (const auto& [path, content] : cases) {
        // A new package for each case keeps one bad file from causing the error expected of the
        // next.
        AssetPackage package;
        package.Write(path, content);
        EXPECT_THROW(package.Files(), Engine::Error) << path;
    }
}

// The check covers a leading slash, a climb hidden behind a valid first segment, and a backslash
// used as a separator.
TEST(BundlePaths, ANameThatLeadsOutOfTheBundleFolderIsAnError) {
    for (const std::string name : {"/etc/passwd", "../secret", "ui/../../x", "..\\x"}) {
        EXPECT_THROW(AssetBundleUtils::GetRelativeBundlePath(name), Engine::ArgumentError) << name;
        std::string path;
        // Such a name throws here too; a false result is kept for well-formed names that no
        // package holds.
        EXPECT_THROW(AssetBundleUtils::TryGetAssetBundlePath(name, path), Engine::ArgumentError) << name;
    }
}

TEST(BundlePaths, WithoutScatterBundlesLieInOneFolder) {
    AssetPackage package(R"("useBundleScatter": false)");
    const std::vector<Pack::PackageFile> files = package.Files();
    // The packer takes the scatter setting from the same settings file as the runtime, so the
    // layout is already flat before `Start`.
    EXPECT_TRUE(
        std::any_of(files.begin(), files.end(), [](const auto& f) { return f.virtualPath == "Bundles/Android/ui"; }));
    package.Start();
    // This is the call that gives "Bundles/Android/097/a" under the default settings. `Start` has
    // to come first, since it puts this package's settings into effect.
    EXPECT_EQ(AssetBundleUtils::GetRelativeBundlePath("a"), "Bundles/Android/a");
    std::string path;
    EXPECT_TRUE(AssetBundleUtils::TryGetAssetBundlePath("ui", path));
    EXPECT_EQ(path, package.PackagePath() + "!assets/Bundles/Android/ui");
    // A miss still fills in `path`, with the place in the data folder where the bundle would lie.
    EXPECT_FALSE(AssetBundleUtils::TryGetAssetBundlePath("nowhere", path));
    EXPECT_EQ(path, Core::FileSystem::OuterPackage::GetRealPath("Bundles/Android/nowhere"));
}

// The asset name is the last segment of the path, and a backslash counts as a slash.
TEST(AssetMap, FindsTheBundleAndTheAssetName) {
    AssetPackage package;
    package.Start();
    struct Case {
        std::string path;
        bool found;
        std::string bundle;
        std::string asset;
    };
    const std::vector<Case> cases = {
        {"Paint/Red", true, "common", "Red"},
        {"Paint\\Red", true, "common", "Red"},
        {"UI/Atlas/Icons", true, "atlas", "Icons"},
        {"Scenes/Battle", true, "scenes", "Battle"},
        {"UI/SpriteAtlasMap", true, "spriteatlasmap", "SpriteAtlasMap"},
        {"UI/Atlas/icons", false, "", ""}, // An atlas's picture is no asset of its own.
        {"Paint/Blue", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Both strings start out non-empty, so the cases that are not found also prove that a
        // failed lookup clears them.
        std::string bundle = "x";
        std::string asset = "x";
        EXPECT_EQ(AssetBundleUtils::TryGetAssetBundleName(c.path, bundle, asset), c.found) << c.path;
        EXPECT_EQ(bundle, c.bundle) << c.path;
        EXPECT_EQ(asset, c.asset) << c.path;
    }
}

// Both sides come to 12903: 98 * 131 + 65 and 97 * 131 + 196. The equal prefix "Clash/" keeps the
// full hashes equal, so a map keyed by the hash alone would confuse the two assets.
TEST(AssetMap, PathsWhoseHashesClashAreFoundByPath) {
    // 'b' * 131 + 'A' == 'a' * 131 + U+00C4, so the two paths share their hash.
    const std::string first = "Clash/bA";
    const std::string second = "Clash/a\xC3\x84";
    // Without a real clash the rest of the test would prove nothing, so it stops here.
    ASSERT_EQ(AssetBundleUtils::GetHashCode(first), AssetBundleUtils::GetHashCode(second));
    AssetPackage package;
    package.Write("Bundles/lonely/" + first + ".txt", "first");
    package.Write("Bundles/base/" + second + ".txt", "second");
    package.Start();
    std::string bundle;
    std::string asset;
    ASSERT_TRUE(AssetBundleUtils::TryGetAssetBundleName(first, bundle, asset));
    EXPECT_EQ(bundle, "lonely");
    ASSERT_TRUE(AssetBundleUtils::TryGetAssetBundleName(second, bundle, asset));
    EXPECT_EQ(bundle, "base");
    EXPECT_EQ(asset, "a\xC3\x84");
}

// Only direct dependencies are listed: "ui" names common but not base, which it reaches through
// common. Its "atlas" entry comes from the atlas map and is put after the manifest's entries.
TEST(Dependencies, AreTheManifestsThenTheAtlasBundles) {
    AssetPackage package;
    package.Start();
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("ui"), ElementsAre("common", "atlas"));
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("common"), ElementsAre("base"));
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("base"), ElementsAre());
    // Equal addresses show that repeated calls hand out one kept list instead of building a new
    // one.
    EXPECT_EQ(&AssetBundleUtils::GetDirectDependencies("ui"), &AssetBundleUtils::GetDirectDependencies("ui"));
}

TEST(Dependencies, ComeFromTheTextFormWhenTheManifestBundleIsMissing) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // This drops the manifest bundle "Bundles/Android/147/Android" and leaves Android.manifest,
    // whose last segment differs.
    Testing::RemoveFile(files, "Android");
    package.Pack(std::move(files));
    // The capture has to exist before `Init`, which logs the missing bundle as an error and goes
    // on with the text form.
    const Testing::LogCapture log;
    AssetManager::Init();
    EXPECT_THAT(log.Errors(), testing::Contains(HasSubstr("Load main assetbundle failed.")));
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("ui"), ElementsAre("common", "atlas"));
    // An unknown bundle throws, whereas a known bundle without dependencies, such as base, gives
    // an empty list.
    EXPECT_THROW(AssetBundleUtils::GetDirectDependencies("nowhere"), Engine::MissingKeyError);
}

TEST(Dependencies, AManifestTextIsReadBlockByBlock) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // With the manifest bundle gone, the text replaced below is what the dependencies are read
    // from.
    Testing::RemoveFile(files, "Android");
    // The text holds an unknown line between blocks, an empty list written as {} and two blocks
    // for "ui". The second "ui" block replaces the first and is not merged with it, so common and
    // extra both disappear.
    const std::string text =
        "ManifestFileVersion: 0\n"
        "AssetBundleManifest:\n"
        "  Info_0:\n"
        "    Name: ui\n"
        "    Dependencies:\n"
        "      Dependency_0: common\n"
        "      Dependency_1: extra\n"
        "  something else\n"
        "  Info_1:\n"
        "    Name: common\n"
        "    Dependencies: {}\n"
        "  Info_2:\n"
        "    Name: ui\n"
        "    Dependencies:\n"
        "      Dependency_0: base\n";
    Testing::FileNamed(files, "Android.manifest").bytes = Engine::Bytes(text.begin(), text.end());
    package.Pack(std::move(files));
    AssetManager::Init();
    // The later block of a bundle wins; the atlas bundle follows.
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("ui"), ElementsAre("base", "atlas"));
    // The packed manifest gives common a dependency on base, so the empty list shows that the
    // replaced text was read.
    EXPECT_THAT(AssetBundleUtils::GetDirectDependencies("common"), ElementsAre());
}

// Each of the two maps is tried once missing and once damaged, since neither may be passed over in
// silence.
TEST(BundleMaps, AMissingOrDamagedMapEndsTheSetUp) {
    struct Case {
        std::string file;
        bool remove;
    };
    for (const Case& c : std::vector<Case>{{"assetMapName.fb", true},
                                           {"assetMapName.fb", false},
                                           {"bundle2Atlas.fb", true},
                                           {"bundle2Atlas.fb", false}}) {
        AssetPackage package;
        std::vector<Pack::PackageFile> files = package.Files();
        if (c.remove) {
            Testing::RemoveFile(files, c.file);
        } else {
            Engine::Bytes& bytes = Testing::FileNamed(files, c.file).bytes;
            // The file loses its second half and then its first byte is changed, so both its
            // length and its start are wrong.
            bytes.resize(bytes.size() / 2);
            bytes[0] = 0xFF;
        }
        package.Pack(std::move(files));
        const Testing::LogCapture log;
        EXPECT_ANY_THROW(AssetBundleUtils::ReInit()) << c.file;
        // A failed `ReInit` must leave the state marked as not set up, even where an earlier test
        // in the same process had set it up.
        EXPECT_FALSE(AssetBundleUtils::IsInit()) << c.file;
    }
}

TEST(Md5Table, HoldsTheMd5OfEveryBundleFile) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    // The bytes are copied here because the list is moved into `Pack` on the next step.
    const Engine::Bytes ui = Testing::FileNamed(files, "ui").bytes;
    package.Pack(std::move(files));
    // The table can be read once the packages are open; `AssetManager::Init` is not needed for it.
    const std::optional<AllBundleMD5Info> inner = AssetBundleUtils::GetInnerInfos();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->TryGetMD5("ui"), Pack::Md5Text(ui));
    EXPECT_TRUE(inner->TryGetMD5("Android"));
    EXPECT_FALSE(inner->TryGetMD5("nowhere"));
    // The data folder is new and empty, so there is no outer table, which is an empty result and
    // not an error.
    EXPECT_FALSE(AssetBundleUtils::GetOuterInfos());
}

TEST(Md5Table, AnObjectOfAnotherClassIsAnError) {
    std::map<std::string, std::string> md5 = {{"ui", "00"}};
    Engine::Bytes bytes = Pack::WriteBundleMd5Table(md5);
    // Reading the untouched bytes first shows that the later error comes from the changed class
    // name alone.
    EXPECT_EQ(AllBundleMD5Info::Read(bytes, "table").TryGetMD5("ui"), "00");
    const std::string name(AllBundleMD5Info::kClassName);
    // One letter inside the name is overwritten in place, so the name keeps its length and the
    // rest of the data stays where it was.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at + 5) = 'X';
    EXPECT_THROW(AllBundleMD5Info::Read(bytes, "table"), Engine::FormatError);
}

// A file is retained when both tables list its name with the same MD5. Of the three files, ui
// matches, common differs and unlisted is in neither table.
TEST(RetainList, KeepsRedundantOuterFilesWhoseMd5IsTheSameInBothPackages) {
    AssetPackage package;
    package.Pack();
    const std::string folder = Core::FileSystem::OuterPackage::GetRealPath("Bundles");
    // The scatter folder of "ui" would be 032, as its hash is 15432, so finding it under 001 shows
    // that files are matched by name and not by folder.
    Engine::CreateFolders(folder + "/Android/001");
    Engine::WriteFileAtomically(folder + "/Android/001/ui", Engine::AsBytes("ui"));
    Engine::WriteFileAtomically(folder + "/Android/001/common", Engine::AsBytes("common"));
    Engine::WriteFileAtomically(folder + "/Android/001/unlisted", Engine::AsBytes("x"));
    EXPECT_EQ(AssetBundleUtils::GetCachedBundleRetainList().Count(), 0); // No outer table yet.

    const std::optional<AllBundleMD5Info> inner = AssetBundleUtils::GetInnerInfos();
    std::map<std::string, std::string> outer = {{"ui", *inner->TryGetMD5("ui")}, {"common", "different"}};
    Engine::CreateFolders(Core::FileSystem::OuterPackage::GetRealPath("TarnSetting"));
    Engine::WriteFileAtomically(Core::FileSystem::OuterPackage::GetRealPath(AllBundleMD5Info::AllBundleMD5InfoPath()),
                                Pack::WriteBundleMd5Table(outer));
    // The second call sees the table written since the first one, so the earlier empty result was
    // not kept.
    const Engine::List<std::string> retained = AssetBundleUtils::GetCachedBundleRetainList();
    EXPECT_THAT(retained.Items(), ElementsAre(folder + "/Android/001/ui"));
}

} // namespace
} // namespace Tarn::Framework::Asset
