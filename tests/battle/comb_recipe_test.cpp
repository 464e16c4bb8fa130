/*
 * Converts a "CombEntity" child under a comb object into an entity and checks which components it
 * gets and with what values. The fixture fills the fake settings, Convert builds the object tree
 * and runs the conversion, and the tests read both the resulting entity and the comb above it.
 * What the entity receives depends on the comb's type, the type's settings, the enhanced flag and
 * the object's scale and position.
 */
#include "battle/area_util.h"
#include "battle/comb.h"
#include "battle/components/comb_authoring.h"
#include "battle/components/components.h"
#include "battle/hp.h"
#include "battle/settings_fake.h"
#include "engine/ecs/world.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk::components {
namespace {

using Engine::Entity;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;

class CombRecipe : public testing::Test {
protected:
    CombRecipe() {
        m60 = settings.Weapon(WeaponType::kM60);
        m60->weaponType = WeaponType::kM60;
        m60->spawnBullet = true;
        m60->bulletType = BulletType::M60Bullet;
        m60->bulletSpeed = 30;
        m60->damage = 7;
        m60->coolingTime = 1;
        laser = settings.Weapon(WeaponType::kLaser);
        laser->weaponType = WeaponType::kLaser;
        laser->rangeWeaponType = RangeWeaponType::Rectangle;
        laser->widthOrRadius = 1.5F;
        laser->lengthOrAngle = 12;
        laser->skillType = SkillType::kLaser;
        laser->skillDuration = 0.5F;
        laser->skillBrokenDuration = 1;
        laser->coolingTime = 1;
        laser->damage = 7;
        settings.Comb(CombType::kM60)->weaponType = WeaponType::kM60;
        settings.Comb(CombType::kLaserTower)->weaponType = WeaponType::kLaser;
        // The two producing combs get different numbers (900, 3, 4 here and 50, 6, 2 below), so a
        // recipe that read the wrong setting would show.
        const Ref<CombSetting> tower = settings.Comb(CombType::kCrystalTower);
        tower->hp = 900;
        tower->spawnCount = 3;
        tower->spawnCoolingTime = 4;
        const Ref<CombSetting> energy = settings.Comb(CombType::kEnergy);
        energy->hp = 50;
        energy->spawnCount = 6;
        energy->spawnCoolingTime = 2;
    }

    /// A comb object with its bar and its "CombEntity" child, converted.
    template <class Kind = Comb>
    Entity Convert(CombType type, bool enhanced = false, float scale = 1, Vector3 position = {4, 0, 6}) {
        const Ref<SceneObject> object = SceneObject::New("Comb");
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetLocalScale(Vector3(scale));
        // The fixture's comb is replaced by each call, so after a second Convert it refers to the
        // latest object only.
        comb = object->AddComponent<Kind>();
        comb->combType = type;
        comb->hp = object->AddComponent<HP>();
        const Ref<SceneObject> child = SceneObject::New("CombEntity");
        // The child must hang below the comb before it is converted, because the recipe looks for
        // the comb above it and stops when there is none.
        child->GetTransform()->SetParent(object->GetTransform(), false);
        const Ref<CombAuthoring> authoring = child->AddComponent<CombAuthoring>();
        authoring->soldierArrayId = 3;
        authoring->isEnhanced = enhanced;
        return Engine::Conversion(world).Convert(child);
    }

