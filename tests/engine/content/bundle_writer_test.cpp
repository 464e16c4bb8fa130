/*
 * Checks the packing step without opening a bundle: WriteBundles must refuse impossible plans with
 * a message that names the cause, and ReadBundle must give the expected assets and references. The
 * refusals run from a table over one small folder, and the second test uses the plans of the
 * ContentFolder.
 */
#include "content_fixture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using Tarn::Pack::BundlePlan;
using testing::HasSubstr;

TEST(BundleWriter, PlansThatCannotBeAreRefusedWithTheReason) {
    const Testing::TempFolder folder;
    folder.Write("content/a/One.txt", "1");
    // This file shares its name and type with a/One.txt. The two clash when the whole folder a
    // goes into one bundle, but not when a/One.txt is planned alone.
    folder.Write("content/a/sub/One.txt", "1");
    folder.Write("content/b/Ref.json", R"({"name": "R", "children": [{"template": "@a/Missing"}]})");
    const struct {
        const char* what;
        std::vector<BundlePlan> plans;
        const char* message;
    } cases[] = {
        {"a file in two bundles", {{"x", {"a/One.txt"}}, {"y", {"a"}}}, "planned into the bundles x and y"},
        {"two assets of one name and type", {{"x", {"a"}}}, "two assets One of the type TextAsset"},
        {"a reference to nothing", {{"x", {"b"}}}, "b/Ref.json refers to \"@a/Missing\""},
        {"a path outside the content", {{"x", {"../a"}}}, "no path inside the content folder"},
        {"a missing path", {{"x", {"c"}}}, "has no c"},
        {"a bundle name with a colon", {{"x:y", {"a/One.txt"}}}, "cannot name a bundle"},
        {"a rooted bundle name", {{"/x", {"a/One.txt"}}}, "cannot name a bundle"},
    };
    for (const auto& plan : cases) {
        try {
            Tarn::Pack::WriteBundles(folder / "content", plan.plans, folder / "out");
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << plan.what << " was written";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(plan.message)) << plan.what;
        }
    }
}

TEST(BundleWriter, AnAtlasTakesInItsPictureAndAReferenceWithinTheBundleNeedsNoOther) {
    const ContentFolder content;
    // ReadBundle gets all the plans besides its own, since a reference may lead into any of them.
    // Index 1 is ui and index 0 is common, in the fixture's order.
    const BundleContent ui = Tarn::Pack::ReadBundle(content.Folder() / "content", content.Plans()[1], content.Plans());
    ASSERT_EQ(ui.assets.size(), 3U);
    EXPECT_EQ(ui.assets[1].name, "Icons");
    EXPECT_EQ(ui.assets[1].kind, "SpriteAtlas");
    const BundleContent common =
        Tarn::Pack::ReadBundle(content.Folder() / "content", content.Plans()[0], content.Plans());
    ASSERT_EQ(common.assets[0].references.size(), 1U);
    // The key is the path below the content folder without its extension, here from
    // common/Textures/Brick.png, while the asset name is only the last part.
    EXPECT_EQ(common.assets[0].references[0].key, "common/Textures/Brick");
    EXPECT_EQ(common.assets[0].references[0].bundle, "");
    EXPECT_EQ(common.assets[0].references[0].asset, "Brick");
}

} // namespace
} // namespace Engine
