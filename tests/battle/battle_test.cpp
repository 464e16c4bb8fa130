/*
 * Takes a Battle through its life: starting a level, waves and energy, dropping combs, pausing,
 * game over and quitting. Start() launches level 1 and collects the events, results and states
 * that the callbacks deliver; the tests then step frames by hand and compare. The start and quit
 * flags are cleared by reading them, and an unread quit request holds back the next start, so the
 * order of calls and reads matters. The random source, the wave state and the default world are
 * shared beyond a single scene, so tests that depend on them set them first.
 */
#include "battle/battle_op_util.h"
#include "battle/components/fence_authoring.h"
#include "battle/math_util.h"
#include "battle/random_factory.h"
#include "battle/systems/system_groups.h"
#include "battle/wave_util.h"
#include "battle_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/ecs/conversion.h"
#include "engine/ecs/world.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Testing::BattleScene;
using ::Testing::StepFrames;

// The states are noted inside the callbacks, which shows at what moment of the battle each
// callback is made.
struct Record {
    std::vector<UIEventInfo> events;
    std::vector<BattleResultInfo> results;
    std::vector<BattleState> statesAtStart;
    std::vector<BattleState> statesAtEnd;
};

/// Starts level 1 and lets its routine load it, recording what the scripts would hear.
void Start(Battle& battle, Record& record) {
    // The end callback comes before the start callback in the argument list. The event delegate is
    // set after the call, since StartBattle drops one that was set earlier.
    battle.StartBattle(
        1,
        [&record](BattleResultInfo result) {
            record.results.push_back(result);
            record.statesAtEnd.push_back(Battle::Instance()->BattleState());
        },
        [&record] { record.statesAtStart.push_back(Battle::Instance()->BattleState()); });
    battle.OnUIEventDelegate = [&record](UIEventInfo info) { record.events.push_back(info); };
}

TEST(Battle, StartsALevelFromItsTemplateAndLeavesItOnQuit) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    ASSERT_EQ(Battle::Instance(), scene.battle);
    Record record;
    Start(battle, record);

    ASSERT_TRUE(battle.LevelInfo()) << "the level loads within the call";
    EXPECT_EQ(battle.BattleState(), BattleState::kLoading);
    EXPECT_EQ(battle.LevelId(), 1);
    EXPECT_EQ(battle.Energy(), 40);
    EXPECT_EQ(battle.PlayerBaseInfo(), battle.LevelInfo()->baseInfos[0]);
    EXPECT_TRUE(battle.StartDirty());
    EXPECT_FALSE(battle.StartDirty()) << "the flag is read once";
    EXPECT_FALSE(battle.Pause());
    // Kept to show after the quit that the instance was destroyed: a reference to a destroyed
    // object tests false.
    const Engine::Ref<Engine::SceneObject> level = battle.LevelInfo()->Owner();
    for (const auto& obstacle : level->FindChild("Bases/PlayerBase/Obstacles")->Children()) {
        EXPECT_FALSE(obstacle->ActiveSelf()) << obstacle->Name();
    }
    EXPECT_NE(Battle::GetLevelPrefab(1)->GetComponent<LevelInfo>(), battle.LevelInfo())
        << "an instance, not the template";
    EXPECT_FALSE(Battle::GetLevelPrefab(2));

    // Quitting destroys the level instance, pauses the battle and leaves a request for the quit
    // system, which this test takes by reading QuitDirty.
    battle.QuitBattle();
    EXPECT_TRUE(battle.Quit());
    EXPECT_FALSE(battle.LevelInfo());
    EXPECT_FALSE(level);
    EXPECT_TRUE(battle.Pause());
    EXPECT_EQ(battle.BattleState(), BattleState::kGameOver);
    EXPECT_TRUE(battle.QuitDirty());

    // A second quit has no level to leave: it asks for the quit and fails.
    EXPECT_THROW(battle.QuitBattle(), Engine::NullReferenceError);
    EXPECT_TRUE(battle.QuitDirty());
    EXPECT_THROW(battle.Energy(), Engine::NullReferenceError);
    EXPECT_THROW(battle.ChangeEnergy(1), Engine::NullReferenceError);
}

Engine::Ref<Engine::AudioClip> Music(std::string name) {
    // 8000 zero samples on one channel at 8000 a second make one second of silence, enough for a
    // source to be playing.
    return Engine::AudioClip::Create(std::move(name), std::vector<float>(8000), 1, 8000);
}

