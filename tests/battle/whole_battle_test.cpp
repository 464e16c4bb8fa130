/*
 * Plays small battles frame by frame in a real world and checks who wins, how many monsters
 * appear, and that one and eight job workers end in the same state. WholeBattle packs a level and
 * a soldier prefab into a bundle, fills fake settings and creates the default world; Start then
 * launches the level, and the result callback stores the winning team that ends PlayToTheEnd. The
 * other tests use the same scene to quit, pause or read wave clocks midway. The default world, the
 * worker count and the opened resources are global, so one scene is gone before the next is built.
 */
#include "battle/battle.h"
#include "battle/comb.h"
#include "battle/components/authoring_types.h"
#include "battle/components/comb_authoring.h"
#include "battle/components/components.h"
#include "battle/hp.h"
#include "battle/settings_fake.h"
#include "battle/systems/battle_systems.h"
#include "battle/wave_util.h"
#include "engine/content/resources.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "support/frames.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gtest/gtest.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;

/// The player base at the origin, a road base and a monster base two cells away, which sends 25 light cavalry.
constexpr std::string_view kLevel = R"({
    "name": "Level1",
    "components": [{
        "type": "LevelInfo", "level": 1, "energy": 10, "randomSeed": 5, "monsterRandomWave": false,
        "baseInfos": ["#Bases/PlayerBase", "#Bases/Road", "#Bases/MonsterBase"],
        "levelWaveInfos": [{"waveDelayTime": 1}]
    }],
    "children": [{"name": "Bases", "children": [
        {"name": "PlayerBase", "components": [{"type": "PlayerBaseInfo", "position": [0, 0]}],
         "children": [{"name": "Combs"}, {"name": "Obstacles"}]},
        {"name": "Road", "position": [0, 0, 45], "components": [{"type": "BaseInfo", "teamType": "kMonster",
                                                                   "position": [0, 1]}]},
        {"name": "MonsterBase", "position": [0, 0, 90],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [0, 2],
                         "waveInfos": [{"delayTime": 0.5, "soldierWaveInfos": [{"soldierType": "kLightCavalry",
                                                                                "count": 25}]}]}]}
    ]}]
})";

// Stored as BotLightCavalry-Red.json beside either level. Its soldier type is the one that the
// waves of both levels ask for, and its team 1 is the winner that the tests expect.
constexpr std::string_view kMonster = R"({
    "name": "BotLightCavalry-Red",
    "components": [{"type": "SoldierTypeComponentAuthoring", "value": "kLightCavalry"},
                   {"type": "SoldierCompomentAuthoring", "team": 1}]
})";

/// Two monster bases beside one road: the first sends at once, the second after 10 seconds.
constexpr std::string_view kTwoBases = R"({
    "name": "Level1",
    "components": [{
        "type": "LevelInfo", "level": 1, "randomSeed": 5, "monsterRandomWave": false,
        "baseInfos": ["#Bases/PlayerBase", "#Bases/Road", "#Bases/First", "#Bases/Second"],
        "levelWaveInfos": [{"waveDelayTime": 1}]
    }],
    "children": [{"name": "Bases", "children": [
        {"name": "PlayerBase", "components": [{"type": "PlayerBaseInfo", "position": [0, 0]}],
         "children": [{"name": "Combs"}, {"name": "Obstacles"}]},
        {"name": "Road", "position": [0, 0, 45], "components": [{"type": "BaseInfo", "position": [0, 1]}]},
        {"name": "First", "position": [0, 0, 90],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [0, 2],
                         "waveInfos": [{"soldierWaveInfos": [{"soldierType": "kLightCavalry", "count": 1}]}]}]},
        {"name": "Second", "position": [40, 0, 90],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [1, 2],
                         "waveInfos": [{"delayTime": 10,
                                        "soldierWaveInfos": [{"soldierType": "kLightCavalry", "count": 1}]}]}]}
    ]}]
})";

