/*
 * Converts scene objects with authoring components into entities and checks which components and
 * values the entities get. A test fills in the fake settings, builds an object, passes it to
 * Engine::Conversion and reads the entity back from the world. The numbers come from two places:
 * the authoring component, which holds such things as team or corners, and the setting of the
 * matching kind, which holds hit points or damage. Settings must therefore be in place before
 * Convert runs. A figure, soldier kind or template that was not given leads to absent components
 * or null entities, not to an exception.
 */
#include "battle/components/bullet_authoring.h"
#include "battle/components/components.h"
#include "battle/components/fence_authoring.h"
#include "battle/components/obstacle_authoring.h"
#include "battle/components/soldier_authoring.h"
#include "battle/render/skinning.h"
#include "battle/settings_fake.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/render_mesh.h"
#include "engine/scene/scene_object.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace pell::ruk::components {
namespace {

using Engine::Entity;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

class Recipes : public testing::Test {
protected:
    // The two kinds take different paths: the infantry's sword is melee, the archer's crossbow is
    // ranged. The crossbow's bullet type is set to something other than an arrow, so that a test
    // can tell whether it is used.
    Recipes() {
        settings.global->playerMosterSoldierPowerRatio = 1.5F;
        const Ref<SoldierSetting> infantry = settings.Soldier(SoldierType::kShortInfantry);
        infantry->hp = 100;
        infantry->weaponType = WeaponType::kShortSword;
        infantry->rvoRadius = 0.5F;
        infantry->rvoNeighborDist = 7;
        sword = settings.Weapon(WeaponType::kShortSword);
        sword->damage = 3;
        sword->attackDistance = 1;
        sword->weaponCategory = WeaponCategory::kMelee;
        const Ref<SoldierSetting> archer = settings.Soldier(SoldierType::kRemotelyInfantry);
        archer->weaponType = WeaponType::kCrossbow;
        const Ref<WeaponSetting> crossbow = settings.Weapon(WeaponType::kCrossbow);
        crossbow->weaponCategory = WeaponCategory::kRemotely;
        crossbow->bulletType = BulletType::M60Bullet;
        crossbow->bulletSpeed = 14;
    }

    // Builds and converts one soldier. position and center are passed separately because the
    // entity stores their difference, and the array and base ids are numbers that can be
    // recognised again in the entity. The animation has clips but neither texture nor boxes, so
    // the soldier gets no render mesh.
    Entity ConvertSoldier(SoldierType type, int team, Vector3 position, Vector3 center) {
        const Ref<SceneObject> object = SceneObject::New("Soldier");
        object->GetTransform()->SetPosition(position);
        object->AddComponent<SoldierTypeComponentAuthoring>()->value = type;
        const Ref<SoldierCompomentAuthoring> soldier = object->AddComponent<SoldierCompomentAuthoring>();
        soldier->team = team;
        soldier->soldierArrayId = team == 1 ? 12 : 2;
        soldier->center = center;
        soldier->baseInfoId = 7;
        soldier->anim = Engine::Make<GPUSkinningAnimation>();
        soldier->anim->clips = {{"idle", 30, 1.5F, true, 0, false}, {"walk", 24, 0.5F, false, 40, true}};
        return Engine::Conversion(world).Convert(object);
    }

