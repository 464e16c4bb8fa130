/*
 * Builds small levels in code and checks how WaveInfoRandom turns a level's waves into waves for
 * each monster base. It splits a wave's soldier count among the bases, draws kinds by weight,
 * drops those that are not unlocked and draws a delay. The numbers come from RandomFactory's
 * shared state, so Generate seeds it from the level first. A level with nothing to share is left
 * alone and a malformed one is refused, in both cases before a draw is made. The last test covers
 * UpdateMonsterWeight, which fits the weights to the unlocked kinds.
 */
#include "battle/random_waves.h"
#include "battle/random_factory.h"
#include "engine/scene/scene_object.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using testing::ElementsAre;
using testing::Pair;

/// A level built in code, with a player base and some monster bases.
class Level {
public:
    // The player base is added first and so stands at index 0 of baseInfos, which a test below
    // relies on to remove it; the monster bases follow in the order of monsters.
    explicit Level(int monsterBases) : root_(SceneObject::NewTemplate("Level")) {
        info = root_->AddComponent<LevelInfo>();
        info->randomSeed = 2024;
        player = AddBase<PlayerBaseInfo>(TeamType::kPlayer);
        for (int i = 0; i < monsterBases; ++i) monsters.push_back(AddBase<MonsterBaseInfo>(TeamType::kMonster));
    }
    // The destructor destroys the root object, so a copy would destroy the same object a second
    // time.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() { Engine::DestroyImmediate(root_); }

    template <class Base>
    Ref<Base> AddBase(TeamType team) {
        const Ref<SceneObject> object = SceneObject::NewTemplate("Base");
        object->GetTransform()->SetParent(root_->GetTransform());
        const Ref<Base> base = object->AddComponent<Base>();
        base->teamType = team;
        info->AddBaseInfo(base);
        return base;
    }

    void AddWave(float delay, float maxSpawnTime, int count,
                 const std::vector<std::pair<SoldierType, int>>& weights) const {
        auto wave = std::make_shared<LevelWaveInfo>();
        wave->waveDelayTime = delay;
        wave->maxSpawnTime = maxSpawnTime;
        wave->soldierCount = count;
        for (const auto& [kind, weight] : weights) {
            wave->monsterWeights.Add(std::make_shared<MonsterWeightInfo>(MonsterWeightInfo{kind, weight}));
        }
        info->levelWaveInfos.Add(wave);
    }

    void Generate() const {
        // Seeding on each call makes two calls on an unchanged level draw the same numbers.
        RandomFactory::SetSeed(info->randomSeed);
        WaveInfoRandom(*info, player);
    }

    Ref<LevelInfo> info;
    Ref<PlayerBaseInfo> player;
    std::vector<Ref<MonsterBaseInfo>> monsters;

private:
    Ref<SceneObject> root_;
};

std::vector<std::pair<SoldierType, int>> Kinds(const WaveInfo& wave) {
    std::vector<std::pair<SoldierType, int>> kinds;
    for (const auto& soldiers : wave.soldierWaveInfos) kinds.emplace_back(soldiers->soldierType, soldiers->count);
    return kinds;
}

void AddTwoWaves(Level& level) {
    level.info->unlockedMonsters = {SoldierType::kLightCavalry, SoldierType::kHeavyCavalry};
    level.AddWave(5, 4, 12, {{SoldierType::kHeavyCavalry, 10}, {SoldierType::kShortInfantry, 5}});
    // The spawn time of 0 leaves no room for chance in the delay, so each base starts this wave at
    // exactly 2.5.
    level.AddWave(2.5F, 0, 7, {{SoldierType::kLightCavalry, 1}, {SoldierType::kHeavyCavalry, 3}});
}

