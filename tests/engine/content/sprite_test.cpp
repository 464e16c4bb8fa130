/*
 * Loads sprite atlases from test bundles, cuts sprites from them and looks the atlases up by name.
 * The first tests work on the atlas alone: what a cut sprite shares with it, and which sizes the
 * constructors refuse. The registry tests then follow a name from the request through the
 * missing-atlas event to the answer that reaches the caller.
 */
#include "content_fixture.h"

#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;

TEST(SpriteAtlas, EachSpriteIsANewObjectCutFromTheAtlasTexture) {
    const ContentFolder content;
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    const auto icons = ui->LoadAsset<SpriteAtlas>("Icons");
    const Ref<Sprite> stop = icons->MakeSprite("stop");
    ASSERT_TRUE(stop);
    EXPECT_NE(icons->MakeSprite("stop"), stop);
    EXPECT_EQ(stop->Name(), "stop");
    EXPECT_EQ(stop->GetTexture(), icons->GetTexture());
    EXPECT_EQ(stop->Bounds().x, 8);
    EXPECT_EQ(stop->Pivot(), Vector2(0, 1));
    EXPECT_EQ(icons->MakeSprite("play")->Pivot(), Vector2(0.5F, 0.5F));
    EXPECT_FALSE(icons->MakeSprite("pause"));
    EXPECT_TRUE(icons->Holds(stop));
    EXPECT_EQ(icons->MakeSprites().size(), 2U);
}

TEST(SpriteAtlas, AFrameOutsideTheTextureIsRefused) {
    const auto texture = Make<Picture>(4, 4, Bytes(64));
    // The frame starts at column 2 and is 3 wide, so it ends at 5, one past the picture's 4
    // columns; its one row fits.
    EXPECT_THROW(Make<SpriteAtlas>("a", texture, std::vector<SpriteAtlas::Frame>{{"x", {2, 2, 3, 1}, {}}}),
                 ArgumentError);
    // A 4 × 4 picture takes four bytes a pixel, 64 in all, so 63 is one short.
    EXPECT_THROW(Make<Picture>(4, 4, Bytes(63)), ArgumentError);
}

TEST(AtlasRegistry, ALoadedAtlasIsFoundUntilItsBundleGoes) {
    const ContentFolder content;
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    EXPECT_FALSE(AtlasRegistry::Find("Icons"));
    const auto icons = ui->LoadAsset<SpriteAtlas>("Icons");
    EXPECT_EQ(AtlasRegistry::Find("Icons"), icons);
    // The test still holds the atlas here, so a live reference does not keep it in the registry.
    ui->Unload(true);
    EXPECT_FALSE(AtlasRegistry::Find("Icons"));
}

TEST(AtlasRegistry, AnAtlasThatIsNotLoadedIsRequestedAndHandedOver) {
    const ContentFolder content;
    const Ref<Bundle> ui = Bundle::Open(content.BundlePath("ui"));
    std::vector<std::string> requested;
    AtlasRegistry::MissingAtlas() += [&](const std::string& name, const AtlasRegistry::Answer& answer) {
        requested.push_back(name);
        if (const auto atlas = ui->LoadAsset<SpriteAtlas>(name)) {
            // Answering twice must register the atlas once only, as the last check shows.
            answer(atlas);
            answer(atlas);
        }
    };
    std::vector<Ref<SpriteAtlas>> registered;
    AtlasRegistry::AtlasHandedOver() += [&](const Ref<SpriteAtlas>& atlas) { registered.push_back(atlas); };
    std::vector<Ref<SpriteAtlas>> answers;
    const auto keep = [&](const Ref<SpriteAtlas>& atlas) { answers.push_back(atlas); };

    AtlasRegistry::Request("Icons", keep);
    // The first request has loaded the atlas, so this one is answered without raising the event
    // again.
    AtlasRegistry::Request("Icons", keep);
    // The bundle has no such asset, so the handler gives no answer: three requests, two answers.
    AtlasRegistry::Request("Flags", keep);
    EXPECT_THAT(requested, ElementsAre("Icons", "Flags"));
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[0], ui->LoadAsset("Icons"));
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_THAT(registered, ElementsAre(answers[0]));
}

TEST(AtlasRegistry, AnAnswerWithAnotherAtlasIsRefused) {
    const auto texture = Make<Picture>(1, 1, Bytes(4));
    const auto flags = Make<SpriteAtlas>("Flags", texture, std::vector<SpriteAtlas::Frame>{});
    AtlasRegistry::MissingAtlas() +=
        [&](const std::string&, const AtlasRegistry::Answer& answer) { EXPECT_THROW(answer(flags), ArgumentError); };
    bool answered = false;
    AtlasRegistry::Request("Icons", [&](const Ref<SpriteAtlas>&) { answered = true; });
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace Engine
