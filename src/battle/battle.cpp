/*
 * Takes a battle from loading to quitting and keeps the state its systems read. StartBattle resets
 * that state and starts LoadRoutine, which waits a frame when a quit is pending, has LoadLevelMap
 * instantiate the level and lifts the pause. SetBattleState starts the battle clock, OnUpdate
 * advances both clocks and reports energy changes, and GameOver and QuitBattle pause again. The
 * level reference lasts from LoadLevelMap to QuitBattle, and the energy calls need it. Pausing
 * means finding systems by type in the default world and switching them off.
 */
#include "battle/battle.h"

#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "battle/comb.h"
#include "battle/random_factory.h"
#include "battle/random_waves.h"
#include "battle/template_tables.h"
#include "battle/wave_util.h"
#include "engine/base/log.h"
#include "engine/content/resources.h"
#include "engine/ecs/world.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pell::ruk {

// The systems and groups that the pause switches, found in the default world by their class alone.
namespace systems {
// Only the type keys are needed, so declarations are enough. Name and namespace must match the
// real classes: a declaration elsewhere names a different type, and the pause would find nothing
// to switch.
class CheckGameOverSystem;
class SpawnSoldierSystem;
} // namespace systems
namespace systems::group {
class MarchSystemGroup;
class WeaponSystemGroup;
class RoutingSystemGroup;
class UpdateStateSystemGroup;
class UpdateRendererSystemGroup;
} // namespace systems::group

