/*
 * Checks the static helpers and tables behind the waves, march routes, prefabs and weapon clocks.
 * Most of them keep their state for the whole process, so a test either resets it first or counts
 * on nobody having touched it. The wave tests walk through the states from invalid to done, the
 * factory tests go from before Init to after it, and the weapon test needs no shared state at all.
 */
#include "battle/march_util.h"
#include "battle/template_tables.h"
#include "battle/wave_util.h"
#include "battle/weapon_util.h"
#include "engine/scene/scene_object.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using components::BulletType;
using components::Weapon;
using Engine::Entity;
using utils::MarchUtil;
using utils::WaveState;
using utils::WaveUtil;

TEST(WaveUtil, AWaveSpawnsUntilExactlyItsCountHasAppeared) {
    WaveUtil::Clean();
    EXPECT_TRUE(WaveUtil::CanAttackNextWave());
    WaveUtil::TrySpawnFinish(3);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Invalid) << "only a spawning wave counts";

    WaveUtil::WaveSpawnStart();
    // The count is what remains to appear, and each report takes from it: 5 - 2 = 3 keeps the wave
    // spawning, 3 - 3 = 0 turns it to attacking.
    WaveUtil::SetWaveSpawnCount(5);
    EXPECT_FALSE(WaveUtil::CanAttackNextWave());
    WaveUtil::TrySpawnFinish(2);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Spawn);
    WaveUtil::TrySpawnFinish(3);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Attacking);
    EXPECT_EQ(WaveUtil::WaveSpawnCount(), 0);
    WaveUtil::TrySpawnFinish(3);
    EXPECT_EQ(WaveUtil::WaveSpawnCount(), 0) << "an attacking wave counts no more";

    WaveUtil::WaveSpawnStart();
    WaveUtil::SetWaveSpawnCount(1);
    // The switch asks for exactly 0, and 1 - 2 = -1 steps over it. Reports therefore have to add
    // up to the count that was set.
    WaveUtil::TrySpawnFinish(2);
    EXPECT_EQ(WaveUtil::WaveSpawnCount(), -1);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Spawn) << "overshooting the count never reaches 0";

    WaveUtil::SetWaveState(WaveState::Done);
    EXPECT_TRUE(WaveUtil::CanAttackNextWave());
    EXPECT_TRUE(WaveUtil::WaveFinished());
}

TEST(WaveUtil, NeedsAControllerForTheWaveIndex) {
    EXPECT_THROW(WaveUtil::WaveIndex(), Engine::NullReferenceError);
    // Set first, because it is in the Done state that this question also has to look at the wave
    // index.
    WaveUtil::SetWaveState(WaveState::Done);
    EXPECT_THROW(WaveUtil::IsAllWaveFinished(), Engine::NullReferenceError);
}

// Builds a row of bases with base i at (i, 0, 2i), so each way point shows which base it came
// from.
class BasePath {
public:
    explicit BasePath(int length) {
        for (int i = 0; i < length; ++i) {
            const auto object = Engine::SceneObject::New("Base" + std::to_string(i));
            object->GetTransform()->SetPosition({static_cast<float>(i), 0, static_cast<float>(2 * i)});
            bases.Add(object->AddComponent<BaseInfo>());
        }
    }

    Engine::List<Engine::Ref<BaseInfo>> bases = Engine::List<Engine::Ref<BaseInfo>>::New();
};

TEST(MarchUtil, ARouteRunsFromTheMonsterBaseToTheLastBaseBeforeThePlayer) {
    EXPECT_FALSE(MarchUtil::GetWayPointInfo(7));
    EXPECT_FALSE(MarchUtil::GetWayPoints(7));

    MarchUtil::AddWayPoints(7, BasePath(2).bases);
    // The last base is left out of a route, and with two bases only the starting one would remain,
    // so nothing is recorded.
    EXPECT_FALSE(MarchUtil::GetWayPointInfo(7)) << "a route between neighbours has no way points";

    MarchUtil::AddWayPoints(7, BasePath(4).bases);
    const auto info = MarchUtil::GetWayPointInfo(7);
    ASSERT_TRUE(info);
    // Four bases give three points; the last base, at (3, 0, 6), is the player's and is missing.
    EXPECT_THAT(MarchUtil::GetWayPoints(7).Items(),
                testing::ElementsAre(Engine::Vector3{0, 0, 0}, Engine::Vector3{1, 0, 2}, Engine::Vector3{2, 0, 4}));
    // Asking clears the flag, so the order of these two checks matters and an extra call in
    // between would use the flag up.
    EXPECT_TRUE(info->Dirty());
    EXPECT_FALSE(info->Dirty()) << "the flag is read once";

    const auto replaced = Engine::List<Engine::Vector3>{{5, 0, 5}};
    // This overload takes finished points and applies neither rule for bases: even a single point
    // is stored. It swaps the list inside the existing record and raises the flag again, so
    // whoever holds the record learns of the new route.
    MarchUtil::AddWayPoints(7, replaced);
    EXPECT_EQ(MarchUtil::GetWayPoints(7), replaced) << "the list itself is stored";
    EXPECT_EQ(MarchUtil::GetWayPointInfo(7), info) << "the record stays";
    EXPECT_TRUE(info->Dirty());
}

