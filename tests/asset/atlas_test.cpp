/*
 * Follows a sprite from its name to its atlas and on to the references that keep the atlas loaded.
 * The look-up tests ask AtlasAssetHelper::GetAtlasResPath, which depends on the map read at
 * set-up; the loading tests take sprites out of UI/Atlas/Icons and watch the reference count of
 * that atlas through AtlasCount. The last test enters from the engine's side, through a request to
 * AtlasRegistry.
 */
#include "asset_fixture.h"

#include "asset/asset_manager.h"
#include "asset/atlas_asset_helper.h"

#include "engine/content/sprite.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using Testing::AssetPackage;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

std::int32_t AtlasCount() {
    // LoadAsset takes no reference of its own, so reading the count this way does not change it.
    return AssetManager::LoadAsset("UI/Atlas/Icons")->RefCount();
}

TEST(SpriteAtlasMap, TellsTheAtlasOfASprite) {
    AssetPackage package;
    package.Start();
    EXPECT_EQ(AtlasAssetHelper::GetAtlasResPath("play"), "UI/Atlas/Icons");
    EXPECT_EQ(AtlasAssetHelper::GetAtlasResPath("stop"), "UI/Atlas/Icons");
    // Starts after the successful look-ups, so the one error belongs to the unknown name, which
    // returns an empty result instead of throwing.
    const Testing::LogCapture log;
    EXPECT_FALSE(AtlasAssetHelper::GetAtlasResPath("pause"));
    EXPECT_THAT(log.Errors(), ElementsAre("pause is not in any atlas"));
}

TEST(SpriteAtlasMap, SpritesWhoseHashesClashAreFoundByName) {
    AssetPackage package;
    // 'b' * 131 + 'A' == 'a' * 131 + U+00C4.
    package.Write("Bundles/atlas/UI/Atlas/Clash.atlas.json", R"({"image": "icons.png", "sprites": [
                      {"name": "bA", "rect": [0, 0, 8, 8]}, {"name": "a\u00C4", "rect": [8, 0, 8, 8]}]})");
    package.Start();
    // Both names hash to 12903: 98 * 131 + 65 for "bA" and 97 * 131 + 196 for the other. The hash
    // alone cannot tell them apart, so the look-up must compare names as well.
    EXPECT_EQ(AtlasAssetHelper::GetAtlasResPath("bA"), "UI/Atlas/Clash");
    // The bytes C3 84 are the UTF-8 form of U+00C4, which the JSON above writes as an escape.
    EXPECT_EQ(AtlasAssetHelper::GetAtlasResPath("a\xC3\x84"), "UI/Atlas/Clash");
    EXPECT_EQ(AtlasAssetHelper::GetAtlasResPath("play"), "UI/Atlas/Icons");
}

TEST(SpriteAtlasMap, WithoutAMapEveryLookUpFails) {
    AssetPackage package;
    std::vector<Pack::PackageFile> files = package.Files();
    Testing::RemoveFile(files, "spriteatlasmap");
    package.Pack(std::move(files));
    // Init gets through without the map; the lack shows only at the first look-up.
    AssetManager::Init();
    const Testing::LogCapture log;
    EXPECT_FALSE(AtlasAssetHelper::GetAtlasResPath("play"));
    EXPECT_THAT(log.Errors(), ElementsAre("Please use \"LoadSpriteAtlasMap\" to get an instance."));
}

TEST(AtlasAssetHelper, EachSpriteHandedOutHoldsOneReferenceOnItsAtlas) {
    AssetPackage package;
    package.Start();
    const Engine::Ref<Engine::Sprite> play = AtlasAssetHelper::LoadAtlasSprite("UI/Atlas/Icons", "play");
    const Engine::Ref<Engine::Sprite> again = AtlasAssetHelper::LoadAtlasSprite("UI/Atlas/Icons", "play");
    ASSERT_TRUE(play);
    // Two loads of one name give two sprite objects, so each can be given back by itself.
    EXPECT_NE(play, again);
    EXPECT_EQ(AtlasCount(), 2);
    EXPECT_FALSE(AtlasAssetHelper::LoadAtlasSprite("UI/Atlas/Icons", "pause"));
    EXPECT_FALSE(AtlasAssetHelper::LoadAtlasSprite("UI/Atlas/Nowhere", "play"));
    // Neither the unknown sprite nor the unknown atlas leaves a reference behind.
    EXPECT_EQ(AtlasCount(), 2);

    AtlasAssetHelper::ReleaseAtlasSprite(play);
    AtlasAssetHelper::ReleaseAtlasSprite(play); // Given back already: ignored.
    // A sprite that the helper never handed out is ignored too, so the count falls only by the one
    // valid release, from 2 to 1.
    AtlasAssetHelper::ReleaseAtlasSprite(Engine::Make<Engine::Sprite>());
    EXPECT_EQ(AtlasCount(), 1);
    AtlasAssetHelper::ReleaseAtlasSprite(again);
    EXPECT_EQ(AtlasCount(), 0);
    EXPECT_EQ(AtlasAssetHelper::HeldSpriteCount(), 0U);
}

TEST(AtlasAssetHelper, AnAsynchronousSpriteCallsBackOnlyWhenItExists) {
    AssetPackage package;
    package.Start();
    std::vector<std::string> names;
    // No valid count at this point, so a callback that never ran cannot pass for one that saw the
    // right number.
    std::int32_t countInCallback = -1;
    AtlasAssetHelper::LoadAtlasSpriteAsync("UI/Atlas/Icons", "stop",
                                           [&](const std::string& name, const Engine::Ref<Engine::Sprite>& sprite) {
                                               names.push_back(name);
                                               EXPECT_TRUE(sprite);
                                               countInCallback = AtlasCount();
                                           });
    // For a sprite that the atlas lacks the callback is dropped, not called with an empty
    // reference, so a caller cannot wait for it.
    AtlasAssetHelper::LoadAtlasSpriteAsync(
        "UI/Atlas/Icons", "pause",
        [&](const std::string& name, const Engine::Ref<Engine::Sprite>&) { names.push_back(name); });
    ASSERT_TRUE(Testing::StepUntil([&] { return !names.empty(); }));
    // Two more frames give a wrong callback for "pause" time to show up and let the loader drop
    // its own reference.
    Testing::StepFrames(2);
    EXPECT_THAT(names, ElementsAre("stop"));
    EXPECT_EQ(countInCallback, 2); // The sprite's reference and the loader's own, until its callbacks are done.
    EXPECT_EQ(AtlasCount(), 1);
}

TEST(AtlasRequestHandler, AnswersALateBoundAtlasFromUiAtlas) {
    AssetPackage package;
    package.Start();
    Engine::Ref<Engine::SpriteAtlas> answered;
    Engine::AtlasRegistry::Request("Icons", [&](const Engine::Ref<Engine::SpriteAtlas>& atlas) { answered = atlas; });
    // The answer is there without a frame being stepped: the request is served before it returns.
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->FrameCount(), 2);

    const Testing::LogCapture log;
    bool called = false;
    // The bare name is looked up below UI/Atlas. If nothing is found, the error is logged and the
    // requester is not called.
    Engine::AtlasRegistry::Request("Nowhere", [&](const Engine::Ref<Engine::SpriteAtlas>&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_THAT(log.Errors(), Contains("SpriteAtlas is not exist in AssetBundle or Resources, Path: UI/Atlas/Nowhere"));
}

} // namespace
} // namespace Tarn::Framework::Asset
