/*
 * Exercises placing combs and fences, the big skill, vibration, the level's comb offer and ground
 * picking, then a comb's bar and pedestal colours. The placing tests share a fixture with faked
 * settings, a battle scene and a default world; what BattleOpUtil asks for is read back from the
 * skill input system's list. Random outcomes are not mocked: the tests read the generator's state,
 * work out the coming draws themselves and compare. Frames are stepped by hand where a component
 * has to start or a comb has to land.
 */
#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "battle/components/comb_authoring.h"
#include "battle/components/components.h"
#include "battle/components/fence_authoring.h"
#include "battle/random_factory.h"
#include "battle/systems/skill_input_system.h"
#include "battle/systems/system_groups.h"
#include "battle_scene.h"
#include "engine/ecs/world.h"
#include "engine/input/vibration.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "settings_fake.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Vector3;
using utils::AreaUtil;
using utils::BattleOpUtil;

/// The draw that `RandomFactory::NextInt(0, 1000)` will make from a state.
int DrawFrom(std::uint32_t state) {
    // The 64-bit product keeps the high bits that a 32-bit one would lose, and the shift scales
    // the state to 0..999. A state of 2147483648, half the range, gives 500; the largest state
    // gives 999.
    return static_cast<int>((static_cast<std::uint64_t>(state) * 1000) >> 32);
}

/// A comb as the scripts make it from its template.
Engine::Ref<Engine::SceneObject> MakeComb(Vector3 position) {
    const auto object = Engine::SceneObject::New("Comb");
    object->AddComponent<HP>();
    object->AddComponent<Comb>()->combType = CombType::kLaserTower;
    // The child's name matters, since the tests look it up as "CombEntity". It is parented before
    // the position is set, so it moves along with the comb.
    const auto entity = Engine::SceneObject::New("CombEntity");
    entity->AddComponent<CombAuthoring>();
    entity->GetTransform()->SetParent(object->GetTransform());
    object->GetTransform()->SetPosition(position);
    return object;
}

// Gives each test a started level 1 and a world that receives skill requests. The members are
// built before the constructor's body runs, so the scene exists when the world is made; the
// destructor's body removes the world before the scene and the settings go.
class Placing : public testing::Test {
protected:
    Placing() {
        // Registration comes before the world is created, so that the world holds the system that
        // Requests() looks up.
        Engine::RegisterSystems<systems::group::InputSystemGroup, systems::SkillInputSystem>();
        world = &Engine::World::CreateDefault();
        // A comb that has landed is expected to show these 50 points, so they are set before a
        // test places anything.
        settings.Comb(CombType::kLaserTower)->hp = 50;
        scene.battle->StartBattle(1, nullptr, nullptr);
    }
    ~Placing() override { Engine::World::DestroyDefault(); }

    std::vector<systems::SkillInputSystem::SkillInfo>& Requests() const {
        return world->GetExistingSystem<systems::SkillInputSystem>()->skillInfos;
    }

    ::Testing::FakeSettings settings;
    Testing::BattleScene scene;
    Engine::World* world = nullptr;
};

// The same point is placed as area 1 and as area 6, with 13 seeds each (1, 4, up to 37). The order
// of the draws counts: the first picks the area, where 500 or more means the other one, and the
// second picks enhancement, true below 300. Draws of 620 and 120 turn a comb placed in area 1 into
// an enhanced one in area 6.
TEST_F(Placing, ACombOnASpokeGoesToEitherAreaByTheDrawsAndMayComeOutEnhanced) {
    const AreaUtil::Area& one = AreaUtil::GetArea(1);
    for (const auto& [placedIn, spoke, other] : {std::tuple{1, one.v1 * 0.5F, 6}, std::tuple{6, one.v1 * 0.5F, 1}}) {
        for (std::uint32_t seed = 1; seed < 40; seed += 3) {
            RandomFactory::SetSeed(seed);
            // Taken after seeding and before placing, because a draw depends on the current state
            // and not on the seed number itself.
            const std::uint32_t first = RandomFactory::State();
            const std::uint32_t second = RandomFactory::Step(first);
            const auto object = MakeComb(spoke);
            BattleOpUtil::PlaceComb(placedIn, object);
            const Comb& comb = *object->GetComponent<Comb>();
            EXPECT_EQ(comb.soldierArrayId, DrawFrom(first) >= 500 ? other : placedIn) << placedIn << " " << seed;
            const bool enhanced = DrawFrom(second) < 300;
            EXPECT_EQ(comb.isEnhanced, enhanced);
            // The flag is held twice, on the comb and on its authoring child, and both have to
            // follow the same draw.
            EXPECT_EQ(object->FindChild("CombEntity")->GetComponent<CombAuthoring>()->isEnhanced, enhanced);
            // An extra or missing draw would shift every later random result of a seeded battle,
            // so the state is checked as well as the outcome.
            EXPECT_EQ(RandomFactory::State(), RandomFactory::Step(second)) << "two draws";
        }
    }
}