TEST(SoldierFactory, IsReadyOnlyWithTheSlotOfNoKindFilled) {
    // Needs a table that no earlier test in the process has initialised.
    EXPECT_THROW(SoldierFactory::AddPrefab({1, 1}, SoldierType::kLightCavalry), Engine::NullReferenceError);
    SoldierFactory::Init();
    EXPECT_FALSE(SoldierFactory::IsReady());
    SoldierFactory::AddPrefab({4, 1}, SoldierType::kHeavyCavalry);
    EXPECT_FALSE(SoldierFactory::IsReady());
    EXPECT_EQ(SoldierFactory::GetPrefab(SoldierType::kHeavyCavalry), (Entity{4, 1}));
    // The slot of kNone serves as the sign that the table is complete; the heavy cavalry alone did
    // not make it ready.
    SoldierFactory::AddPrefab({9, 2}, SoldierType::kNone);
    EXPECT_TRUE(SoldierFactory::IsReady());
    // The slots run from 0 to 5, so 6 and -1 lie just outside at either end.
    EXPECT_THROW(SoldierFactory::AddPrefab({1, 1}, static_cast<SoldierType>(6)), Engine::IndexError);
    EXPECT_THROW(SoldierFactory::GetPrefab(static_cast<SoldierType>(-1)), Engine::IndexError);
    // A second Init empties the slots that were filled.
    SoldierFactory::Init();
    EXPECT_TRUE(SoldierFactory::GetPrefab(SoldierType::kHeavyCavalry).IsNull());
}

TEST(BulletFactory, GivesAnEmptyTableBeforeItsInitAndOneSlotPerKindAfter) {
    // Without a table the getter hands out an empty list, while adding throws; this too needs a
    // process in which Init has not run.
    const auto before = BulletFactory::GetPrefabs();
    EXPECT_EQ(before.Count(), 0);
    EXPECT_NE(BulletFactory::GetPrefabs(), before) << "a new list each time";
    EXPECT_THROW(BulletFactory::AddBulletPrefab({1, 1}, BulletType::Arrow), Engine::NullReferenceError);

    BulletFactory::Init();
    BulletFactory::AddBulletPrefab({3, 1}, BulletType::M60Bullet);
    EXPECT_THAT(BulletFactory::GetPrefabs().Items(), testing::ElementsAre(Entity{}, Entity{}, Entity{3, 1}));
    EXPECT_THROW(BulletFactory::AddBulletPrefab({1, 1}, static_cast<BulletType>(3)), Engine::IndexError);
    // Empties the slots but keeps the table, which still has its three entries.
    BulletFactory::DestroyBulletPrefab();
    EXPECT_THAT(BulletFactory::GetPrefabs().Items(), testing::ElementsAre(Entity{}, Entity{}, Entity{}));
}

TEST(WeaponUtil, TellsTheAttackFromTheCoolDownAtTheirEdges) {
    struct Case {
        float time;
        bool attacking;
        bool coolingDown;
    };
    // attackAllTime 0.5, coolingTime 0.25.
    for (const Case c :
         {Case{0, false, false}, Case{0.01F, true, false}, Case{0.5F, true, false}, Case{0.51F, false, true},
          Case{0.75F, false, true}, Case{0.76F, false, false}, Case{-1, false, false}}) {
        Weapon weapon;
        weapon.time = c.time;
        weapon.attackAllTime = 0.5F;
        weapon.coolingTime = 0.25F;
        EXPECT_EQ(utils::WeaponUtil::IsAttacking(weapon), c.attacking) << c.time;
        EXPECT_EQ(utils::WeaponUtil::IsCountDown(weapon), c.coolingDown) << c.time;
    }
}

} // namespace
} // namespace pell::ruk
