/*
 * Loads and unloads scenes by name or path and checks which scenes are alive at each step. The
 * fixture opens the bundles common and scenes first, because the Battle scene refers to an asset
 * in common. Synchronous loads take effect at once, while asynchronous loads and unloads take
 * effect when a frame is stepped, so those tests look at the state both before and after
 * StepFrames.
 */
#include "content_fixture.h"

#include "engine/content/resources.h"
#include "engine/content/scene_loader.h"

#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The names follow the order of Scene::Loaded, so the tests can check with ElementsAre that an
// added scene comes last.
std::vector<std::string> LoadedScenes() {
    std::vector<std::string> names;
    for (const Ref<Scene>& scene : Scene::Loaded()) names.push_back(scene->Name());
    return names;
}

class SceneLoaderTest : public testing::Test {
protected:
    SceneLoaderTest() {
        // The returned Refs are dropped on purpose: a bundle stays loaded without them. content_
        // is a member, so its files are already written when this body runs.
        Bundle::Open(content_.BundlePath("common"));
        Bundle::Open(content_.BundlePath("scenes"));
    }

    ContentFolder content_;
};

TEST_F(SceneLoaderTest, ASceneIsBuiltFromItsAssetWithItsReferences) {
    const Ref<Scene> battle = SceneLoader::Load("Battle");
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->Name(), "Battle");
    EXPECT_EQ(Scene::Active(), battle);
    ASSERT_EQ(battle->Roots().size(), 2U);
    const Ref<SceneObject> ground = battle->Roots()[0];
    EXPECT_EQ(ground->Name(), "Ground");
    EXPECT_TRUE(ground->ActiveInHierarchy());
    // The paint must be the same object that the bundle hands out, not a copy made for the scene.
    EXPECT_EQ(ground->GetComponent<Tint>()->paint, Bundle::Find("common")->LoadAsset("Red"));
    EXPECT_EQ(SceneLoader::Find("Battle"), battle);
}

TEST_F(SceneLoaderTest, ASingleLoadReplacesTheScenesAndAnAdditiveOneJoinsThem) {
    // An object made before any scene is loaded lands in a scene named Untitled, which the lists
    // below therefore show first.
    const Ref<SceneObject> old = SceneObject::New("Old");
    // Camp is found here by its path in the content folder, and further down by its bare name.
    SceneLoader::Load("scenes/Camp", SceneLoadMode::Additive);
    EXPECT_THAT(LoadedScenes(), ElementsAre("Untitled", "Camp"));
    EXPECT_TRUE(old);

    // Single removes both Untitled and Camp, and the objects in them are destroyed at once, so old
    // turns false without a frame.
    SceneLoader::Load("Battle", SceneLoadMode::Single);
    EXPECT_THAT(LoadedScenes(), ElementsAre("Battle"));
    EXPECT_FALSE(old);
    SceneLoader::Load("Camp", SceneLoadMode::Additive);
    EXPECT_THAT(LoadedScenes(), ElementsAre("Battle", "Camp"));
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsAnErrorAndChangesNothing) {
    const Testing::LogCapture log;
    SceneObject::New("Old");
    EXPECT_FALSE(SceneLoader::Load("Forest"));
    EXPECT_FALSE(SceneLoader::LoadAsync("Forest"));
    EXPECT_FALSE(SceneLoader::UnloadAsync("Forest"));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Untitled"));
    // Three calls fail above, but only two errors are logged.
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Forest"), HasSubstr("Forest")));
}

TEST_F(SceneLoaderTest, AnAsynchronousLoadReplacesTheScenesOnlyWhenItsSceneIsReady) {
    const Ref<SceneObject> old = SceneObject::New("Old");
    const Ref<SceneOperation> loading = SceneLoader::LoadAsync("scenes/Battle");
    ASSERT_TRUE(loading);
    // This finishes the work in the queue but does not swap the scenes. The old scene stays whole
    // until the frame below, so there is no moment without a scene.
    LoadQueue::WaitUntilIdle();
    EXPECT_TRUE(old);
    EXPECT_FALSE(loading->IsDone());

    Testing::StepFrames();
    ASSERT_TRUE(loading->IsDone());
    EXPECT_FALSE(old);
    EXPECT_EQ(loading->GetScene()->Name(), "Battle");
    EXPECT_THAT(LoadedScenes(), ElementsAre("Battle"));
}

TEST_F(SceneLoaderTest, UnloadingTakesTheSceneAwayAtTheNextFrame) {
    const Ref<Scene> battle = SceneLoader::Load("Battle");
    const Ref<SceneObject> sky = battle->Roots()[1];
    const Ref<SceneOperation> unloading = SceneLoader::UnloadAsync("scenes/Battle");
    ASSERT_TRUE(unloading);
    // UnloadAsync only asks for the removal; the scene and its roots live on until the next frame.
    EXPECT_TRUE(battle);
    Testing::StepFrames();
    EXPECT_TRUE(unloading->IsDone());
    EXPECT_FALSE(battle);
    EXPECT_FALSE(sky);
    // The scene is no longer loaded, so there is nothing to unload and no operation is returned.
    EXPECT_FALSE(SceneLoader::UnloadAsync("Battle"));
}

TEST_F(SceneLoaderTest, ScenesOfTheResourcesFolderAreFoundByPath) {
    content_.Folder().Write("Resources/Scenes/Menu.scene.json", R"({"roots": [{"name": "Title"}]})");
    // The fixture's own bundles were packed in its constructor, so this extra folder is packed
    // separately and opened through Resources.
    Tarn::Pack::WriteResourcesFolder(content_.Folder() / "Resources", content_.Folder() / "resources");
    Resources::Open(content_.Folder() / "resources");
    const Ref<Scene> menu = SceneLoader::Load("Scenes/Menu");
    ASSERT_TRUE(menu);
    // The scene is named after the last part of its path, Scenes/Menu, though the asset is found
    // by the whole path.
    EXPECT_EQ(menu->Name(), "Menu");
    EXPECT_EQ(menu->Roots()[0]->Name(), "Title");
    // A path with the folder's own name in front finds it too.
    EXPECT_TRUE(SceneLoader::Load("Resources/Scenes/Menu"));
}

TEST_F(SceneLoaderTest, ASceneThatCannotBeBuiltLeavesNoSceneBehind) {
    const Testing::TempFolder folder;
    BundleContent content{.name = "broken", .assets = {}};
    // The first root is valid and the second names an unknown component type. The failure can thus
    // come after A was built, and A must not remain.
    const std::string json = R"({"roots": [{"name": "A"}, {"components": [{"type": "Nothing"}]}]})";
    content.assets.push_back({"Broken", "Scene", "Scene", Bytes(json.begin(), json.end()), {}});
    Bundle::Open(folder.Write("broken", std::string(AsText(EncodeBundle(content)))));
    const Testing::LogCapture log;
    // Loading Camp in the default mode replaces Untitled, so the list starts from one known scene.
    // The broken scene is then added, and anything left of it would show up beside Camp.
    SceneLoader::Load("Camp");
    EXPECT_FALSE(SceneLoader::Load("Broken", SceneLoadMode::Additive));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Camp"));
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("no type is named Nothing")));
}

} // namespace
} // namespace Engine