TEST_F(Placing, ACombInsideItsAreaStaysDrawsNothingAndClearsTheGroundUnderIt) {
    // A point halfway to the area's centre is off the border, so the area passed in stands and the
    // generator must not move.
    const Vector3 inside = AreaUtil::GetAreaCenterPos(3) * 0.5F;
    RandomFactory::SetSeed(5);
    const std::uint32_t state = RandomFactory::State();
    const auto object = MakeComb(inside);
    BattleOpUtil::PlaceComb(3, object);
    EXPECT_EQ(RandomFactory::State(), state);
    EXPECT_EQ(object->GetComponent<Comb>()->soldierArrayId, 3);
    EXPECT_FALSE(object->GetComponent<Comb>()->isEnhanced);
    ASSERT_EQ(Requests().size(), 1U);
    EXPECT_EQ(Requests()[0].skillType, components::SkillType::kCreateComb);
    EXPECT_EQ(Requests()[0].position, inside);
    EXPECT_EQ(Requests()[0].damage, 10000);

    ::Testing::StepFrames(15);
    // A comb joins the base's list when its fall ends, not when it is placed; the fifteen frames
    // give it time to land and be converted.
    EXPECT_EQ(scene.battle->PlayerBaseInfo()->combs.Count(), 1) << "it landed";
    const Engine::Entity entity = object->GetComponent<Comb>()->entity;
    ASSERT_TRUE(world->Exists(entity)) << "and became an entity";
    EXPECT_EQ(world->GetShared<components::SoldierArray>(entity).value, 3);
    EXPECT_EQ(object->GetComponent<Comb>()->Hp(), 50);
}

TEST_F(Placing, TheBigSkillGoesToTheSkillInput) {
    BattleOpUtil::ReleaseBigSkill({1, 0, 2}, 55);
    // The skill shows up as one queued request, before any frame has run, with the damage passed
    // through unchanged and a zero direction.
    ASSERT_EQ(Requests().size(), 1U);
    EXPECT_EQ(Requests()[0].skillType, components::SkillType::kBigSkill);
    EXPECT_EQ(Requests()[0].direction, Vector3{});
    EXPECT_EQ(Requests()[0].damage, 55);
}

TEST(BattleOpUtil, VibratesTheMotorInPlaceOncePerCall) {
    int pulses = 0;
    // The motor outlives the call while the lambda refers to a local counter, so it has to be
    // removed before the test returns. Removing it midway also covers the call without a motor.
    Engine::Vibration::SetMotor([&pulses] { ++pulses; });
    BattleOpUtil::Vibrate();
    BattleOpUtil::Vibrate();
    EXPECT_EQ(pulses, 2);
    Engine::Vibration::SetMotor(nullptr);
    BattleOpUtil::Vibrate();
    EXPECT_EQ(pulses, 2) << "without a motor a pulse goes nowhere";
}

