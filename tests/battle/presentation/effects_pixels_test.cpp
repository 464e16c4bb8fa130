/*
 * Renders the sample's real effect prefabs offscreen and judges them by the colour of single
 * pixels and by counts of lit ones. `SetUp` packs and opens the content, places the camera and
 * brings up the effect singletons; a test then adds skills, bullets or a shield, steps frames and
 * captures one with `Frame`. World points are mapped to pixels through the same camera that drew
 * the picture, so moving that camera changes what every probe sees.
 */
#include "battle/comb.h"
#include "battle/presentation/bullet_particle.h"
#include "battle/presentation/effect_types.h"
#include "battle/presentation/shield.h"
#include "battle/presentation/skill_util.h"
#include "engine/content/resources.h"
#include "engine/desktop/desktop.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/template.h"
#include "support/frames.h"
#include "support/paths.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace pell::ruk {
namespace {

using components::BulletType;
using components::SkillType;
using Engine::Image;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using ::Testing::StepFrames;

constexpr Engine::Vector2Int kSize{320, 240};

/// The sample's effects from its own content, drawn on the offscreen device by a camera that looks down on the
/// origin from behind, over black.
class EffectsPixels : public testing::Test {
protected:
    void SetUp() override {
        desktop = Engine::Desktop::Open({.title = "effects", .size = kSize, .offscreen = true});
        // Both registrations come before any prefab is loaded, since the prefabs contain these
        // component types.
        RegisterBattleSceneTypes();
        RegisterEffectTypes();
        // The content is packed from the source tree into a temporary folder for each test, so a
        // changed prefab is picked up without a separate packing step.
        Tarn::Pack::WriteResourcesFolder(::Testing::SourcePath("sample/content/Resources"), folder / "resources");
        Engine::Resources::Open(folder / "resources");

        const Ref<SceneObject> eye = SceneObject::New("Camera");
        // The eye is hypot(12, 16) = 20 units from the origin.
        eye->GetTransform()->SetPosition({0, 12, -16});
        eye->GetTransform()->LookAt({0, 0, 0});
        camera = eye->AddComponent<Engine::Camera>();
        // On pure black, a probe beside an effect can demand a channel of exactly 0.
        camera->background = {0, 0, 0, 1};

        const Ref<SceneObject> scene = Engine::Resources::Load<SceneObject>("Prefab/Battle/BattleScene");
        effects = Engine::Instantiate(scene->FindChild("Effects"));
        // The singletons are checked after one frame. A failed assertion here ends `SetUp`, and
        // GoogleTest then skips the test body.
        StepFrames();
        ASSERT_TRUE(SkillUtil::Instance());
        ASSERT_TRUE(BulletParticle::Instance());
    }

    // Members are destroyed in reverse order, so without this the desktop, declared first, would
    // go last, after the folder its resources were opened from.
    void TearDown() override { desktop.reset(); }

    // Radius and angle are passed only by the sector test; the other skills leave them at 0.
    void Add(SkillType type, Vector3 from, Vector3 to, float duration = 1, float radius = 0, float angle = 0) {
        auto skill = std::make_shared<SkillInfo>();
        skill->skillType = type;
        skill->from = from;
        skill->to = to;
        skill->duration = duration;
        skill->brokenDuration = duration + 0.5F;
        skill->rangeRadius = radius;
        skill->anlge = angle;
        SkillUtil::Instance()->AddSkill(skill);
    }

    /// Draws one frame, keeps it as a picture for a reader to look at, and gives the screen.
    Image Frame(const std::string& name) {
        Image screen;
        // The callback fills `screen` during the `StepFrames` below, so each call of `Frame` also
        // moves the effects on by one frame. The image is copied because it is only lent to the
        // callback.
        Engine::Graphics::CaptureScreen([&](const Image& image) { screen = image; });
        StepFrames();
        std::filesystem::create_directories(::Testing::BuildPath("screenshots"));
        Engine::SavePng(::Testing::BuildPath("screenshots/effects_" + name + ".png"), screen);
        return screen;
    }