TEST(Battle, PlaysTheBattleMusicInABattleAndTheOtherOutside) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    battle.backgroundMusic = battle.Owner()->AddComponent<Engine::AudioSource>();
    // The order matters: clip 0 plays outside a battle and clip 1 within one.
    battle.backgroundMusics.Add(Music("menu"));
    battle.backgroundMusics.Add(Music("battle"));
    Record record;
    Start(battle, record);
    EXPECT_EQ(battle.backgroundMusic->Clip(), battle.backgroundMusics[1]);
    EXPECT_TRUE(battle.backgroundMusic->IsPlaying());
    battle.QuitBattle();
    EXPECT_EQ(battle.backgroundMusic->Clip(), battle.backgroundMusics[0]);
    EXPECT_TRUE(battle.backgroundMusic->IsPlaying());

    // With one clip there is no battle music: the start stops there with an error, having done the steps before it.
    battle.backgroundMusics.RemoveAt(1);
    EXPECT_TRUE(battle.QuitDirty()) << "as the quit system would, so that the next start loads at once";
    const ::Testing::LogCapture log;
    Start(battle, record);
    // The error is logged and does not reach the caller. The lifted pause and the loaded level
    // show which steps come before the music.
    EXPECT_EQ(log.Errors().size(), 1U);
    EXPECT_FALSE(battle.Pause());
    EXPECT_EQ(battle.backgroundMusic->Clip(), battle.backgroundMusics[0]);
    EXPECT_TRUE(battle.LevelInfo());
    battle.QuitBattle();
}

TEST(Battle, SeedsTheRandomSourceFromTheLevelOrFromTheTime) {
    {
        // The block ends the first scene before the second is built, so the two battles never
        // exist together.
        const BattleScene scene(77);
        Record record;
        Start(*scene.battle, record);
        EXPECT_EQ(scene.battle->LevelInfo()->randomSeed, 77U);
        // After the start the generator stands exactly one step past the seed; a further draw
        // while loading would break this.
        EXPECT_EQ(RandomFactory::State(), RandomFactory::Step(77));
        scene.battle->QuitBattle();
    }
    const BattleScene scene(0);
    Record record;
    // Taken before the start as the lower bound; the 2 added below allows for the clock moving on
    // in between.
    const auto before = static_cast<std::uint32_t>(Battle::GetTimeStamp());
    Start(*scene.battle, record);
    const std::uint32_t seed = scene.battle->LevelInfo()->randomSeed;
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, before + 2);
    // If the time were written into the template, the next start would find a seed other than 0
    // and repeat the same battle.
    EXPECT_EQ(Battle::GetLevelPrefab(1)->GetComponent<LevelInfo>()->randomSeed, 0U) << "the template keeps its 0";
}

TEST(Battle, GeneratesTheSameRandomWavesFromTheSameSeed) {
    std::vector<std::vector<int>> runs;
    // Each run has a scene of its own, so the second cannot reuse waves left by the first.
    for (int run = 0; run < 2; ++run) {
        const BattleScene scene(1234, true);
        Record record;
        Start(*scene.battle, record);
        const auto monsterBase = scene.battle->LevelInfo()->baseInfos[1].As<MonsterBaseInfo>();
        std::vector<int> counts;
        for (const auto& wave : monsterBase->waveInfos) {
            for (const auto& soldiers : wave->soldierWaveInfos) counts.push_back(soldiers->count);
            // Delays are compared in whole thousandths, so 1.25 becomes 1250. Counts and delays
            // share one flat list, and so their order has to match too.
            counts.push_back(static_cast<int>(wave->delayTime * 1000));
        }
        runs.push_back(counts);
        scene.battle->QuitBattle();
    }
    // Two empty runs would be equal as well, so the comparison means something only with waves
    // present.
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(Battle, TellsOfAWaveOnlyForAnIndexOfTheLevel) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    StepFrames(3);
    // Some time has to have passed, or the return to 0 below would prove nothing.
    EXPECT_GT(battle.WaveTime(), 0);

    // The level has waves 0 and 1. Both -1 and 2 are accepted and restart the wave time, but
    // neither sends an event.
    battle.SetWaveIndex(-1);
    battle.SetWaveIndex(2);
    EXPECT_EQ(battle.WaveTime(), 0);
    EXPECT_TRUE(record.events.empty());
    battle.SetWaveIndex(0);
    ASSERT_EQ(record.events.size(), 1U);
    EXPECT_EQ(record.events[0].eventType, UIEventType::kWaveChange);
    EXPECT_EQ(record.events[0].intValue, 0);
    // The event carries the wave's waveDelayTime from the level: 5 for wave 0 and 7 for wave 1.
    EXPECT_EQ(record.events[0].floatValue, 5);
    battle.SetWaveIndex(1);
    EXPECT_EQ(record.events.back().floatValue, 7);
}

