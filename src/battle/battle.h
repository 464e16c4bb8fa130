#pragma once

#include "battle/battle_records.h"
#include "battle/battle_view.h"
#include "battle/level_info.h"
#include "battle/model_access.h"
#include "battle/presentation_seams.h"
#include "engine/audio/audio_source.h"
#include "engine/base/delegate.h"
#include "engine/render/camera.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

#include <string>
#include <vector>

namespace pell::ruk {

enum class BattleState { kInvalid = 0, kLoading = 1, kRunning = 2, kGameOver = 3 };

/// The battle controller: the one scene component of the battle scene through which scripts start, pause and leave
/// battles, and through which the battle systems read the battle's state and report back (energy, waves, warnings,
/// the end). It owns the level instance of the battle under way, the battle and wave clocks and the three script
/// callbacks; the routines that spawn monsters and drop combs run on it and end with the battle. It never runs battle
/// logic itself. Main thread only: the systems read it at the start of their updates, never from jobs.
class Battle : public Engine::SceneComponent, public IBattleView {
public:
    using OnGameOverDelegate = Engine::Delegate<void(BattleResultInfo settleInfo)>;
    using UIEventDelegate = Engine::Delegate<void(UIEventInfo info)>;

    static void Describe(Engine::Description<Battle> battle);

    /// The controller that woke last; false before one did, and once it is destroyed.
    static const Engine::Ref<Battle>& Instance() { return instance; }

    /// The same, or a `NullReferenceError`.
    static Battle& RequiredInstance() { return *instance; }

    /// The folder of the level templates in the built-in resources folder.
    static inline std::string prefabRoot = "Prefab/Battle/Levels";

    /// The home position of the battle camera.
    static constexpr Engine::Vector3 kHomeCameraPosition{7.6F, 20.28F, -20.7F};

    // State.

    ruk::BattleState BattleState() const { return battleState_; }

    /// Entering `kRunning` first zeroes the battle time and calls the game-start callback, which still sees the old
    /// state.
    void SetBattleState(ruk::BattleState state);

    int LevelId() const { return levelId_; }

    /// Seconds since the wave index was last set.
    float WaveTime() const { return waveTime_; }

    /// Seconds since the battle began to run; it goes on counting after the game is over.
    float BattleTime() const { return battleTime_; }

    /// The level of the battle under way; nothing outside a battle.
    const Engine::Ref<ruk::LevelInfo>& LevelInfo() const { return levelInfo_; }

    int WaveIndex() const override { return waveIndex_; }

    /// Zeroes the wave time and stores the index; an index of a level wave tells the scripts which wave began. Throws
    /// `NullReferenceError` for an index of 0 or more without a level.
    void SetWaveIndex(int index);

    bool Quit() const { return quit_; }

    /// Also asks the quit system to clear the battle's entities.
    void SetQuit(bool quit);

    /// One-shot flags: reading one clears it. The start and quit systems consume them.
    bool QuitDirty() { return std::exchange(quitDirty_, false); }
    void SetQuitDirty(bool dirty) { quitDirty_ = dirty; }
    bool StartDirty() { return std::exchange(startDirty_, false); }
    void SetStartDirty(bool dirty) { startDirty_ = dirty; }

    bool Pause() const { return pause_; }

    /// Switches the paused systems and groups of the default world off, or on again.
    void SetPause(bool pause);

    const Engine::Ref<ruk::PlayerBaseInfo>& PlayerBaseInfo() const { return playerBaseInfo_; }
    void SetPlayerBaseInfo(Engine::Ref<ruk::PlayerBaseInfo> base) { playerBaseInfo_ = std::move(base); }

    /// The live energy of the level. Throws `NullReferenceError` outside a battle.
    int Energy() const;

    // Operations.

    /// Resets the battle and loads level `levelId`. A quit that is still pending is carried out first: the level then
    /// loads a frame later, once the quit system has cleared the old battle's entities.
    void StartBattle(int levelId, OnGameOverDelegate onGameOver, Engine::Action onGameStart);

    /// Leaves the battle: its entities go on the quit system's next update, its level, its routines and the soldiers
    /// that are not entities yet at once. Throws `NullReferenceError` without a level, having asked for the quit.
    void QuitBattle();

    /// Pauses and hands the result to the game-over callback.
    void GameOver(int winTeam);

    void Clean();

    /// Makes an instance of the template of `LevelId` and prepares it: seed, player base, random waves, and the
    /// authoring obstacles of the player base hidden. Throws `NullReferenceError` when there is no template.
    void LoadLevelMap();

    /// The template of a level, or nothing.
    static Engine::Ref<Engine::SceneObject> GetLevelPrefab(int levelId);

