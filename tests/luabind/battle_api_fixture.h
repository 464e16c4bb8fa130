/*
 * Builds a small but complete battle for script tests. JSON for a level, a monster and a tower is
 * written to a temporary folder, packed into a bundle and opened as the engine's resources; then
 * come the default world with the battle systems and a scene object that carries the controller.
 * The constructor does this work, so the scene stands before the inherited `SetUp` binds the
 * script API. A test then starts the level from script and steps frames, and the destructor takes
 * the scene and the world down again.
 */
#pragma once

#include "api_fixture.h"
#include "battle/battle.h"
#include "battle/comb.h"
#include "battle/components/authoring_types.h"
#include "battle/settings_fake.h"
#include "battle/systems/battle_systems.h"
#include "engine/content/resources.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/world.h"
#include "support/frames.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <string>

namespace Testing {

/// Level 1: the player base at the origin, a road base and a monster base two cells away, which sends five light
/// cavalry in its first wave; the level has two waves.
inline constexpr std::string_view kBattleLevel = R"({
    "name": "Level1",
    "components": [{
        "type": "LevelInfo", "level": 1, "energy": 10, "randomSeed": 5, "monsterRandomWave": false,
        "baseInfos": ["#Bases/PlayerBase", "#Bases/Road", "#Bases/MonsterBase"],
        "levelWaveInfos": [{"waveDelayTime": 1.5}, {"waveDelayTime": 2.5}],
        "unlockedMonsters": ["kLightCavalry"]
    }],
    "children": [{"name": "Bases", "children": [
        {"name": "PlayerBase", "components": [{"type": "PlayerBaseInfo", "position": [0, 0]}],
         "children": [{"name": "Combs"}, {"name": "Obstacles"}]},
        {"name": "Road", "position": [0, 0, 45], "components": [{"type": "BaseInfo", "teamType": "kMonster",
                                                                   "position": [0, 1]}]},
        {"name": "MonsterBase", "position": [0, 0, 90],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [0, 2],
                         "waveInfos": [{"delayTime": 0.5, "soldierWaveInfos": [{"soldierType": "kLightCavalry",
                                                                                "count": 5}]}]}]}
    ]}]
})";

// The soldier of the level's wave: its type is the `kLightCavalry` that the level names and `Tune`
// equips, and its team is written as a number, 1 being `TeamType.kMonster`.
inline constexpr std::string_view kBattleMonster = R"({
    "name": "BotLightCavalry-Red",
    "components": [{"type": "SoldierTypeComponentAuthoring", "value": "kLightCavalry"},
                   {"type": "SoldierCompomentAuthoring", "team": 1}]
})";

/// The template of the crystal tower that scripts place.
inline constexpr std::string_view kCrystalTower = R"({
    "name": "CrystalTower",
    "components": [{"type": "Comb", "combType": "kCrystalTower"}, {"type": "HP"}],
    "children": [{"name": "CombEntity", "components": [{"type": "CombAuthoring"}]}]
})";

/// The script API over a battle scene: the controller with its main camera, the battle systems in the default world,
/// a level, a monster and a crystal tower in the built-in resources folder, and settings under which the monsters
/// take the tower.
class BattleApiTest : public ApiTest {
protected:
    static constexpr float kStep = 0.05F;
    // With steps of 0.05 this bounds a wait at 4000 * 0.05 = 200 seconds of stepped time.
    static constexpr int kMostFrames = 4000;

    // The order matters: the JSON files must lie in the folder before it is packed, the bundle
    // must exist before it is opened, and the systems are registered before the default world is
    // created. `Tune` can write here because the member `settings` is constructed before this body
    // runs.
    BattleApiTest() {
        pell::ruk::RegisterBattleModelTypes();
        pell::ruk::RegisterBattleSceneTypes();
        pell::ruk::components::RegisterAuthoringTypes();
        resources_.Write("Resources/Prefab/Battle/Levels/Level1.json", std::string(kBattleLevel));
        resources_.Write("Resources/Prefab/Battle/Soldier/BotLightCavalry-Red.json", std::string(kBattleMonster));
        resources_.Write("Resources/Prefab/Battle/Combs/CrystalTower.json", std::string(kCrystalTower));
        Tarn::Pack::WriteResourcesFolder(resources_ / "Resources", resources_ / "resources.bundle");
        Engine::Resources::Open(resources_ / "resources.bundle");
        Tune();
        Engine::Jobs::SetWorkerCount(1);
        pell::ruk::systems::RegisterBattleSystems();
        world = &Engine::World::CreateDefault();
        object_ = Engine::SceneObject::New("Battle");
        battle = object_->AddComponent<pell::ruk::Battle>();
        const Engine::Ref<Engine::SceneObject> camera = Engine::SceneObject::New("MainCamera");
        camera->GetTransform()->SetParent(object_->GetTransform());
        camera->GetTransform()->SetPosition({0, 30, -30});
        camera->GetTransform()->SetEulerAngles({45, 0, 0});
        battle->mainCamera = camera->AddComponent<Engine::Camera>();
    }

    // Runs after the test's `TearDown`, while the members and the base class's Lua state still
    // exist. The scene object goes first, so that its components end while the world is still
    // there.
    ~BattleApiTest() override {
        Engine::DestroyImmediate(object_);
        Engine::World::DestroyDefault();
    }

    /// Steps frames until the script's global `done` is true; the number of frames, or -1.
    int StepUntilDone() {
        // The check follows the step, so a callback heard in the first frame gives 1.
        // `kPlayLevelOne` sets `done` to false when it starts the level.
        for (int frame = 1; frame <= kMostFrames; ++frame) {
            StepFrames(1, kStep);
            if (Eval("done") == "true") return frame;
        }
        return -1;
    }

    FakeSettings settings;
    Engine::World* world = nullptr;
    Engine::Ref<pell::ruk::Battle> battle;

private:
    // Fills the setting objects that `settings` holds. The cavalry and its weapon meet through a
    // key: the soldier names `kShortSword`, and the sword's numbers are stored under that same
    // type. The tower's 30 points equal fifteen blows of damage 2.
    void Tune() {
        using namespace pell::ruk;
        GlobalSetting& global = *settings.global;
        global.monsterIntervalWidth = 2;
        global.monsterIntervalRatio = 1;
        global.channelMaxSpawnSoldier = 10;
        global.playerMosterSoldierPowerRatio = 1;
        settings.Comb(CombType::kCrystalTower)->hp = 30;
        const Engine::Ref<SoldierSetting> cavalry = settings.Soldier(SoldierType::kLightCavalry);
        cavalry->weaponType = WeaponType::kShortSword;
        cavalry->speed = 12;
        cavalry->hp = 30;
        const Engine::Ref<WeaponSetting> sword = settings.Weapon(WeaponType::kShortSword);
        sword->weaponCategory = WeaponCategory::kMelee;
        sword->damage = 2;
        sword->attackTime = 0.2F;
        sword->attackAllTime = 0.5F;
        sword->coolingTime = 0.3F;
        sword->attackDistance = 2;
        settings.Weapon(WeaponType::kBigSkill)->damage = 100;
    }

    TempFolder resources_;
    Engine::Ref<Engine::SceneObject> object_;
};

} // namespace Testing