    Testing::FakeSettings settings;
    Ref<WeaponSetting> sword;
    Engine::World world;
};

TEST_F(Recipes, OnlyTheFirstTeamIsStrongerByThePowerRatio) {
    const Entity player = ConvertSoldier(SoldierType::kShortInfantry, 0, {3, 0, 4}, {1, 0, 1});
    const Entity monster = ConvertSoldier(SoldierType::kShortInfantry, 1, {3, 0, 4}, {1, 0, 1});
    const Entity other = ConvertSoldier(SoldierType::kShortInfantry, 2, {3, 0, 4}, {1, 0, 1});

    // Hit points are 100 * 1.5 = 150; damage is 3 * 1.5 = 4.5, of which the whole 4 is kept.
    EXPECT_EQ(world.GetComponent<HitPoint>(player).value, 150);
    EXPECT_EQ(world.GetComponent<Weapon>(player).damage, 4);
    EXPECT_EQ(world.GetComponent<HitPoint>(monster).value, 100);
    EXPECT_EQ(world.GetComponent<Weapon>(monster).damage, 3);
    EXPECT_EQ(world.GetComponent<HitPoint>(other).value, 100) << "a third side is a player without the ratio";
    EXPECT_EQ(world.GetComponent<Weapon>(other).damage, 3);

    EXPECT_TRUE(world.HasComponent<Player>(player));
    EXPECT_TRUE(world.HasComponent<Player>(other));
    EXPECT_FALSE(world.HasComponent<Monster>(other));
    EXPECT_TRUE(world.HasComponent<Monster>(monster));
    EXPECT_TRUE(world.HasComponent<Violent>(monster));
    EXPECT_FALSE(world.HasComponent<SpawnPosition>(monster));
    // The spawn position is the center handed in and not the soldier's own position, which goes
    // into TargetPosition.
    EXPECT_EQ(world.GetComponent<SpawnPosition>(player).value, Vector3(1, 0, 1));

    EXPECT_EQ(world.GetShared<Team>(monster).value, 1);
    EXPECT_EQ(world.GetShared<SoldierArray>(monster).value, 12);
    EXPECT_EQ(world.GetShared<BaseInfoId>(player).value, 7);
    // The offset is position less center: (3, 0, 4) - (1, 0, 1) = (2, 0, 3).
    EXPECT_EQ(world.GetComponent<ArrayCenterOffset>(player).value, Vector3(2, 0, 3));
    EXPECT_EQ(world.GetComponent<TargetPosition>(player).value, Vector3(3, 0, 4));
    EXPECT_EQ(world.GetComponent<Weapon>(player).attackDistance, 1.5F);
    EXPECT_EQ(world.GetComponent<RvoAgent>(player).neighborDist, 7.0F);
    EXPECT_TRUE(world.HasComponent<MeleeWeapon>(player));
    EXPECT_EQ(world.GetComponent<PrefVelocity>(player).maxSpeed, 10.0F);
}

TEST_F(Recipes, ASoldierCopiesTheClipsOfItsAnimationInOrder) {
    const Entity soldier = ConvertSoldier(SoldierType::kShortInfantry, 0, {}, {});
    const Engine::Buffer<GPUSkinningClipInfo> clips = world.GetBuffer<GPUSkinningClipInfo>(soldier);
    ASSERT_EQ(clips.Length(), 2);
    EXPECT_EQ(clips[0].clipFPS, 30);
    EXPECT_EQ(clips[0].wrapMode, GPUSkinningWrapMode::Loop);
    EXPECT_EQ(clips[1].clipLength, 0.5F);
    EXPECT_EQ(clips[1].pixelSegmentation, 40);
    EXPECT_TRUE(clips[1].RandomStartTime);
    // ClipIndex counts into the clip buffer, so the clips must keep the animation's order; 0 is
    // the idle clip here.
    EXPECT_EQ(world.GetComponent<ClipIndex>(soldier).value, 0);
}

TEST_F(Recipes, SoldiersOfOneFigureAndSideShareOneRenderMeshAndTheSidesDiffer) {
    // This is the one test whose soldiers have a baked figure and so get a material, and the
    // skinning shaders are registered before the first of them converts.
    systems::RegisterSkinningShaders();
    const Ref<GPUSkinningAnimation> figure = Engine::Make<GPUSkinningAnimation>();
    figure->boneCount = 1;
    figure->texture = Engine::Make<Engine::Picture>(1, 1, Engine::Bytes(4, 0));
    figure->boxes = {{0, {0, 0.5F, 0}, {1, 1, 1}, {1, 1, 1}, false}, {0, {0, 1.5F, 0}, {0.5F, 0.5F, 0.5F}, {}, true}};
    // The soldiers have to use the same figure object to share a mesh; ConvertSoldier would give
    // each an animation of its own.
    const auto convert = [&](int team) {
        const Ref<SceneObject> object = SceneObject::New("Soldier");
        object->AddComponent<SoldierTypeComponentAuthoring>()->value = SoldierType::kShortInfantry;
        const Ref<SoldierCompomentAuthoring> soldier = object->AddComponent<SoldierCompomentAuthoring>();
        soldier->team = team;
        soldier->anim = figure;
        return Engine::Conversion(world).Convert(object);
    };
    const Entity first = convert(0);
    const Entity second = convert(0);
    const Entity monster = convert(1);
    const Engine::RenderMesh& look = world.GetShared<Engine::RenderMesh>(first);
    EXPECT_EQ(look, world.GetShared<Engine::RenderMesh>(second));
    EXPECT_EQ(look.mesh->VertexCount(), 48) << "two boxes of six faces of four corners";
    // Each box adds 24 corners, so corner 24 is the first of the second box.
    EXPECT_EQ(look.mesh->Colors()[24].a, 0) << "the second box shows the side's colour";
    const Engine::RenderMesh& red = world.GetShared<Engine::RenderMesh>(monster);
    // The sides share the mesh and differ in the material, which carries _TeamColor.
    EXPECT_EQ(red.mesh, look.mesh);
    EXPECT_NE(red.material, look.material);
    EXPECT_NE(red.material->Properties().GetColor("_TeamColor"), look.material->Properties().GetColor("_TeamColor"));

    // A soldier without a baked figure still converts, and shows nothing.
    EXPECT_FALSE(world.HasComponent<Engine::RenderMesh>(ConvertSoldier(SoldierType::kShortInfantry, 0, {}, {})));
}

TEST_F(Recipes, ARangedSoldierAlwaysFiresArrows) {
    const Entity archer = ConvertSoldier(SoldierType::kRemotelyInfantry, 1, {}, {});
    // The crossbow's setting names M60Bullet, which is passed over, while its speed of 14 is taken
    // over.
    EXPECT_EQ(world.GetComponent<RemotelyWeapon>(archer).bulletType, BulletType::Arrow);
    EXPECT_EQ(world.GetComponent<RemotelyWeapon>(archer).bulletSpeed, 14.0F);
    EXPECT_FALSE(world.HasComponent<MeleeWeapon>(archer));
}

TEST_F(Recipes, ASoldierWithoutItsKindStopsAfterItsClips) {
    Testing::LogCapture log;
    const Ref<SceneObject> object = SceneObject::New("Nameless");
    // Without the type component there is no setting to look up. The clips are dealt with before
    // that point, so their buffer exists, empty as no animation was given, while the team, which
    // comes after it, is missing; the one error logged names the object.
    object->AddComponent<SoldierCompomentAuthoring>();
    const Entity soldier = Engine::Conversion(world).Convert(object);
    EXPECT_TRUE(world.HasComponent<GPUSkinningClipInfo>(soldier));
    EXPECT_EQ(world.GetBuffer<GPUSkinningClipInfo>(soldier).Length(), 0);
    EXPECT_FALSE(world.HasComponent<Team>(soldier));
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::HasSubstr("Nameless")));
}