// Seconds per frame. The 0.5 second delay of the wave in kLevel is therefore 10 frames.
constexpr float kStep = 0.05F;
// Bounds the loops, so that a battle without a result ends the test instead of hanging it: 4000
// frames of 0.05 are 200 seconds of play.
constexpr int kMostFrames = 4000;

// What two runs are compared by. It holds plain values, so it outlives the scene that produced it.
struct Outcome {
    int frames = 0;
    // Stays -1 if the frame limit was reached before a result came.
    int winTeam = -1;
    std::uint64_t digest = 0;
    // The highest number of monsters alive at the end of one frame, not a total over the battle.
    int monstersMet = 0;
};

/// A battle scene in the default world with every battle system, on `workers` job workers.
class WholeBattle {
public:
    // The order matters: the JSON files must be written before they are packed, and the bundle
    // must exist before it is opened. Each level text goes to Level1.json, so Start can ask for
    // level 1 whichever text was given.
    explicit WholeBattle(int workers, std::string_view level = kLevel) {
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        components::RegisterAuthoringTypes();
        folder_.Write("Resources/Prefab/Battle/Levels/Level1.json", std::string(level));
        folder_.Write("Resources/Prefab/Battle/Soldier/BotLightCavalry-Red.json", std::string(kMonster));
        Tarn::Pack::WriteResourcesFolder(folder_ / "Resources", folder_ / "resources.bundle");
        Engine::Resources::Open(folder_ / "resources.bundle");
        Setup();
        Engine::Jobs::SetWorkerCount(workers);
        systems::RegisterBattleSystems();
        // Kept as a plain pointer; the destructor gives the world back through DestroyDefault.
        world_ = &Engine::World::CreateDefault();
        object_ = SceneObject::New("Battle");
        battle = object_->AddComponent<Battle>();
        const Ref<SceneObject> camera = SceneObject::New("MainCamera");
        // The camera hangs under the battle object, which is the one scene object that the
        // destructor destroys by name.
        camera->GetTransform()->SetParent(object_->GetTransform());
        battle->mainCamera = camera->AddComponent<Engine::Camera>();
    }
    // The destructor destroys the default world, so a copy would destroy it a second time.
    WholeBattle(const WholeBattle&) = delete;
    WholeBattle& operator=(const WholeBattle&) = delete;
    // The battle object goes while its world still exists. The settings and the folder are
    // members, so they outlive both.
    ~WholeBattle() {
        Engine::DestroyImmediate(object_);
        Engine::World::DestroyDefault();
    }

    /// Starts level 1 with a crystal tower on the player base.
    void Start() {
        // The callback holds this scene's address, so the scene must outlive the battle. Start
        // does not reset winTeam_: a second Start relies on the first battle having reported no
        // result, or PlayToTheEnd would stop at once.
        battle->StartBattle(
            1, [this](BattleResultInfo result) { winTeam_ = result.winTeam; }, nullptr);
        // The level's Combs node is empty, so the tower is built by hand.
        const Ref<SceneObject> tower = SceneObject::New("CrystalTower");
        tower->GetTransform()->SetPosition({0, 0, 4});
        const Ref<Comb> comb = tower->AddComponent<Comb>();
        comb->combType = CombType::kCrystalTower;
        comb->hp = tower->AddComponent<HP>();
        const Ref<SceneObject> child = SceneObject::New("CombEntity");
        child->GetTransform()->SetParent(tower->GetTransform(), false);
        child->AddComponent<CombAuthoring>()->soldierArrayId = 1;
        battle->PlayerBaseInfo()->AddComb(comb);
        // Only the child is handed to the conversion, and last, once its parent and its authoring
        // component are in place.
        Engine::Conversion(*world_).Convert(child);
    }

    // Counts entities, so a soldier that has been sent but is not yet an entity is missing here.
    int Monsters() const { return world_->CreateQuery(Engine::QueryDescription().All<components::Monster>()).Count(); }