namespace {

/// A placed comb starts this high above its place and falls at this speed.
constexpr float kDropHeight = 8;
// With the height above this gives 8 / 0.2 = 40 units a second, so a frame of 0.02 seconds lowers
// the comb by 0.8.
constexpr float kDropSeconds = 0.2F;

constexpr int kMenuMusic = 0;
constexpr int kBattleMusic = 1;

// Searches depth first and compares a member before looking inside it, so a group can be found by
// its own key as well as a plain system. Gives null when neither this group nor a nested one holds
// the key.
Engine::System* FindMember(Engine::SystemGroup& group, Engine::TypeKey key) {
    for (Engine::System* member : group.Members()) {
        if (member->GetType().key == key) return member;
        if (auto* inner = dynamic_cast<Engine::SystemGroup*>(member)) {
            if (Engine::System* found = FindMember(*inner, key)) return found;
        }
    }
    return nullptr;
}

// Switches the first match in the three root groups, searched in this order, and stops there.
// Without a default world, or when no group holds the system, it does nothing and reports nothing.
void SwitchSystem(Engine::TypeKey key, bool enabled) {
    Engine::World* world = Engine::World::Default();
    if (!world) return;
    for (Engine::SystemGroup* root :
         {&world->InitializationGroup(), &world->SimulationGroup(), &world->PresentationGroup()}) {
        if (Engine::System* system = FindMember(*root, key)) {
            system->SetEnabled(enabled);
            return;
        }
    }
}

void SetShown(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

void Battle::Describe(Engine::Description<Battle> battle) {
    battle.Base<Engine::SceneComponent>()
        .Field("monsterPreview", &Battle::monsterPreview)
        .Field("team", &Battle::team)
        .Field("platforms", &Battle::platforms)
        .Field("combRange", &Battle::combRange)
        .Field("crystalTower", &Battle::crystalTower)
        .Field("backgroundMusic", &Battle::backgroundMusic)
        .Field("backgroundMusics", &Battle::backgroundMusics)
        .Field("soundEffectManager", &Battle::soundEffectManager)
        .Field("pimselCameraMove3D", &Battle::pimselCameraMove3D)
        .Field("mainCamera", &Battle::mainCamera)
        .Field("orthCamera", &Battle::orthCamera)
        .Field("cameraTR", &Battle::cameraTR);
}

void Battle::OnWake() {
    instance = this;
    SetCurrent(this);
    SoldierFactory::Init();
    BulletFactory::Init();
}

void Battle::OnDestroy() {
    if (HasCurrent() && &Current() == this) SetCurrent(nullptr);
}

void Battle::OnStart() {
    // The pose has to be saved before the reset below moves the camera home, because StartBattle
    // restores it. The other way round, battles would begin at the home position.
    if (const Engine::Ref<Engine::Camera> camera = GetCamera()) {
        cameraPosition = camera->GetTransform()->Position();
        cameraRotation = camera->GetTransform()->Rotation();
    }
    ResetCameraRTS(true);
}

void Battle::OnUpdate() {
    // Several changes between two updates end in one event. It carries zeros in place of an
    // amount, so a listener has to read the energy itself.
    if (energyDirty) {
        if (OnUIEventDelegate) OnUIEventDelegate(UIEventInfo{UIEventType::kEnergyChange, 0, 0});
        energyDirty = false;
    }
    const float deltaTime = Engine::Time::DeltaTime();
    battleTime_ += deltaTime;
    waveTime_ += deltaTime;
}

void Battle::SetBattleState(ruk::BattleState state) {
    if (state == ruk::BattleState::kRunning) OnBattleStart();
    battleState_ = state;
}

void Battle::OnBattleStart() {
    battleTime_ = 0;
    if (OnGameStart) OnGameStart();
}

void Battle::SetWaveIndex(int index) {
    waveTime_ = 0;
    waveIndex_ = index;
    // A negative index needs no level and sends no event. With three waves, 0 to 2 send one, while
    // 3 is stored and zeroes the wave clock without an event.
    if (index < 0) return;
    const auto& waves = (*levelInfo_).levelWaveInfos;
    if (index < waves.Count() && OnUIEventDelegate) {
        OnUIEventDelegate(UIEventInfo{UIEventType::kWaveChange, ruk::Detail::Deref(waves[index]).waveDelayTime, index});
    }
}

void Battle::SetQuit(bool quit) {
    quit_ = quit;
    quitDirty_ = true;
}

// Sets each system outright instead of toggling it, so a repeated call changes nothing: GameOver
// followed by QuitBattle pauses twice. OnUpdate does not look at the pause and goes on adding to
// both clocks.
void Battle::SetPause(bool pause) {
    pause_ = pause;
    const bool enabled = !pause;
    SwitchSystem(Engine::TypeKeyOf<systems::group::MarchSystemGroup>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::group::WeaponSystemGroup>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::group::RoutingSystemGroup>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::group::UpdateStateSystemGroup>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::group::UpdateRendererSystemGroup>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::CheckGameOverSystem>(), enabled);
    SwitchSystem(Engine::TypeKeyOf<systems::SpawnSoldierSystem>(), enabled);
}

int Battle::Energy() const {
    return (*levelInfo_).energy;
}

// Leaves the level instance, the player base and the pause as they are. The callbacks go, so a
// battle's own callbacks must be set afterwards.
void Battle::Clean() {
    waveIndex_ = -1;
    // A quit that is still pending stays so: the start routine waits for the quit system to carry it out.
    quit_ = false;
    levelId_ = 0;
    waveTime_ = 0;
    OnGameOver = nullptr;
    OnGameStart = nullptr;
    battleState_ = ruk::BattleState::kInvalid;
    utils::WaveUtil::Clean();
    battleTime_ = 0;
    OnUIEventDelegate = nullptr;
}

void Battle::StartBattle(int levelId, OnGameOverDelegate onGameOver, Engine::Action onGameStart) {
    // Clean has to come first, since it drops the callbacks and would lose the one stored below.
    // It also zeroes the level id, which therefore travels to the routine as an argument.
    Clean();
    startDirty_ = true;
    OnGameStart = std::move(onGameStart);
    ResetCameraRTS(false);
    StartRoutine(LoadRoutine(levelId, std::move(onGameOver)));
}

// Takes its arguments by value because the routine can outlive the call that started it. The state
// is still kLoading at its end; the move to kRunning goes through SetBattleState.
Engine::Routine Battle::LoadRoutine(int levelId, OnGameOverDelegate onGameOver) {
    if (quitDirty_) {
        co_await Engine::NextFrame{};
        // The quit system consumes the flag in the frame's simulation; when it did not run there was nothing to clear,
        // and the flag must not reach the new battle's entities.
        quitDirty_ = false;
    }
    levelId_ = levelId;
    LoadLevelMap();
    OnGameOver = std::move(onGameOver);
    SetShown(platforms, true);
    SetShown(crystalTower, false);
    // Undoes the pause that GameOver or QuitBattle left on the systems, which would otherwise hold
    // the new battle still.
    SetPause(false);
    PlayMusic(kBattleMusic);
}

void Battle::LoadLevelMap() {
    battleState_ = ruk::BattleState::kLoading;
    const Engine::Ref<Engine::SceneObject> prefab = GetLevelPrefab(levelId_);
    if (!prefab) throw Engine::NullReferenceError("There is no template of level {}", levelId_);
    const Engine::Ref<Engine::SceneObject> level = Engine::Instantiate(prefab);
    levelInfo_ = level->GetComponent<ruk::LevelInfo>();
    ruk::LevelInfo& info = *levelInfo_;
    // A seed of 0 asks for one from the clock, which is written back so that the level instance
    // holds the seed in use. Another value is used as it stands, so a level can fix its seed.
    if (info.randomSeed == 0) info.randomSeed = static_cast<std::uint32_t>(GetTimeStamp());
    RandomFactory::SetSeed(info.randomSeed);
    playerBaseInfo_ = info.GetPlayerBaseInfo();
    if (info.monsterRandomWave) WaveInfoRandom(info, playerBaseInfo_);
    const Engine::Ref<Engine::SceneObject> obstacles = level->FindChild("Bases/PlayerBase/Obstacles");
    if (!obstacles) throw Engine::NullReferenceError("Level {} has no Bases/PlayerBase/Obstacles", levelId_);
    // The loop walks a copy of the child list, so it does not depend on the list staying unchanged
    // while children are switched off.
    for (const Engine::Ref<Engine::SceneObject>& obstacle : std::vector(obstacles->Children())) {
        obstacle->SetActive(false);
    }
}

Engine::Ref<Engine::SceneObject> Battle::GetLevelPrefab(int levelId) {
    return Engine::Resources::Load(prefabRoot + "/Level" + std::to_string(levelId)).As<Engine::SceneObject>();
}

std::int64_t Battle::GetTimeStamp() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Rounds to the nearest second instead of cutting off: 10.6 gives 11. In the default rounding
    // mode a half goes to the even second, so 10.5 gives 10.
    return static_cast<std::int64_t>(std::nearbyint(std::chrono::duration<double>(since).count()));
}

void Battle::QuitBattle() {
    quit_ = true;
    quitDirty_ = true;
    if (!levelInfo_) Engine::ThrowNullReference();
    // The spawning and drop routines end here, and so do the soldiers they made that are not entities yet: left
    // alone they would become entities of the next battle.
    StopAllRoutines();
    DestroySpawnedSoldiers();
    Engine::DestroyImmediate(levelInfo_->Owner());
    levelInfo_ = nullptr;
    SetPause(true);
    battleState_ = ruk::BattleState::kGameOver;
    SetShown(platforms, false);
    SetShown(crystalTower, true);
    ResetCameraRTS(true);
    PlayMusic(kMenuMusic);
}

void Battle::GameOver(int winTeam) {
    SetPause(true);
    const BattleResultInfo result{levelId_, winTeam, 1.0F};
    // The state changes before the callback runs, so a script that asks there sees kGameOver. The
    // level stays loaded until QuitBattle.
    battleState_ = ruk::BattleState::kGameOver;
    if (OnGameOver) OnGameOver(result);
}

void Battle::ChangeEnergy(int energy) {
    ruk::LevelInfo& level = *levelInfo_;
    // A change that leaves the range of the energy is refused, and the energy stays as it was.
    const std::int64_t changed = std::int64_t{level.energy} + energy;
    // The sum is held in 64 bits so that this check can see it: 2147483647 plus 1 is 2147483648
    // here, where an int would overflow.
    if (changed < std::numeric_limits<int>::min() || changed > std::numeric_limits<int>::max()) {
        throw Engine::ArgumentError("The energy {} cannot change by {}", level.energy, energy);
    }
    level.energy = static_cast<int>(changed);
    energyDirty = true;
}

void Battle::AddComb(int areaId, const Engine::Ref<Engine::SceneObject>& go) {
    const Engine::Ref<Comb> comb = go->GetComponent<Comb>();
    const Engine::Ref<Engine::SceneObject> combs = (*playerBaseInfo_).Owner()->FindChild("Combs");
    if (!combs) throw Engine::NullReferenceError("The player base has no child Combs");
    go->GetTransform()->SetParent(combs->GetTransform());
    // Only x and z decide the cell, and the drop changes only the height, so the cell can be fixed
    // before the comb lands.
    const Engine::Vector3 position = go->GetTransform()->Position();
    (*comb).position = utils::MathUtil::HexagoPosition2Index({position.x, position.z}, utils::AreaUtil::combRadius);
    StartRoutine(DropRoutine(areaId, go));
}

// Holds its own reference to the comb, since the caller's may be gone by a later frame.
Engine::Routine Battle::DropRoutine(int areaId, Engine::Ref<Engine::SceneObject> go) {
    const Engine::Ref<Engine::Transform> transform = go->GetTransform();
    const Engine::Vector3 place = transform->Position();
    transform->SetPosition({place.x, place.y + kDropHeight, place.z});
    while (place.y < transform->Position().y) {
        Engine::Vector3 now = transform->Position();
        now.y -= kDropHeight * Engine::Time::DeltaTime() / kDropSeconds;
        transform->SetPosition(now);
        co_await Engine::NextFrame{};
    }
    // Takes back the overshoot of the last step: at 0.03 seconds a frame the comb sinks 1.2 a
    // step, and the seventh step ends 0.4 too low.
    transform->SetPosition(place);
    (*playerBaseInfo_).AddComb(go->GetComponent<Comb>());
    const Engine::Ref<Engine::SceneObject> entity = go->FindChild("CombEntity");
    if (!entity) throw Engine::NullReferenceError("The comb {} has no child CombEntity", go->Name());
    utils::BattleOpUtil::PlaceProp(areaId, entity);
}

void Battle::MonsterWarnning(const Engine::List<SoldierType>& soldierTypes, int count,
                             Engine::Vector2Int areaPosition) {
    if (IMonsterWarnings* warnings = MonsterWarnings()) warnings->MonsterWarnning(soldierTypes, count, areaPosition);
}

void Battle::AddSpawnedSoldier(const Engine::Ref<Engine::SceneObject>& soldier) {
    // Drops the references whose objects are gone, so the list does not keep growing with soldiers
    // that were converted long ago.
    std::erase_if(spawnedSoldiers_, [](const Engine::Ref<Engine::SceneObject>& gone) { return !gone; });
    spawnedSoldiers_.push_back(soldier);
}

void Battle::DestroySpawnedSoldiers() {
    // A soldier that became an entity has lost its object already; what is left is not converted yet.
    for (const Engine::Ref<Engine::SceneObject>& soldier : spawnedSoldiers_) Engine::DestroyImmediate(soldier);
    spawnedSoldiers_.clear();
}

Engine::Ref<Engine::Camera> Battle::EngineMainCamera() {
    const std::vector<Engine::Camera*> cameras = Engine::Camera::BasesInDrawingOrder();
    return cameras.empty() ? nullptr : Engine::Ref<Engine::Camera>(cameras.front());
}

Engine::Ref<Engine::Camera> Battle::GetCamera() const {
    const Engine::Ref<Engine::Camera> chosen = (*mainCamera).Enabled() ? mainCamera : orthCamera;
    return chosen ? chosen : EngineMainCamera();
}

void Battle::SwapToMainCamera() {
    (*mainCamera).SetEnabled(true);
    (*orthCamera).SetEnabled(false);
}

void Battle::SwapToOrthCamera() {
    (*mainCamera).SetEnabled(false);
    (*orthCamera).SetEnabled(true);
}

// Goes by the main camera alone and leaves exactly one of the two on: if both were on, the
// orthographic one stays.
void Battle::SwitchMainOrthCamera() {
    const bool mainEnabled = (*mainCamera).Enabled();
    mainCamera->SetEnabled(!mainEnabled);
    (*orthCamera).SetEnabled(mainEnabled);
}

void Battle::ResetCameraRTS(bool isHome) {
    const Engine::Ref<Engine::Camera> camera = GetCamera();
    if (!camera) return;
    const Engine::Ref<Engine::Transform> transform = camera->GetTransform();
    // Going home keeps the rotation, whereas the saved pose brings back position and rotation.
    if (isHome) {
        transform->SetPosition(kHomeCameraPosition);
    } else {
        transform->SetPosition(cameraPosition);
        transform->SetRotation(cameraRotation);
    }
}

void Battle::PlaySoundEffect(Comb& comb) {
    if (ICombSounds* sounds = CombSounds()) sounds->PlaySoundEffect(comb);
}

void Battle::OnCombDestroy(Comb& comb) {
    if (ICombSounds* sounds = CombSounds()) sounds->OnCombDestroy(comb);
}

void Battle::PlayMusic(int index) {
    if (!backgroundMusic) return;
    // Throws `IndexError` when there are not enough clips, after the steps before it.
    backgroundMusic->SetClip(backgroundMusics[index]);
    backgroundMusic->Play();
}

// Gives the first comb listed at the cell and passes over empty entries. A comb that is still
// dropping is not found yet, because DropRoutine adds it to the base only on landing.
Engine::Ref<Comb> Battle::GetComb(Engine::Vector2Int cell) const {
    if (!playerBaseInfo_ || !playerBaseInfo_->combs) return nullptr;
    for (const Engine::Ref<Comb>& comb : playerBaseInfo_->combs) {
        if (comb && comb->position == cell) return comb;
    }
    return nullptr;
}

std::optional<Engine::Vector3> Battle::CombWorldPosition(Engine::Vector2Int cell) const {
    const Engine::Ref<Comb> comb = GetComb(cell);
    if (!comb) return std::nullopt;
    return comb->GetTransform()->Position();
}

// Unlike SetPause, this leaves the renderer group and the spawning system as they are and does not
// touch the pause flag of Battle.
void BattleTest::OnStart() {
    SwitchSystem(Engine::TypeKeyOf<systems::group::MarchSystemGroup>(), false);
    SwitchSystem(Engine::TypeKeyOf<systems::group::WeaponSystemGroup>(), false);
    SwitchSystem(Engine::TypeKeyOf<systems::group::RoutingSystemGroup>(), false);
    SwitchSystem(Engine::TypeKeyOf<systems::group::UpdateStateSystemGroup>(), false);
    SwitchSystem(Engine::TypeKeyOf<systems::CheckGameOverSystem>(), false);
}

} // namespace pell::ruk