    // Only x and y of the projected point are used, and nothing checks the range, so `world` has
    // to be in view.
    Image::Pixel At(const Image& image, Vector3 world) const {
        const Vector3 screen = camera->WorldToScreen(world);
        return image.At(Engine::ToInt(screen.x), Engine::ToInt(screen.y));
    }

    /// Pixels of the half of the picture left (or right) of the middle that are lit at all.
    static int LitPixels(const Image& image, bool left) {
        int lit = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = left ? 0 : image.width / 2; x < (left ? image.width / 2 : image.width); ++x) {
                const Image::Pixel pixel = image.At(x, y);
                // The three channels are added and must exceed 60 of 765: (20, 20, 20) is still
                // dark, (61, 0, 0) is lit. At a width of 320 the halves are columns 0 to 159 and
                // 160 to 319, so their sum covers the picture once.
                lit += pixel.r + pixel.g + pixel.b > 60 ? 1 : 0;
            }
        }
        return lit;
    }

    std::unique_ptr<Engine::Desktop> desktop;
    ::Testing::TempFolder folder;
    Ref<Engine::Camera> camera;
    Ref<SceneObject> effects;
};

TEST_F(EffectsPixels, ALaserBeamIsARedRayWithAWhiteCoreFromItsStartToItsEnd) {
    Add(SkillType::kLaser, {-6, 1, 0}, {6, 1, 0});
    // With the frame that `Frame` adds, the picture shows the beam about 0.2 s into its one
    // second.
    StepFrames(12);
    const Image image = Frame("laser");
    for (const float x : {-4.0F, 0.0F, 4.0F}) {
        const Image::Pixel core = At(image, {x, 1, 0});
        EXPECT_GT(core.r + core.g + core.b, 600) << "the core at " << x;
        // 0.8 above the axis lies outside the white core but inside the glow. Red at more than
        // twice the blue rules out a white halo.
        const Image::Pixel glow = At(image, {x, 1.8F, 0});
        EXPECT_GT(glow.r, 100) << "the glow at " << x;
        EXPECT_GT(glow.r, 2 * glow.b) << "the glow at " << x;
    }
    EXPECT_EQ(At(image, {0, 1, 4}).r, 0) << "beside the beam";
    EXPECT_EQ(At(image, {0, 1, -4}).r, 0);
}

TEST_F(EffectsPixels, SectorFireFillsItsConeWithOrangeFlame) {
    // The apex is at z = -4 and the flame reaches 8 units towards +z, so the probe at the origin
    // is 4 units in, on the axis.
    Add(SkillType::kSector, {0, 0, -4}, {0, 0, 4}, 1, 8, 60);
    StepFrames(30);
    const Image image = Frame("sector");
    const Image::Pixel inside = At(image, {0, 0, 0});
    EXPECT_GT(inside.r, 150);
    EXPECT_GT(inside.r, inside.g);
    EXPECT_GT(inside.g, inside.b);
    EXPECT_EQ(At(image, {0, 0, -7}).r, 0) << "behind the apex";
    // This point is about 7.3 units from the apex, within the radius of 8, but 74 degrees off the
    // axis, so only the angle can keep it dark.
    EXPECT_EQ(At(image, {7, 0, -2}).r, 0) << "outside the cone";
}

TEST_F(EffectsPixels, TheBigSkillBlastsWiderThanTheTurret) {
    // Both skills start at the origin and differ in their target, and the blast shows at the
    // target. Five units to either side keeps each one in its own half of the picture.
    Add(SkillType::kTurret, {}, {-5, 0, 0});
    Add(SkillType::kBigSkill, {}, {5, 0, 0});
    StepFrames(6);
    const Image image = Frame("blasts");
    const int turret = LitPixels(image, true); // the camera looks along +z, so -x is on the left
    const int big = LitPixels(image, false);
    // Without this floor, an empty left half would let almost any blast pass the comparison below.
    EXPECT_GT(turret, 200);
    EXPECT_GT(big, 2 * turret);
    EXPECT_GT(At(image, {5, 0, 0}).r, 200);
}