    // The positions come in the query's order, so two lists are equal only if count, order and
    // every value agree.
    std::vector<Engine::Vector3> MonsterPositions() const {
        std::vector<Engine::Vector3> positions;
        world_->CreateQuery(Engine::QueryDescription().All<components::Monster, Engine::Position>())
            .ForEach([&](const Engine::Position& position) { positions.push_back(position.value); });
        return positions;
    }

    // Counts frames from this call, not from Start. Any team number from 0 up ends the loop.
    Outcome PlayToTheEnd() {
        Outcome outcome;
        while (winTeam_ < 0 && outcome.frames < kMostFrames) {
            ::Testing::StepFrames(1, kStep);
            ++outcome.frames;
            // Sampled after every frame, because a count taken at the end would miss monsters that
            // are gone by then.
            outcome.monstersMet = std::max(outcome.monstersMet, Monsters());
        }
        outcome.winTeam = winTeam_;
        outcome.digest = world_->StateDigest();
        return outcome;
    }

    Ref<Battle> battle;

private:
    // Must run before the battle starts. Measured in frames of kStep, the sword's times are 4 for
    // attackTime, 10 for attackAllTime and 6 for coolingTime.
    void Setup() {
        GlobalSetting& global = *settings_.global;
        global.monsterIntervalWidth = 2;
        global.monsterIntervalRatio = 1;
        global.channelMaxSpawnSoldier = 10;
        global.violentMonsterCountThreshold = 0;
        global.playerMosterSoldierPowerRatio = 1;
        settings_.Comb(CombType::kCrystalTower)->hp = 60;
        const Ref<SoldierSetting> cavalry = settings_.Soldier(SoldierType::kLightCavalry);
        cavalry->weaponType = WeaponType::kShortSword;
        cavalry->speed = 12;
        cavalry->hp = 30;
        const Ref<WeaponSetting> sword = settings_.Weapon(WeaponType::kShortSword);
        sword->weaponCategory = WeaponCategory::kMelee;
        sword->damage = 2;
        sword->attackTime = 0.2F;
        sword->attackAllTime = 0.5F;
        sword->coolingTime = 0.3F;
        sword->attackDistance = 2;
        settings_.Weapon(WeaponType::kBigSkill)->damage = 100;
    }

    ::Testing::FakeSettings settings_;
    ::Testing::TempFolder folder_;
    Engine::World* world_ = nullptr;
    Ref<SceneObject> object_;
    // Negative means no result yet; the callback given to StartBattle sets it.
    int winTeam_ = -1;
};

// The scene is destroyed on return, so the next call begins with a new world.
Outcome Play(int workers) {
    WholeBattle scene(workers);
    scene.Start();
    return scene.PlayToTheEnd();
}

TEST(WholeBattle, TheMonstersTakeTheTowerAndTheEndIsTheSameForOneWorkerAndForEight) {
    const Outcome alone = Play(1);
    EXPECT_EQ(alone.winTeam, 1);
    EXPECT_EQ(alone.monstersMet, 25);
    // Reaching the limit would mean that the loop gave up rather than that the battle ended.
    EXPECT_LT(alone.frames, kMostFrames);
    const Outcome many = Play(8);
    // Frames and digest are compared exactly; the level's fixed randomSeed is the same in both
    // runs.
    EXPECT_EQ(many.frames, alone.frames);
    EXPECT_EQ(many.digest, alone.digest);
}

Outcome PlayAfterAQuitInMidSpawn(int workers) {
    WholeBattle scene(workers);
    scene.Start();
    // Until some monsters are entities and more are still to come.
    for (int frame = 0; frame < kMostFrames && scene.Monsters() < 5; ++frame) ::Testing::StepFrames(1, kStep);
    // With 25 to come, a count from 5 to 24 means that the quit falls in the middle of the
    // spawning.
    EXPECT_LT(scene.Monsters(), 25);
    scene.battle->QuitBattle();
    ::Testing::StepFrames(3, kStep);
    EXPECT_EQ(scene.Monsters(), 0) << "no soldier of the old battle is left, nor on its way";
    // The same scene and world are used again, so anything left of the first battle would show in
    // the digest or push the monster count past 25.
    scene.Start();
    return scene.PlayToTheEnd();
}

