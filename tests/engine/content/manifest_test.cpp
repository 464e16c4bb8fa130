/*
 * Checks the dependency graph between bundles, from packing through both stored forms and back.
 * The graph that WriteBundles returned is written as a bundle and as text, and each must read back
 * equal to it. Further tests feed the text parser by hand and ask a manifest for direct
 * dependencies.
 */
#include "content_fixture.h"

#include "engine/content/bundle_manifest.h"

#include "engine/base/file.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Graph = BundleManifest::Graph;

TEST(BundleManifest, ThePackedBundlesDependOnWhatTheirAssetsReferTo) {
    const ContentFolder content;
    // ui needs common through Door's paint, and scenes needs it through the Ground of Battle.
    // Red's swatch stays within common and so adds nothing.
    EXPECT_EQ(content.Graph(), (Graph{{"common", {}}, {"ui", {"common"}}, {"scenes", {"common"}}}));
}

TEST(BundleManifest, BothFormsOfTheManifestReadBackAsWritten) {
    const ContentFolder content;
    Tarn::Pack::WriteManifestBundle(content.Graph(), "Android", content.Folder() / "out/Android");
    Tarn::Pack::WriteManifestText(content.Graph(), content.Folder() / "out/Android.manifest");

    const Ref<Bundle> bundle = Bundle::Open(content.BundlePath("Android"));
    ASSERT_TRUE(bundle);
    const auto packed = bundle->LoadAsset<BundleManifest>(BundleManifest::kAssetName);
    ASSERT_TRUE(packed);
    // The manifest object must outlive its bundle, so the bundle is unloaded without its objects
    // before the graph is read.
    bundle->Unload(false);
    EXPECT_EQ(packed->Bundles(), content.Graph());

    const Ref<BundleManifest> text =
        BundleManifest::Parse(content.Folder().Read("out/Android.manifest"), "Android.manifest");
    EXPECT_EQ(text->Bundles(), content.Graph());
}

TEST(BundleManifest, TheTextFormIsReadBlockByBlock) {
    // ui_main occurs twice. The later block replaces the earlier one instead of adding to it, so
    // only fonts is left as its dependency. The stray Comment line between two blocks is passed
    // over.
    const Ref<BundleManifest> manifest = BundleManifest::Parse(R"(BundleManifest:
  Version: 3
  Bundles:
    Info_0:
      Name: ui_main
      Dependencies:
        Dependency_0: common
        Dependency_1: atlas:extra
    Info_1:
      Name: common
      Dependencies: {}
    Comment: between blocks
    Info_2:
      Name: ui_main
      Dependencies:
        Dependency_0: fonts
)",
                                                               "text");
    EXPECT_EQ(manifest->Bundles(), (Graph{{"ui_main", {"fonts"}}, {"common", {}}}));
}

TEST(BundleManifest, ANameLineWithoutAColonIsAFormatError) {
    EXPECT_THROW(BundleManifest::Parse("    Info_0:\n      ui_main\n", "text"), FormatError);
    // Text without any Info block is not an error; it gives a manifest with no bundles.
    EXPECT_THAT(BundleManifest::Parse("nothing here\n", "text")->Bundles(), IsEmpty());
}

TEST(BundleManifest, DirectDependenciesAreListedInTheirOrder) {
    const auto manifest = Make<BundleManifest>(Graph{{"a", {"b", "c"}}, {"b", {"d", "a"}}, {"c", {"d"}}, {"d", {}}});
    // The order is the one given, not the alphabet's, and the list stops at direct dependencies.
    // The circle between a and b does no harm here.
    EXPECT_THAT(manifest->DirectDependencies("b"), ElementsAre("d", "a"));
    EXPECT_THAT(manifest->DirectDependencies("unknown"), IsEmpty());
    EXPECT_THAT(manifest->BundleNames(), ElementsAre("a", "b", "c", "d"));
}

TEST(BundleManifest, NamesThatTheTextFormCannotHoldAreRefused) {
    const Testing::TempFolder folder;
    // The text form keeps a name on one line, so a line break inside a name would split it. Rooted
    // names and names with a parent step are refused as well.
    for (const std::string name : {"", "/root", "a/../b", "a:b", "a\nb", ".."}) {
        EXPECT_THROW(Tarn::Pack::WriteManifestText({{name, {}}}, folder / "m"), ArgumentError) << name;
    }
}

} // namespace
} // namespace Engine