    ::Testing::FakeSettings settings;
    Ref<WeaponSetting> m60;
    Ref<WeaponSetting> laser;
    Ref<Comb> comb;
    Engine::World world;
};

TEST_F(CombRecipe, AnEnhancedM60HitsAFifthHarderAndAnyOtherEnhancedWeaponCoolsFaster) {
    const Entity gun = Convert(CombType::kM60, true);
    // A fifth more than 7 is 8.4, which is kept as the whole number 8. The cooling time of this
    // weapon stays at 1.
    EXPECT_EQ(world.GetComponent<Weapon>(gun).damage, 8);
    EXPECT_EQ(world.GetComponent<Weapon>(gun).coolingTime, 1.0F);
    EXPECT_EQ(world.GetComponent<RemotelyWeapon>(gun).bulletType, BulletType::M60Bullet);
    const Entity tower = Convert(CombType::kLaserTower, true);
    EXPECT_EQ(world.GetComponent<Weapon>(tower).damage, 7);
    // The expected value is the float just below 0.8F. EXPECT_EQ compares floats exactly, so
    // reordering the arithmetic in the recipe can break this line although the result still prints
    // as 0.8.
    EXPECT_EQ(world.GetComponent<Weapon>(tower).coolingTime, 0.79999995F);
    EXPECT_NE(world.GetComponent<Weapon>(tower).coolingTime, 0.8F);
    const Skill skill = world.GetComponent<Skill>(tower);
    EXPECT_EQ(skill.rangeRadius, 1.5F);
    // This is the setting's skill duration of 0.5 plus its broken duration of 1.
    EXPECT_EQ(skill.brokenDuration, 1.5F);
    EXPECT_EQ(world.GetComponent<RangeWeapon>(tower).lengthOrAngle, 12.0F);
    // Both laser towers read the same setting. Converting the plain one after the enhanced one
    // shows that the bonus went into the entity and not into the setting.
    EXPECT_EQ(world.GetComponent<Weapon>(Convert(CombType::kLaserTower)).coolingTime, 1.0F);
}

TEST_F(CombRecipe, ACombLearnsItsEntityArmyAndHitPointsAndTheEntityItsCellAndTarget) {
    const Entity tower = Convert<WeaponDirectionComb>(CombType::kLaserTower, false, 1.5F);
    EXPECT_EQ(comb->entity, tower);
    EXPECT_EQ(comb->soldierArrayId, 3);
    EXPECT_EQ(world.GetShared<SoldierArray>(tower).value, 3);
    EXPECT_EQ(world.GetComponent<CombComp>(tower).position, utils::AreaUtil::GetCombIndex({4, 0, 6}));
    // The target starts at the comb's own position, the default that Convert gives the object.
    EXPECT_EQ(world.GetComponent<TargetPosition>(tower).value, Vector3(4, 0, 6));
    // The radius is twice the object's scale: 2 * 1.5 = 3.
    EXPECT_EQ(world.GetComponent<RvoAgent>(tower).radius, 3.0F);
    EXPECT_EQ(world.GetComponent<Invincible>(tower).duration, 0.5F);
    EXPECT_TRUE(world.HasComponent<WeaponCombComp>(tower));
    EXPECT_EQ(world.GetComponent<Hate>(tower).enemy, Entity::Null());
}

TEST_F(CombRecipe, TheCrystalTowerIsWideWhateverItsScaleAndProducesWhatItsSettingsSay) {
    const Entity tower = Convert(CombType::kCrystalTower, false, 1.5F);
    // The same scale of 1.5 would give 3 by the rule for other combs, so 5 shows that this type
    // ignores it.
    EXPECT_EQ(world.GetComponent<RvoAgent>(tower).radius, 5.0F);
    EXPECT_TRUE(world.HasComponent<CrystalTower>(tower));
    const CombEnergy energy = world.GetComponent<CombEnergy>(tower);
    EXPECT_EQ(energy.spawnCount, 3);
    EXPECT_EQ(energy.coolingTime, 4.0F);
    EXPECT_EQ(world.GetComponent<HitPoint>(tower).value, 900);
    // The comb object receives the hit points as well as the entity, both as its total and as its
    // current value, so it starts full.
    EXPECT_EQ(comb->totalHp(), 900.0F);
    EXPECT_EQ(comb->Hp(), 900.0F);
    EXPECT_TRUE(world.HasComponent<HitDamage>(tower));
}

TEST_F(CombRecipe, AnUnarmedCombHasNoWeaponTargetOrState) {
    // The comb is of the direction kind on purpose: the kind alone must not bring a WeaponCombComp
    // when its type has no weapon.
    const Entity energy = Convert<WeaponDirectionComb>(CombType::kEnergy);
    EXPECT_EQ(world.GetComponent<CombEnergy>(energy).spawnCount, 6);
    EXPECT_FALSE(world.HasComponent<CrystalTower>(energy));
    for (const bool present : {world.HasComponent<Weapon>(energy), world.HasComponent<Hate>(energy),
                               world.HasComponent<TargetPosition>(energy), world.HasComponent<GameUnitState>(energy),
                               world.HasComponent<WeaponCombComp>(energy)}) {
        EXPECT_FALSE(present);
    }
}

TEST_F(CombRecipe, ACombEntityWithoutACombAboveItStopsAtOnce) {
    ::Testing::LogCapture log;
    const Ref<SceneObject> lonely = SceneObject::New("CombEntity");
    lonely->AddComponent<CombAuthoring>();
    const Entity entity = Engine::Conversion(world).Convert(lonely);
    // A complete conversion adds Invincible, so its absence shows that the recipe left early.
    // ElementsAre below also demands exactly one error.
    EXPECT_FALSE(world.HasComponent<Invincible>(entity));
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::HasSubstr("CombEntity")));
}

} // namespace
} // namespace pell::ruk::components