TEST(WholeBattle, ABattleStartedAgainAfterAQuitInMidSpawnPlaysOutAloneAndEndsTheSameOnAnyNumberOfWorkers) {
    const Outcome alone = PlayAfterAQuitInMidSpawn(1);
    EXPECT_EQ(alone.winTeam, 1);
    EXPECT_EQ(alone.monstersMet, 25);
    const Outcome many = PlayAfterAQuitInMidSpawn(8);
    EXPECT_EQ(many.frames, alone.frames);
    EXPECT_EQ(many.digest, alone.digest);
}

TEST(WholeBattle, APauseFreezesTheUnitsButASpawningUnderWayEndsAndItsMonstersCountIntoTheWave) {
    WholeBattle scene(1);
    scene.Start();
    // Index 2 is the monster base: baseInfos lists the player base, the road and then this one.
    const WaveInfo& wave = *scene.battle->LevelInfo()->baseInfos[2].As<MonsterBaseInfo>()->waveInfos[0];
    for (int frame = 0; frame < kMostFrames && !wave.spawnFinished; ++frame) ::Testing::StepFrames(1, kStep);
    ASSERT_TRUE(wave.spawnFinished);
    // The test needs exactly this gap, with the spawning finished and no entity there yet, so that
    // the pause falls between the two.
    ASSERT_EQ(scene.Monsters(), 0) << "the base's soldiers are still on their way to being entities";

    scene.battle->SetPause(true);
    ::Testing::StepFrames(10, kStep);
    EXPECT_EQ(scene.Monsters(), 25);
    EXPECT_EQ(utils::WaveUtil::WaveState(), utils::WaveState::Attacking) << "every monster of the wave counted";
    EXPECT_EQ(scene.battle->WaveIndex(), 0);
    const std::vector<Engine::Vector3> frozen = scene.MonsterPositions();
    ::Testing::StepFrames(10, kStep);
    EXPECT_EQ(scene.MonsterPositions(), frozen);
    // A pause leaves the battle state alone, so kRunning does not tell whether units move.
    EXPECT_EQ(scene.battle->BattleState(), BattleState::kRunning);

    scene.battle->SetPause(false);
    ::Testing::StepFrames(1, kStep);
    EXPECT_NE(scene.MonsterPositions(), frozen);
    EXPECT_EQ(scene.PlayToTheEnd().winTeam, 1);
}

TEST(WholeBattle, APassThatStartedABaseGivesTheBasesAfterItTheFramesStepOnceMoreWhenItGoesOn) {
    WholeBattle scene(1, kTwoBases);
    scene.Start();
    // Works for indexes 2 and 3 only, the two monster bases of kTwoBases.
    const auto clockOf = [&](int base) {
        return (*scene.battle->LevelInfo()->baseInfos[base].As<MonsterBaseInfo>()->waveInfos[0]).time;
    };
    // The battle runs from the end of the first frame; the second starts wave 0, and its pass starts the first base.
    ::Testing::StepFrames(2, kStep);
    // The first base has no delay and starts in this pass, which stops there, so the second base's
    // clock has not moved.
    EXPECT_EQ(clockOf(2), kStep);
    EXPECT_EQ(clockOf(3), 0);
    ::Testing::StepFrames(1, kStep);
    EXPECT_EQ(clockOf(3), 2 * kStep) << "from this frame's pass and from the resumed one";
    ::Testing::StepFrames(1, kStep);
    // The second base made up its missed step: 0, then 2, then 3 steps, against 1, 2 and 3 for the
    // first. Its 10 second delay is 200 frames, so it is still only counting. Exact comparison
    // works because doubling a float is exact and adding one more step rounds like 3 * kStep.
    EXPECT_EQ(clockOf(3), 3 * kStep);
    EXPECT_EQ(clockOf(2), 3 * kStep);
}

} // namespace
} // namespace pell::ruk
