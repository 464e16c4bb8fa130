/*
 * Drives MonsterPreview through the battle's MonsterWarnning call and checks the canvas and
 * markers it makes in the interface. The fixture fills fake settings, builds a battle scene,
 * parses a canvas template from JSON and attaches the component; one frame then brings the canvas
 * into being. Tests get a marker from Warn, step frames of known length and read its icons,
 * position, layout group or lifetime. The last two cases take away the layer, then the whole
 * interface, and expect one logged warning and no marker.
 */
#include "battle/presentation/monster_preview.h"
#include "battle/area_util.h"
#include "battle/battle_scene.h"
#include "battle/level_info.h"
#include "battle/math_util.h"
#include "battle/presentation/interface_scene.h"
#include "battle/settings_fake.h"
#include "engine/base/json.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "support/log_capture.h"

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector2Int;

constexpr std::string_view kWarningCanvas = R"({
    "name": "WarningCanvas", "components": [{"type": "RectTransform"}],
    "children": [{"name": "MonsterPreview", "components": [{"type": "RectTransform"}, {"type": "MonsterPreviewGo"}],
                  "children": [{"name": "Melee", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]},
                               {"name": "Remotely", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]}]}]
})";

/// The battle seen from its tests' camera, with warnings that last two seconds; light cavalry fights with spears,
/// ranged infantry with arrows.
class MonsterWarnings : public Testing::InterfaceTest {
protected:
    // The layer is looked up before ArrangeInterface runs, since an override may rename it and a
    // search by name would then fail. The settings are filled before the battle scene is built.
    void SetUp() override {
        InterfaceTest::SetUp();
        settings.global->channelMonsterWarnningDuration = 2;
        settings.Soldier(SoldierType::kLightCavalry)->weaponType = WeaponType::kSpear;
        settings.Soldier(SoldierType::kHeavyCavalry)->weaponType = WeaponType::kSpear;
        settings.Soldier(SoldierType::kRemotelyInfantry)->weaponType = WeaponType::kArrow;
        // An icon is picked in two steps, soldier to weapon and weapon to category: light cavalry
        // has a spear, which is melee, and ranged infantry has an arrow, which is remotely.
        settings.Weapon(WeaponType::kSpear)->weaponCategory = WeaponCategory::kMelee;
        settings.Weapon(WeaponType::kArrow)->weaponCategory = WeaponCategory::kRemotely;
        scene = std::make_unique<Testing::BattleScene>();
        canvasTemplate = Engine::LoadTemplate(Engine::Json::Parse(kWarningCanvas, "warning canvas"));
        layer = canvasObject->FindChild("BaseLayer0");
        ArrangeInterface();
        preview = SceneObject::New("Warnings")->AddComponent<MonsterPreview>();
        preview->canvasPrefab = canvasTemplate;
        scene->battle->monsterPreview = preview;
        // The canvas comes from canvasPrefab by the end of this frame, and tests read it straight
        // after, so the prefab has to be set before the frame runs.
        Engine::Testing::Frame();
    }

    /// What a test changes of the interface before the warnings start.
    virtual void ArrangeInterface() {}

    void TearDown() override {
        scene.reset();
        Engine::DestroyImmediate(canvasTemplate);
    }

    /// Warns of monsters from the large-grid cell nearest to a ground point, and gives the marker, if one was made.
    Ref<MonsterPreviewGo> Warn(std::initializer_list<SoldierType> kinds, Vector2 ground) {
        auto types = Engine::List<SoldierType>::New();
        for (const SoldierType kind : kinds) types.Add(kind);
        // The point is turned into a grid cell, so a marker's ground position is that of the cell
        // and may differ from the point given.
        const Vector2Int cell = utils::MathUtil::HexagoPosition2Index(ground, utils::AreaUtil::radius);
        scene->battle->MonsterWarnning(types, 7, cell);
        if (!preview->canvas) return nullptr;
        // The canvas also holds the hidden marker template as a child; a new marker comes after
        // it, so the last child is the latest one.
        const auto& markers = preview->canvas->Owner()->Children();
        return markers.back()->GetComponent<MonsterPreviewGo>();
    }

    static bool Shown(const Ref<Engine::Transform>& icon) { return icon->Owner()->ActiveSelf(); }
    static float Red(const Ref<Engine::Transform>& icon) {
        return icon->Owner()->GetComponent<Engine::UiImage>()->GetColor().r;
    }