TEST_F(Recipes, AnObstacleLoopsBackToItsFirstCornerAndTakesPartThoughItsObjectIsOff) {
    const Ref<SceneObject> object = SceneObject::New("Rock");
    object->AddComponent<ObstacleAuthoring>()->vertices = {{0, 0}, {4, 0}, {4, 3}};
    object->SetActive(false);
    const Entity rock = Engine::Conversion(world).Convert(object);
    const Engine::Buffer<Obstacle> corners = world.GetBuffer<Obstacle>(rock);
    ASSERT_EQ(corners.Length(), 3);
    // Each element holds the unit direction to the next corner in x and y and the corner itself in
    // z and w. The last one points back to the first: (0, 0) - (4, 3) has length 5, which gives
    // (-0.8, -0.6).
    EXPECT_EQ(corners[0].value, Vector4(1, 0, 0, 0));
    EXPECT_EQ(corners[1].value, Vector4(0, 1, 4, 0));
    EXPECT_EQ(corners[2].value, Vector4(-0.8F, -0.6F, 4, 3));
    EXPECT_FALSE(world.HasComponent<Engine::Disabled>(rock));
}

TEST_F(Recipes, AFenceIsAQuadOfFourCornersWithTheHitPointsOfItsSetting) {
    settings.Comb(CombType::kFence)->hp = 300;
    const Ref<SceneObject> object = SceneObject::New("Fence");
    const Ref<FenceAuthoring> fence = object->AddComponent<FenceAuthoring>();
    fence->soldierArrayId = 4;
    fence->v1 = {0, 5, 0};
    fence->v2 = {2, 5, 0};
    fence->v3 = {2, 5, 2};
    fence->v4 = {2, 5, 2};
    const Entity entity = Engine::Conversion(world).Convert(object);
    const Engine::Buffer<Obstacle> corners = world.GetBuffer<Obstacle>(entity);
    ASSERT_EQ(corners.Length(), 4);
    // Of each corner x and z are used and the height of 5 is dropped: from (2, 0) to (2, 2) the
    // direction is (0, 1).
    EXPECT_EQ(corners[1].value, Vector4(0, 1, 2, 0));
    // v3 and v4 are the same point, so the edge between them has length 0 and its direction comes
    // out as 0 / 0.
    EXPECT_TRUE(std::isnan(corners[2].value.x));
    EXPECT_EQ(world.GetComponent<HitPoint>(entity).value, 300);
    EXPECT_EQ(world.GetShared<SoldierArray>(entity).value, 4);
    EXPECT_TRUE(world.HasComponent<Fence>(entity));
    EXPECT_TRUE(world.HasComponent<HitDamage>(entity));
}