TEST(BattleOpUtil, LaysAFenceAcrossItsAreaOnTheHexagonThroughThePoint) {
    const AreaUtil::Area& area = AreaUtil::GetArea(2);
    const Vector3 outer = (area.v1 + area.v2) / 2.0F;
    // A share of 1 uses the outer point itself and 0.5 the point halfway to the origin. The
    // expected coordinates shrink by the same share: where the area has 8, the fence has 8 and
    // then 4.
    for (const float share : {1.0F, 0.5F}) {
        const auto object = Engine::SceneObject::New("Fence");
        const auto fence = object->AddComponent<FenceAuthoring>();
        BattleOpUtil::PlaceFence(2, object, outer * share);
        EXPECT_NEAR(fence->v1.x, area.v1.x * share, 1e-4);
        EXPECT_NEAR(fence->v1.z, area.v1.z * share, 1e-4);
        EXPECT_NEAR(fence->v4.z, area.v2.z * share, 1e-4);
        EXPECT_NEAR(glm::distance(fence->v1, fence->v2), 0.1F, 1e-5) << "0.1 deep";
        EXPECT_LT(glm::length(fence->v3), glm::length(fence->v4)) << "on the inner side";
        EXPECT_FALSE(object->GetComponent<Engine::ConversionMarker>()) << "not converted";
    }
    const auto object = Engine::SceneObject::New("Fence");
    const auto fence = object->AddComponent<FenceAuthoring>();
    // At the origin the hexagon has no size, and the fence collapses to zero instead of failing.
    // An object without a FenceAuthoring does fail, with a null reference.
    BattleOpUtil::PlaceFence(2, object, {0, 0, 0});
    EXPECT_EQ(fence->v1, Vector3{});
    EXPECT_THROW(BattleOpUtil::PlaceFence(2, Engine::SceneObject::New("Bare"), {}), Engine::NullReferenceError);
}

TEST(BattleOpUtil, OffersTheLevelsCombsWithItsCoolDowns) {
    ::Testing::FakeSettings settings;
    // Each setting gets a different cool-down, so a result shows whether it came from the setting
    // or from the level.
    for (const auto& [type, coolDown] : {std::pair{CombType::kTurret, 3.0F}, std::pair{CombType::kHeavyCavalry, 4.0F},
                                         std::pair{CombType::kFence, 5.0F}}) {
        const auto setting = settings.Comb(type);
        setting->combType = type;
        setting->combOpCd = coolDown;
    }
    const Testing::BattleScene scene;
    scene.battle->StartBattle(1, nullptr, nullptr);
    LevelInfo& level = *scene.battle->LevelInfo();
    // The second value decides the cool-down: -1 keeps the setting's own, so the turret stays at
    // 3, while 1 replaces the cavalry's 4. Zero replaces too: the fence gets 0 and not its 5.
    level.unlockedCombs.Add(std::make_shared<UnlockedCombInfo>(UnlockedCombInfo{CombType::kTurret, -1}));
    level.unlockedCombs.Add(std::make_shared<UnlockedCombInfo>(UnlockedCombInfo{CombType::kHeavyCavalry, 1}));
    level.unlockedCombs.Add(std::make_shared<UnlockedCombInfo>(UnlockedCombInfo{CombType::kFence, 0}));

    auto offer = BattleOpUtil::GetUnlockedCombSetting();
    ASSERT_EQ(offer.Count(), 3);
    EXPECT_EQ(offer[0]->combOpCd, 3);
    EXPECT_EQ(offer[1]->combOpCd, 1);
    EXPECT_EQ(offer[2]->combOpCd, 0);
    // An override written into the shared setting would still be there for the next level, so the
    // fence's 5 is read again after the offer said 0.
    EXPECT_EQ(BattleOpUtil::GetCombSetting(CombType::kFence)->combOpCd, 5) << "the assets are never changed";

    // Without soldier spawning the heavy cavalry drops out and the rest close up, which moves the
    // fence from index 2 to 1.
    level.playerCanSpawnSoldier = false;
    offer = BattleOpUtil::GetUnlockedCombSetting();
    ASSERT_EQ(offer.Count(), 2);
    EXPECT_EQ(offer[1]->combType, CombType::kFence);

    // The order is that of the level's JSON. Level 9 has no template, and asking for it throws
    // instead of giving an empty list.
    EXPECT_THAT(BattleOpUtil::GetUnlockedMonsters(1).Items(),
                testing::ElementsAre(CombType::kLightCavalry, CombType::kHeavyCavalry));
    EXPECT_THROW(BattleOpUtil::GetUnlockedMonsters(9), Engine::NullReferenceError);
}

TEST(BattleOpUtil, FindsTheGroundUnderAScreenPointOrNothingAboveTheHorizon) {
    const Testing::BattleScene scene;
    const auto camera = scene.battle->mainCamera->GetTransform();
    // Ten up, ten back and pitched down by 45 degrees, the camera looks straight at the origin, so
    // the middle of the screen has to meet the ground there.
    camera->SetPosition({0, 10, -10});
    camera->SetEulerAngles({45, 0, 0});
    const Engine::Vector2Int size = scene.battle->mainCamera->TargetSize();
    const Vector3 centre = BattleOpUtil::ScreenPos2BattleWorldPos({size.x / 2.0F, size.y / 2.0F});
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    EXPECT_NEAR(centre.z, 0, 1e-3);
    // Pitched upward, the ray from the middle never reaches the ground, and the answer is exactly
    // the zero vector.
    camera->SetEulerAngles({-30, 0, 0});
    EXPECT_EQ(BattleOpUtil::ScreenPos2BattleWorldPos({size.x / 2.0F, size.y / 2.0F}), Vector3{});
}