TEST_F(EffectsPixels, EachBulletTypeShowsInItsOwnColour) {
    const Ref<BulletParticle> bullets = BulletParticle::Instance();
    const auto along = Engine::LookRotation({1, 0, 0});
    // The bullets are 5 units apart and point along x, so a trail that is too long would light the
    // gap probed at x = -2.5.
    bullets->AddBullteParticle(BulletType::Arrow, {-5, 0, 0}, along);
    bullets->AddBullteParticle(BulletType::TurretBullet, {0, 0, 0}, along);
    bullets->AddBullteParticle(BulletType::M60Bullet, {5, 0, 0}, along);
    StepFrames(2);
    const Image image = Frame("bullets");
    const Image::Pixel arrow = At(image, {-5, 0, 0});
    const Image::Pixel shell = At(image, {0, 0, 0});
    const Image::Pixel m60 = At(image, {5, 0, 0});
    // Blue tells the arrow from the M60 tracer: above 150 here, below 150 there.
    EXPECT_GT(arrow.b, 150) << "an arrow is nearly white";
    EXPECT_GT(shell.r, 200);
    EXPECT_LT(shell.g, 200) << "a turret shell is orange";
    EXPECT_GT(m60.g, 180);
    EXPECT_LT(m60.b, 150) << "an M60 tracer is yellow";
    EXPECT_EQ(At(image, {-2.5F, 0, 0}).r, 0) << "between the bullets";
}

TEST_F(EffectsPixels, AShieldBreaksAwayAsItDissolves) {
    const Ref<SceneObject> scene =
        Engine::Instantiate(Engine::Resources::Load<SceneObject>("Prefab/Battle/Effect/ShieldScene"));
    scene->GetComponent<Engine::SceneComponent>();
    const Ref<SceneObject> shieldObject = scene->FindChild("Target/Shield");
    shieldObject->GetTransform()->SetPosition({0, 0, 0});
    const Ref<Shield> shield = shieldObject->GetComponent<Shield>();
    // With the fire points off, no bolt adds lit pixels or hits the shield, so the counts measure
    // the dissolve alone.
    scene->FindChild("FirePoints")->SetActive(false);
    StepFrames();
    const int whole = LitPixels(Frame("shield_whole"), true) + LitPixels(Frame("shield_whole"), false);
    EXPECT_GT(whole, 400);

    shield->SetDissolveValue(0.5F);
    const Image half = Frame("shield_half");
    const int left = LitPixels(half, true) + LitPixels(half, false);
    // The bounds are wide because the exact share depends on the dissolve pattern. With 1000 lit
    // pixels for the whole shield, anything between 250 and 750 passes.
    EXPECT_GT(left, whole / 4);
    EXPECT_LT(left, whole * 3 / 4);

    shield->SetDissolveValue(1);
    const Image gone = Frame("shield_gone");
    EXPECT_EQ(LitPixels(gone, true) + LitPixels(gone, false), 0);
}

TEST_F(EffectsPixels, TheShieldSceneShootsBoltsUntilItsShieldIsGone) {
    const Ref<SceneObject> scene =
        Engine::Instantiate(Engine::Resources::Load<SceneObject>("Prefab/Battle/Effect/ShieldScene"));
    scene->GetTransform()->SetPosition({0, 0, -12});
    const Ref<Shield> shield = scene->FindChild("Target/Shield")->GetComponent<Shield>();
    int frames = 0;
    // The cap keeps the test from hanging if no bolt arrives; 120 frames are two seconds.
    while (!shield->startCollision && frames < 120) {
        StepFrames();
        ++frames;
    }
    EXPECT_LT(frames, 120) << "a bolt reaches the shield within two seconds";
    const Image hit = Frame("shield_scene");
    EXPECT_GT(LitPixels(hit, true) + LitPixels(hit, false), 400);
    // `frames` runs on from the first loop, so 360 bounds both together: a hit at frame 50 leaves
    // 310 for the rest. The reference turns false once the shield is destroyed, which ends the
    // loop.
    while (shield && frames < 360) {
        StepFrames();
        ++frames;
    }
    EXPECT_FALSE(shield) << "it shrinks and dissolves within four more seconds";
}

} // namespace
} // namespace pell::ruk