TEST(Battle, ReportsEnergyChangesOncePerFrame) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    // The value changes at once, 40 + 5 - 12 = 33, while one event for both changes waits for the
    // next frame. A frame without a change sends nothing.
    battle.ChangeEnergy(5);
    battle.ChangeEnergy(-12);
    EXPECT_EQ(battle.Energy(), 33);
    EXPECT_TRUE(record.events.empty());
    StepFrames();
    ASSERT_EQ(record.events.size(), 1U);
    EXPECT_EQ(record.events[0].eventType, UIEventType::kEnergyChange);
    StepFrames();
    EXPECT_EQ(record.events.size(), 1U);
}

TEST(Battle, DropsACallbackSetBeforeTheStart) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    std::vector<UIEventInfo> early;
    battle.OnUIEventDelegate = [&early](UIEventInfo info) { early.push_back(info); };
    battle.StartBattle(1, nullptr, nullptr);
    // This change would be reported in the next frame, so an empty list afterwards means that the
    // delegate is gone.
    battle.ChangeEnergy(1);
    StepFrames();
    EXPECT_TRUE(early.empty());
}

TEST(Battle, CallsTheStartCallbackBeforeRunningAndTheEndCallbackAfterEachGameOver) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    StepFrames(2);
    EXPECT_GT(battle.BattleTime(), 0);

    // Switching to running restarts the battle time. The start callback is made during the switch,
    // while the state still reads kLoading.
    battle.SetBattleState(BattleState::kRunning);
    EXPECT_EQ(battle.BattleTime(), 0);
    EXPECT_THAT(record.statesAtStart, testing::ElementsAre(BattleState::kLoading));
    EXPECT_EQ(battle.BattleState(), BattleState::kRunning);

    StepFrames(30);
    // Each call is reported, even when the battle is already over, and the state is kGameOver by
    // the time the callback runs.
    battle.GameOver(1);
    battle.GameOver(0);
    ASSERT_EQ(record.results.size(), 2U);
    EXPECT_EQ(record.results[0].levelId, 1);
    EXPECT_EQ(record.results[0].winTeam, 1);
    EXPECT_EQ(record.results[0].battleTime, 1.0F) << "whatever the length of the battle";
    EXPECT_EQ(record.results[1].winTeam, 0);
    EXPECT_THAT(record.statesAtEnd, testing::ElementsAre(BattleState::kGameOver, BattleState::kGameOver));
    EXPECT_TRUE(battle.Pause());
}

TEST(Battle, CarriesOutAPendingQuitBeforeTheNextLevelLoads) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    // The request is left unread here, and that is what makes the next start wait instead of
    // loading within the call.
    battle.QuitBattle();

    battle.StartBattle(1, nullptr, nullptr);
    EXPECT_FALSE(battle.LevelInfo()) << "the level waits for the quit";
    EXPECT_EQ(battle.BattleState(), BattleState::kInvalid);
    EXPECT_FALSE(battle.Quit());
    EXPECT_TRUE(battle.QuitDirty()) << "the quit system still gets its request";
    // The read above took the request, so it is put back to check that loading clears it.
    battle.SetQuitDirty(true);

    StepFrames();
    ASSERT_TRUE(battle.LevelInfo());
    EXPECT_EQ(battle.BattleState(), BattleState::kLoading);
    EXPECT_FALSE(battle.QuitDirty()) << "no request reaches the new battle";
}

// Counts up once per resume and never ends by itself, so a count that stands still means that the
// routine was stopped.
Engine::Routine Spawning(int* spawned) {
    for (;;) {
        ++*spawned;
        co_await Engine::NextFrame{};
    }
}

TEST(Battle, QuittingEndsTheSpawningAndDestroysTheSoldiersThatAreNoEntitiesYet) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    int spawned = 0;
    battle.StartRoutine(Spawning(&spawned));
    const auto waiting = Engine::SceneObject::New("Soldier");
    const auto converted = Engine::SceneObject::New("Converted");
    battle.AddSpawnedSoldier(waiting);
    battle.AddSpawnedSoldier(converted);
    // The list now holds a reference to a destroyed object, which the quit has to pass over while
    // it destroys the waiting soldier.
    Engine::DestroyImmediate(converted);
    StepFrames();
    // The first pass runs within StartRoutine and the second in the stepped frame.
    EXPECT_EQ(spawned, 2);

    battle.QuitBattle();
    StepFrames(3);
    EXPECT_EQ(spawned, 2);
    EXPECT_FALSE(waiting);
}