// The comb is never handed its bar, so this nesting and these names are what leads it to the
// slider and the image.
TEST(Comb, ItsBarTurnsRedBelowHalfAndStaysRed) {
    const auto object = Engine::SceneObject::New("Comb");
    const auto canvas = Engine::SceneObject::New("HP");
    const auto bar = Engine::SceneObject::New("Progress Bar");
    const auto area = Engine::SceneObject::New("Fill Area");
    const auto fill = Engine::SceneObject::New("Fill");
    canvas->GetTransform()->SetParent(object->GetTransform());
    bar->GetTransform()->SetParent(canvas->GetTransform());
    area->GetTransform()->SetParent(bar->GetTransform());
    fill->GetTransform()->SetParent(area->GetTransform());
    const auto worldCanvas = canvas->AddComponent<Engine::Canvas>();
    const auto slider = bar->AddComponent<Engine::Slider>();
    const auto image = fill->AddComponent<Engine::UiImage>();
    image->SetColor({0, 1, 0, 1});
    const auto camera = Engine::SceneObject::New("Camera");
    const auto view = camera->AddComponent<Engine::Camera>();
    object->AddComponent<HP>();
    const auto comb = object->AddComponent<Comb>();
    ::Testing::StepFrames();
    EXPECT_EQ(worldCanvas->WorldCamera(), view) << "the bar's canvas is seen by the main camera";

    comb->SetTotalHp(100);
    // Of a total of 100, 60 keeps the green, 40 is below half and brings kLowColor, and 90 fills
    // the bar to 0.9 without bringing the green back.
    comb->SetHp(60);
    EXPECT_FLOAT_EQ(slider->Value(), 0.6F);
    EXPECT_EQ(image->GetColor(), (Engine::Color{0, 1, 0, 1}));
    comb->SetHp(40);
    EXPECT_EQ(image->GetColor(), HP::kLowColor);
    comb->SetHp(90);
    EXPECT_FLOAT_EQ(slider->Value(), 0.9F);
    EXPECT_EQ(image->GetColor(), HP::kLowColor);
    EXPECT_EQ(comb->Hp(), 90);
    // No BattleScene owns these objects, so the test destroys them itself and leaves no camera
    // behind for later tests.
    Engine::DestroyImmediate(object);
    Engine::DestroyImmediate(camera);
}

TEST(Comb, ColoursItsPedestalByArmy) {
    const auto object = Engine::SceneObject::New("Comb");
    const auto pedestal = Engine::SceneObject::New("pedestal");
    const auto renderer = Engine::SceneObject::New("pedestal (2)");
    pedestal->GetTransform()->SetParent(object->GetTransform());
    renderer->GetTransform()->SetParent(pedestal->GetTransform());
    const auto mesh = renderer->AddComponent<Engine::MeshRenderer>();
    const auto comb = object->AddComponent<Comb>();
    ::Testing::StepFrames();
    const auto tint = [&mesh] { return mesh->GetPropertyBlock().GetColor("_Terrain_Color"); };
    comb->soldierArrayId = 2;
    comb->ResetColor();
    EXPECT_EQ(tint(), (Engine::Color{0, 0, 0, 1}));
    comb->soldierArrayId = 3;
    comb->ResetColor();
    EXPECT_EQ(tint(), (Engine::Color{48 / 255.0F, 48 / 255.0F, 48 / 255.0F, 1}));
    // Coming right after army 3, the unchanged colour shows that army 0 leaves the pedestal as it
    // was, while 7 lies outside the colours and throws.
    comb->soldierArrayId = 0;
    comb->ResetColor();
    EXPECT_EQ(tint(), (Engine::Color{48 / 255.0F, 48 / 255.0F, 48 / 255.0F, 1})) << "army 0 has no colour";
    comb->soldierArrayId = 7;
    EXPECT_THROW(comb->ResetColor(), Engine::IndexError);
    Engine::DestroyImmediate(object);
}

} // namespace
} // namespace pell::ruk