TEST(WaveInfoRandom, DrawsTheSameWavesFromTheSameSeed) {
    Level level(2);
    AddTwoWaves(level);
    level.Generate();

    const WaveInfo& first = *level.monsters[0]->waveInfos[0];
    const WaveInfo& second = *level.monsters[1]->waveInfos[0];
    EXPECT_FLOAT_EQ(first.delayTime, 5.4901094F);
    EXPECT_FLOAT_EQ(second.delayTime, 7.4860725F);
    // The shares are 2 and 10, which make up the wave's 12; the 10 show as 7 because 3 were
    // dropped.
    EXPECT_THAT(Kinds(first), ElementsAre(Pair(SoldierType::kHeavyCavalry, 2)));
    // Three short infantry were drawn, and dropped, as they are not unlocked.
    EXPECT_THAT(Kinds(second), ElementsAre(Pair(SoldierType::kHeavyCavalry, 7)));
    EXPECT_EQ(first.time, 0);
    EXPECT_FALSE(first.spawnFinished);

    EXPECT_EQ(level.monsters[0]->waveInfos[1]->delayTime, 2.5F);
    EXPECT_THAT(Kinds(*level.monsters[0]->waveInfos[1]),
                ElementsAre(Pair(SoldierType::kLightCavalry, 1), Pair(SoldierType::kHeavyCavalry, 2)));
    EXPECT_THAT(Kinds(*level.monsters[1]->waveInfos[1]),
                ElementsAre(Pair(SoldierType::kLightCavalry, 2), Pair(SoldierType::kHeavyCavalry, 2)));

    const std::uint32_t after = RandomFactory::State();
    const auto before = level.monsters[0]->waveInfos;
    level.Generate();
    // A second run gives the base a new list instead of adding to the old one, and the state ends
    // where it ended the first time.
    EXPECT_NE(level.monsters[0]->waveInfos, before);
    EXPECT_EQ(RandomFactory::State(), after);
    EXPECT_THAT(Kinds(*level.monsters[1]->waveInfos[0]), ElementsAre(Pair(SoldierType::kHeavyCavalry, 7)));
}

TEST(WaveInfoRandom, SharesEachWaveAmongTheMonsterBases) {
    Level level(3);
    level.info->unlockedMonsters = {SoldierType::kHeavyCavalry, SoldierType::kLongInfantry};
    // Both kinds are unlocked, so nothing is dropped and the shares add up to the full 60; the
    // even share is 20, and 0.3 of it is 6.
    level.AddWave(0, 10, 60, {{SoldierType::kHeavyCavalry, 1}, {SoldierType::kLongInfantry, 1}});
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        level.info->randomSeed = seed;
        level.Generate();
        int total = 0;
        for (const Ref<MonsterBaseInfo>& base : level.monsters) {
            ASSERT_EQ(base->waveInfos.Count(), 1);
            int share = 0;
            for (const auto& [kind, count] : Kinds(*base->waveInfos[0])) share += count;
            // Each share is at least 0.3 of the even one.
            EXPECT_GE(share, 6);
            EXPECT_GE(base->waveInfos[0]->delayTime, 0);
            EXPECT_LT(base->waveInfos[0]->delayTime, 10);
            total += share;
        }
        EXPECT_EQ(total, 60);
    }
}

TEST(WaveInfoRandom, LeavesALevelWithoutMonstersOrWavesAlone) {
    // An unchanged state shows that not one number was drawn, so such a level does not shift the
    // draws of whatever comes after it.
    const auto untouched = [](Level& level) {
        const auto before = level.monsters.empty() ? nullptr : level.monsters[0]->waveInfos;
        const std::uint32_t state = RandomFactory::State();
        WaveInfoRandom(*level.info, level.player);
        EXPECT_EQ(RandomFactory::State(), state);
        if (!level.monsters.empty()) {
            EXPECT_EQ(level.monsters[0]->waveInfos, before);
        }
    };
    Level noWaves(1);
    noWaves.info->unlockedMonsters = {SoldierType::kHeavyCavalry};
    untouched(noWaves);

    Level noMonsters(1);
    noMonsters.AddWave(0, 1, 5, {{SoldierType::kHeavyCavalry, 1}});
    untouched(noMonsters);

    Level playerOnly(0);
    AddTwoWaves(playerOnly);
    untouched(playerOnly);

    Level noBases(0);
    AddTwoWaves(noBases);
    noBases.info->CleanBaseInfos();
    untouched(noBases);
}