    ::Testing::LogCapture log;
    ::Testing::FakeSettings settings;
    std::unique_ptr<Testing::BattleScene> scene;
    Ref<SceneObject> layer;
    Ref<SceneObject> canvasTemplate;
    Ref<MonsterPreview> preview;
};

TEST_F(MonsterWarnings, TheCanvasIsMadeUnderTheBaseLayerWithItsMarkerTemplateHidden) {
    EXPECT_EQ(preview->canvas->Parent()->Owner()->Name(), "BaseLayer0");
    // previewPrefab is the child inside the template, while the made canvas has its own copy of
    // that child, which stays inactive.
    EXPECT_EQ(preview->previewPrefab, canvasTemplate->FindChild("MonsterPreview"));
    EXPECT_FALSE(preview->canvas->Owner()->FindChild("MonsterPreview")->ActiveSelf());
    EXPECT_EQ(preview->previewDuration, 2);
}

TEST_F(MonsterWarnings, TheIconsShowTheWeaponKindsOfTheSoldiersAndBlinkFromBlackToRed) {
    // Two kinds of soldier with the same weapon category light one icon; the mix of arrow and
    // spear below lights both.
    const Ref<MonsterPreviewGo> melee = Warn({SoldierType::kLightCavalry, SoldierType::kHeavyCavalry}, {-600, 0});
    const Ref<MonsterPreviewGo> mixed = Warn({SoldierType::kRemotelyInfantry, SoldierType::kLightCavalry}, {-600, 0});
    EXPECT_TRUE(Shown(melee->melee));
    EXPECT_FALSE(Shown(melee->remotely));
    EXPECT_TRUE(Shown(mixed->melee));
    EXPECT_TRUE(Shown(mixed->remotely));
    EXPECT_EQ(mixed->wpos.y, 0);
    EXPECT_EQ(Vector2(mixed->wpos.x, mixed->wpos.z),
              utils::MathUtil::HexagoIndex2Position(mixed->areaPosition, utils::AreaUtil::radius));

    ::Testing::StepFrames(45, 0.02F);
    // After 45 frames of 0.02 s about 0.9 s have passed, so red is about 0.9. Both markers were
    // made in the same frame, which is why one activeTime serves for all three icons.
    for (const auto& icon : {melee->melee, mixed->melee, mixed->remotely}) {
        EXPECT_NEAR(Red(icon), std::fmod(mixed->activeTime, 1.0F), 1e-5F);
        EXPECT_GT(Red(icon), 0.5F);
    }
    ::Testing::StepFrames(10, 0.02F); // past a second: black again, rising
    // With 55 frames the time is about 1.1 s, whose fraction is 0.1.
    EXPECT_LT(Red(mixed->remotely), 0.2F);
}

TEST_F(MonsterWarnings, AMarkerStandsInsideTheBorderThatItsBaseLiesBeyond) {
    const Ref<MonsterPreviewGo> left = Warn({SoldierType::kLightCavalry}, {-600, 0});
    const Ref<MonsterPreviewGo> above = Warn({SoldierType::kLightCavalry}, {0, 600});
    Engine::Testing::Frame();
    const float halfWidth = static_cast<float>(kScreen.x) / 2;
    const float halfHeight = static_cast<float>(kScreen.y) / 2;

    // Canvas points are measured from the middle, so on 800 × 600 the left border is at x = -400
    // and the top one at y = 300. The marker sits kBorderInset inside its border, and its other
    // coordinate has to stay within the screen.
    EXPECT_NEAR(left->rectTransform->AnchoredPosition().x, -halfWidth + MonsterPreviewGo::kBorderInset, 0.1F);
    EXPECT_LT(std::abs(left->rectTransform->AnchoredPosition().y), halfHeight);
    EXPECT_TRUE(left->Owner()->GetComponent<Engine::VerticalLayoutGroup>());
    EXPECT_FALSE(left->Owner()->GetComponent<Engine::HorizontalLayoutGroup>());

    EXPECT_NEAR(above->rectTransform->AnchoredPosition().y, halfHeight - MonsterPreviewGo::kBorderInset, 0.1F);
    EXPECT_LT(std::abs(above->rectTransform->AnchoredPosition().x), halfWidth);
    const Ref<Engine::HorizontalLayoutGroup> row = above->Owner()->GetComponent<Engine::HorizontalLayoutGroup>();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->childControlWidth);
    EXPECT_FALSE(row->childControlHeight);
    EXPECT_FALSE(above->Owner()->GetComponent<Engine::VerticalLayoutGroup>());
}