    /// Whole seconds of UTC since 1970.
    static std::int64_t GetTimeStamp();

    /// Adds to the live energy; the scripts hear of it at the next frame. Throws `NullReferenceError` outside a battle.
    void ChangeEnergy(int energy);

    /// Places a comb object that a script made on the player base and drops it into place; once it lands it joins the
    /// player base's combs and its "CombEntity" child becomes its entity.
    void AddComb(int areaId, const Engine::Ref<Engine::SceneObject>& go);

    void MonsterWarnning(const Engine::List<SoldierType>& soldierTypes, int count, Engine::Vector2Int areaPosition);

    /// The soldier objects that the spawning made and that are not entities yet; the quit destroys them.
    void AddSpawnedSoldier(const Engine::Ref<Engine::SceneObject>& soldier);

    // The camera.

    /// The main camera when it is enabled, else the orthographic one; the engine's main camera when that is missing.
    Engine::Ref<Engine::Camera> GetCamera() const;
    void SwapToMainCamera();
    void SwapToOrthCamera();
    void SwitchMainOrthCamera();

    /// Home moves the camera to the home position; otherwise it takes the pose it had on the first frame.
    void ResetCameraRTS(bool isHome);

    void PlaySoundEffect(Comb& comb);
    void OnCombDestroy(Comb& comb);
    void OnBattleStart();

    /// The first enabled base camera in drawing order, or nothing.
    static Engine::Ref<Engine::Camera> EngineMainCamera();

    // IBattleView.

    Engine::Ref<Comb> GetComb(Engine::Vector2Int cell) const override;
    std::optional<Engine::Vector3> CombWorldPosition(Engine::Vector2Int cell) const override;

    // The presentation, when it is there.

    IMonsterWarnings* MonsterWarnings() const { return dynamic_cast<IMonsterWarnings*>(monsterPreview.Get()); }
    ICombSounds* CombSounds() const { return dynamic_cast<ICombSounds*>(soundEffectManager.Get()); }
    ICameraMover* CameraMover() const { return dynamic_cast<ICameraMover*>(cameraTR.Get()); }

    /// Set in the battle scene. The fields of the presentation's kinds hold components that implement the interfaces
    /// above.
    Engine::Ref<Engine::SceneComponent> monsterPreview;
    int team = 0;
    Engine::Ref<Engine::SceneObject> platforms;
    Engine::Ref<Engine::SceneObject> combRange;
    /// The crystal tower shown outside battles.
    Engine::Ref<Engine::SceneObject> crystalTower;
    Engine::Ref<Engine::AudioSource> backgroundMusic;
    /// Entry 0 plays outside battles, entry 1 in a battle.
    Engine::List<Engine::Ref<Engine::AudioClip>> backgroundMusics = Engine::List<Engine::Ref<Engine::AudioClip>>::New();
    Engine::Ref<Engine::SceneComponent> soundEffectManager;
    Engine::Ref<Engine::SceneComponent> pimselCameraMove3D;
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::Camera> orthCamera;
    Engine::Ref<Engine::SceneComponent> cameraTR;

    OnGameOverDelegate OnGameOver;
    Engine::Action OnGameStart;
    /// Cleared by every reset: scripts set it after `StartBattle`.
    UIEventDelegate OnUIEventDelegate;

    Engine::Vector3 cameraPosition{};
    Engine::Quaternion cameraRotation = Engine::kNoRotation;
    bool energyDirty = false;

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Engine::Routine LoadRoutine(int levelId, OnGameOverDelegate onGameOver);
    Engine::Routine DropRoutine(int areaId, Engine::Ref<Engine::SceneObject> go);
    void PlayMusic(int index);
    void DestroySpawnedSoldiers();

    static inline Engine::Ref<Battle> instance;

    ruk::BattleState battleState_ = ruk::BattleState::kInvalid;
    int levelId_ = 0;
    float waveTime_ = 0;
    int waveIndex_ = -1;
    float battleTime_ = 0;
    bool quit_ = false;
    bool quitDirty_ = false;
    bool startDirty_ = false;
    bool pause_ = false;
    Engine::Ref<ruk::LevelInfo> levelInfo_;
    Engine::Ref<ruk::PlayerBaseInfo> playerBaseInfo_;
    std::vector<Engine::Ref<Engine::SceneObject>> spawnedSoldiers_;
};

/// The scene component of an old test scene: on its first frame it switches the moving and fighting groups and the
/// game-over check of the default world off.
class BattleTest : public Engine::SceneComponent {
protected:
    void OnStart() override;
};

} // namespace pell::ruk