TEST(Battle, PauseSwitchesTheMovingGroupsOfTheDefaultWorld) {
    using namespace systems::group;
    // The groups are registered before the world is created, so that each can be looked up in it.
    Engine::RegisterSystems<InputSystemGroup, MarchSystemGroup, WeaponSystemGroup, RoutingSystemGroup,
                            UpdateStateSystemGroup, UpdateRendererSystemGroup, UpdateExtraInfoGroup>();
    Engine::World& world = Engine::World::CreateDefault();
    const BattleScene scene;
    // Five groups are switched off, while input and extra info keep running, so a paused battle
    // still takes input.
    scene.battle->SetPause(true);
    EXPECT_FALSE(world.GetExistingSystem<MarchSystemGroup>()->Enabled());
    EXPECT_FALSE(world.GetExistingSystem<WeaponSystemGroup>()->Enabled());
    EXPECT_FALSE(world.GetExistingSystem<RoutingSystemGroup>()->Enabled());
    EXPECT_FALSE(world.GetExistingSystem<UpdateStateSystemGroup>()->Enabled());
    EXPECT_FALSE(world.GetExistingSystem<UpdateRendererSystemGroup>()->Enabled());
    EXPECT_TRUE(world.GetExistingSystem<InputSystemGroup>()->Enabled());
    EXPECT_TRUE(world.GetExistingSystem<UpdateExtraInfoGroup>()->Enabled());
    utils::BattleOpUtil::ResumeGame();
    EXPECT_FALSE(scene.battle->Pause());
    EXPECT_TRUE(world.GetExistingSystem<MarchSystemGroup>()->Enabled());
    Engine::World::DestroyDefault();
}

/// A comb object as a script makes it: a `Comb` with its "CombEntity" child.
Engine::Ref<Engine::SceneObject> MakeComb(Engine::Vector3 position) {
    const auto object = Engine::SceneObject::New("Comb");
    object->AddComponent<Comb>()->combType = CombType::kTurret;
    const auto entity = Engine::SceneObject::New("CombEntity");
    // Landing is expected to write the army into this component, so a test can read it from the
    // child.
    entity->AddComponent<CombPropAuthoring>();
    entity->GetTransform()->SetParent(object->GetTransform());
    object->GetTransform()->SetPosition(position);
    return object;
}

TEST(Battle, DropsAPlacedCombIntoItsCellAndConvertsItWhenItLands) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    const Engine::Vector3 place{3.4641016F, 1, 3};
    const auto object = MakeComb(place);
    battle.AddComb(2, object);

    const Engine::Ref<Comb> comb = object->GetComponent<Comb>();
    EXPECT_EQ(object->Parent(), battle.PlayerBaseInfo()->Owner()->FindChild("Combs"));
    // The cell comes from x and z alone; y is the height at which the comb comes to rest.
    EXPECT_EQ(comb->position, utils::MathUtil::HexagoPosition2Index({place.x, place.z}, 2));
    // The first step falls at once: 8 units in 0.2 s, 40 a second.
    EXPECT_FLOAT_EQ(object->GetTransform()->Position().y, 1 + 8 - 40 * Engine::Time::DeltaTime());
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 0);

    // Six steps of 0.05 s make 0.3 s, past the 0.2 s of the fall. The comb is counted and found by
    // its cell once it has landed.
    StepFrames(6, 0.05F);
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 1) << "it landed after 0.2 s";
    // Exact equality holds because landing puts the comb on its place, where adding up the steps
    // could leave it slightly off.
    EXPECT_EQ(object->GetTransform()->Position(), place);
    EXPECT_EQ(battle.GetComb(comb->position), comb);
    EXPECT_EQ(battle.CombWorldPosition(comb->position), place);
    const auto entity = object->FindChild("CombEntity");
    EXPECT_EQ(entity->GetComponent<CombPropAuthoring>()->soldierArrayId, 2);
    EXPECT_TRUE(entity->GetComponent<Engine::ConversionMarker>());
}