TEST_F(Recipes, ATurretBulletStrikesWithTheTurretsShapeAndSkill) {
    const Ref<WeaponSetting> turret = settings.Weapon(WeaponType::kTurret);
    turret->rangeWeaponType = RangeWeaponType::Circle;
    turret->widthOrRadius = 3;
    turret->skillDuration = 0.5F;
    turret->skillBrokenDuration = 2;
    const Ref<SceneObject> object = SceneObject::New("Shell");
    object->AddComponent<TurretBulletAuthoring>();
    const Entity shell = Engine::Conversion(world).Convert(object);
    EXPECT_EQ(world.GetComponent<Bullet>(shell).sender, Entity::Null());
    EXPECT_EQ(world.GetComponent<PrefVelocity>(shell).maxSpeed, 20.0F);
    EXPECT_EQ(world.GetComponent<GameUnitState>(shell).value, GameUnitStateType::kAttack);
    EXPECT_EQ(world.GetComponent<RangeWeapon>(shell).weaponType, RangeWeaponType::Circle);
    const Skill skill = world.GetComponent<Skill>(shell);
    EXPECT_EQ(skill.rangeRadius, 3.0F);
    // The value is the sum of two fields of the setting: 0.5 + 2 = 2.5.
    EXPECT_EQ(skill.brokenDuration, 2.5F);
    EXPECT_EQ(skill.skillType, SkillType::kNone);
    EXPECT_FALSE(world.HasComponent<BulletQuad>(shell));
}

TEST_F(Recipes, TheTemplateHolderPointsAtItsConvertedTemplates) {
    const Ref<SceneObject> arrow = SceneObject::NewTemplate("Arrow");
    arrow->AddComponent<BulletAuthoring>();
    const Ref<SceneObject> holder = SceneObject::New("Bullets");
    // Of the holder's templates the arrow alone is set. Converting the holder brings the
    // referenced template along and stores its entity; the two left out become the null entity,
    // which a user of SpawnPrefab has to expect.
    holder->AddComponent<SpawnPrefabAuthoring>()->arrowPrefab = arrow;
    const Entity entity = Engine::Conversion(world).Convert(holder);
    const SpawnPrefab prefabs = world.GetComponent<SpawnPrefab>(entity);
    EXPECT_TRUE(world.HasComponent<Engine::Template>(prefabs.arrowPrefab));
    EXPECT_TRUE(world.HasComponent<Bullet>(prefabs.arrowPrefab));
    EXPECT_EQ(prefabs.turretBulletPrefab, Entity::Null());
    EXPECT_EQ(prefabs.m60BulletPrefab, Entity::Null());
}

} // namespace
} // namespace pell::ruk::components