TEST(WaveInfoRandom, RefusesALevelItCannotShareAndChangesNothing) {
    Level noPlayer(2);
    AddTwoWaves(noPlayer);
    noPlayer.info->baseInfos.RemoveAt(0);

    Level negative(2);
    AddTwoWaves(negative);
    // The bad count sits in the second wave while the first is in order: the whole level has to be
    // checked before the first draw, or the first wave would already have moved the state.
    negative.info->levelWaveInfos[1]->soldierCount = -1;

    Level noWeights(2);
    AddTwoWaves(noWeights);
    noWeights.info->levelWaveInfos[1]->monsterWeights.Clear();

    for (Level* level : {&noPlayer, &negative, &noWeights}) {
        const auto before = level->monsters[0]->waveInfos;
        RandomFactory::SetSeed(77);
        const std::uint32_t state = RandomFactory::State();
        EXPECT_THROW(WaveInfoRandom(*level->info, level->player), Engine::ArgumentError);
        EXPECT_EQ(level->monsters[0]->waveInfos, before);
        EXPECT_EQ(RandomFactory::State(), state);
    }
}

TEST(WaveInfoRandom, AWaveWithoutSoldiersNeedsNoWeights) {
    Level level(2);
    level.info->unlockedMonsters = {SoldierType::kHeavyCavalry};
    // With a count of 0 no kind has to be drawn, so the empty list is no error; the base still
    // gets its wave, with no soldiers in it.
    level.AddWave(1, 1, 0, {});
    level.Generate();
    EXPECT_EQ(level.monsters[1]->waveInfos[0]->soldierWaveInfos.Count(), 0);
}

TEST(LevelInfo, UpdateMonsterWeightKeepsTheUnlockedKindsAndAddsTheMissingOnes) {
    Level level(1);
    level.info->unlockedMonsters = {SoldierType::kHeavyCavalry, SoldierType::kLongInfantry};
    level.AddWave(0, 0, 0, {{SoldierType::kHeavyCavalry, 3}, {SoldierType::kNone, 5}});
    level.AddWave(0, 0, 0, {{SoldierType::kRemotelyInfantry, 2}, {SoldierType::kLongInfantry, 4}});
    level.AddWave(0, 0, 0, {});
    level.info->levelWaveInfos[2]->monsterWeights = nullptr;

    level.info->UpdateMonsterWeight();
    const auto weights = [&](int wave) {
        std::vector<std::pair<SoldierType, int>> pairs;
        for (const auto& weight : level.info->levelWaveInfos[wave]->monsterWeights) {
            pairs.emplace_back(weight->soldierType, weight->weight);
        }
        return pairs;
    };
    // The locked kNone goes, heavy cavalry keeps its 3, and the missing long infantry is appended
    // with a weight of 10. Kept kinds come before added ones, which is why the second wave starts
    // with long infantry.
    EXPECT_THAT(weights(0), ElementsAre(Pair(SoldierType::kHeavyCavalry, 3), Pair(SoldierType::kLongInfantry, 10)));
    EXPECT_THAT(weights(1), ElementsAre(Pair(SoldierType::kLongInfantry, 4), Pair(SoldierType::kHeavyCavalry, 10)));
    // A null list is replaced by a new one, filled in the order of unlockedMonsters.
    EXPECT_THAT(weights(2), ElementsAre(Pair(SoldierType::kHeavyCavalry, 10), Pair(SoldierType::kLongInfantry, 10)));
}

} // namespace
} // namespace pell::ruk