TEST(Battle, SetsALongFallingCombOntoItsPlaceInTheNextFrame) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    Record record;
    Start(battle, record);
    // This leaves DeltaTime at 1 s, and AddComb makes its first step at once with it: 8 - 40 * 1 =
    // -32. The next frame lifts the comb back to 0 and counts it as landed.
    StepFrames(1, 1.0F);
    const auto object = MakeComb({0, 0, 3});
    battle.AddComb(1, object);
    EXPECT_FLOAT_EQ(object->GetTransform()->Position().y, 8 - 40) << "lowered past its place in one long frame";
    StepFrames();
    EXPECT_EQ(object->GetTransform()->Position().y, 0);
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 1);
}

} // namespace
} // namespace pell::ruk

namespace pell::ruk {
namespace {

TEST(Battle, KeepsTheCameraTurnedAtHomeAndRestoresItsFirstPoseForABattle) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    const auto camera = battle.mainCamera->GetTransform();
    // Read before the first frame, which moves the camera to its home position, because the start
    // has to restore this rotation.
    const Engine::Quaternion first = camera->Rotation();
    StepFrames();
    EXPECT_EQ(camera->Position(), Battle::kHomeCameraPosition);

    // A rotation unlike the first one tells keeping it at home apart from restoring it at the
    // start.
    camera->SetEulerAngles({10, 80, 0});
    const Engine::Quaternion turned = camera->Rotation();
    battle.ResetCameraRTS(true);
    EXPECT_EQ(camera->Rotation(), turned) << "home moves the camera only";

    battle.StartBattle(1, nullptr, nullptr);
    EXPECT_EQ(camera->Position(), (Engine::Vector3{1, 30, -40}));
    EXPECT_EQ(camera->Rotation(), first);

    EXPECT_EQ(battle.GetCamera(), battle.mainCamera);
    // GetCamera follows the switch, and the main camera is disabled meanwhile. SwapToMainCamera
    // leads back to it.
    battle.SwitchMainOrthCamera();
    EXPECT_EQ(battle.GetCamera(), battle.orthCamera);
    EXPECT_FALSE(battle.mainCamera->Enabled());
    battle.SwapToMainCamera();
    EXPECT_EQ(battle.GetCamera(), battle.mainCamera);
}

} // namespace
} // namespace pell::ruk

namespace pell::ruk {
namespace {

TEST(Battle, AllWavesAreFinishedOnceTheWaveIsBeatenAndEveryMonsterBaseHasSentItsOwn) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    battle.StartBattle(1, nullptr, nullptr);
    // Two conditions have to hold: the state is Done, and the index is past the waves of the
    // monster base. Index 5 is far enough but the state is Attacking; with Done, index 1 is still
    // the second of two waves, and 2 passes.
    utils::WaveUtil::SetWaveState(utils::WaveState::Attacking);
    battle.SetWaveIndex(5);
    EXPECT_FALSE(utils::WaveUtil::IsAllWaveFinished()) << "the wave is not beaten yet";
    utils::WaveUtil::SetWaveState(utils::WaveState::Done);
    battle.SetWaveIndex(1);
    EXPECT_FALSE(utils::WaveUtil::IsAllWaveFinished()) << "the monster base has a second wave";
    battle.SetWaveIndex(2);
    EXPECT_TRUE(utils::WaveUtil::IsAllWaveFinished());
    EXPECT_EQ(utils::WaveUtil::WaveIndex(), 2);
    // The next index is one more than the current, with no stop at the number of waves.
    EXPECT_EQ(utils::WaveUtil::NextWaveIndex(), 3);

    // Started again without a quit, the battle must not inherit Done and index 2 from the run
    // before.
    battle.StartBattle(1, nullptr, nullptr);
    EXPECT_EQ(utils::WaveUtil::WaveState(), utils::WaveState::Invalid) << "a start resets the waves";
    EXPECT_EQ(battle.WaveIndex(), -1);
}

} // namespace
} // namespace pell::ruk

namespace pell::ruk {
namespace {

TEST(Battle, StaysLoadingWhenTheLevelHasNoTemplate) {
    const BattleScene scene;
    Battle& battle = *scene.battle;
    // Pausing first gives the later check its meaning: a start that finds its level lifts the
    // pause. This one takes the level number and enters kLoading, but goes no further.
    battle.SetPause(true);
    battle.StartBattle(9, nullptr, nullptr);
    EXPECT_EQ(battle.BattleState(), BattleState::kLoading);
    EXPECT_FALSE(battle.LevelInfo());
    EXPECT_TRUE(battle.Pause());
    EXPECT_EQ(battle.LevelId(), 9);
}

} // namespace
} // namespace pell::ruk