TEST_F(MonsterWarnings, AMarkerWhoseBaseIsInViewStaysWhereItWasMade) {
    const Ref<MonsterPreviewGo> near = Warn({SoldierType::kLightCavalry}, {0, 0});
    // An arbitrary place: any repositioning in the next three frames would overwrite it and fail
    // the comparison.
    near->rectTransform->SetAnchoredPosition({12, 34});
    ::Testing::StepFrames(3);
    EXPECT_EQ(near->rectTransform->AnchoredPosition(), (Vector2{12, 34}));
    EXPECT_FALSE(near->Owner()->GetComponent<Engine::HorizontalLayoutGroup>());
    EXPECT_FALSE(near->Owner()->GetComponent<Engine::VerticalLayoutGroup>());
}

TEST_F(MonsterWarnings, TheCanvasAndItsMarkersGoWithTheComponent) {
    const Ref<MonsterPreviewGo> marker = Warn({SoldierType::kLightCavalry}, {-600, 0});
    const Ref<Engine::Transform> canvas = preview->canvas;
    Engine::Destroy(preview->Owner());
    Engine::Testing::Frame();
    EXPECT_FALSE(canvas);
    EXPECT_FALSE(marker);
    // The canvas hangs under the layer and not under the component's own object, so the component
    // has to remove it itself; the hierarchy would not.
    EXPECT_TRUE(layer->Children().empty()) << "the interface is as it was before the battle";
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

TEST_F(MonsterWarnings, AMarkerGoesAfterTheWarningDuration) {
    const Ref<MonsterPreviewGo> marker = Warn({SoldierType::kLightCavalry}, {-600, 0});
    ::Testing::StepFrames(95, 0.02F);
    // 95 frames of 0.02 s make 1.9 s, inside the two seconds; ten more make 2.1 s and pass them.
    EXPECT_TRUE(marker);
    ::Testing::StepFrames(10, 0.02F);
    EXPECT_FALSE(marker);
}

/// The same, with the interface root's layer renamed before the warnings start.
class MonsterWarningsWithoutTheLayer : public MonsterWarnings {
    void ArrangeInterface() override { layer->SetName("Layer"); }
};

TEST_F(MonsterWarningsWithoutTheLayer, ShowNothingAndSayWhyOnce) {
    EXPECT_FALSE(preview->canvas);
    Warn({SoldierType::kLightCavalry}, {-600, 0});
    EXPECT_TRUE(layer->Children().empty());
    // One element means one warning in all, although monsters were announced after the component
    // had started.
    EXPECT_THAT(log.Warnings(), testing::ElementsAre(testing::HasSubstr("has no \"BaseLayer0\"")));
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

// A battle without any interface, as in the battle's own tests and simulations: it runs, and warns of nothing.
TEST(MonsterWarningsWithoutAnInterface, ShowNothingAndSayWhyOnce) {
    const ::Testing::LogCapture log;
    const ::Testing::FakeSettings settings;
    Engine::RegisterUiTypes();
    Testing::BattleScene scene;
    const Ref<SceneObject> canvasTemplate = Engine::LoadTemplate(Engine::Json::Parse(kWarningCanvas, "warning canvas"));
    const Ref<MonsterPreview> preview = SceneObject::New("Warnings")->AddComponent<MonsterPreview>();
    preview->canvasPrefab = canvasTemplate;
    scene.battle->monsterPreview = preview;
    ::Testing::StepFrames(2);
    // Counted after two frames, so what the component makes on starting is already included and a
    // difference would point to the warning call.
    const int objects = Engine::Object::LiveCount();
    scene.battle->MonsterWarnning({SoldierType::kLightCavalry}, 1, {0, 2});
    ::Testing::StepFrames(2);
    EXPECT_FALSE(preview->canvas);
    EXPECT_EQ(Engine::Object::LiveCount(), objects) << "no marker was made";
    EXPECT_THAT(log.Warnings(),
                testing::ElementsAre("There is no interface root, so incoming monsters are not shown."));
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
    Engine::DestroyImmediate(canvasTemplate);
}

} // namespace
} // namespace pell::ruk
