/*
 * Builds a small but complete battle for tests: it fills in a level template, writes it to a
 * temporary folder, packs that into a bundle, opens it, and puts a Battle component with two
 * cameras on a scene object. Nothing is started here; a test calls StartBattle on the public
 * member when it is ready. The destructor takes the scene object away again.
 */
#pragma once

#include "battle/battle.h"
#include "battle/comb.h"
#include "engine/content/resources.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <string>

namespace pell::ruk::Testing {

/// Level 1 of the tests: a player base at the origin with a "Combs" child and two authoring obstacles, and a monster
/// base two large cells away with two waves of its own. `{seed}` and `{random}` are filled in.
inline constexpr std::string_view kLevelOne = R"({
    "name": "Level1",
    "components": [{
        "type": "LevelInfo", "level": 1, "energy": 40, "randomSeed": {seed}, "monsterRandomWave": {random},
        "baseInfos": ["#Bases/PlayerBase", "#Bases/MonsterBase"],
        "levelWaveInfos": [{"waveDelayTime": 5, "maxSpawnTime": 3, "soldierCount": 6,
                            "monsterWeights": [{"soldierType": "kLightCavalry"}, {"soldierType": "kHeavyCavalry"}]},
                           {"waveDelayTime": 7, "maxSpawnTime": 2, "soldierCount": 4,
                            "monsterWeights": [{"soldierType": "kHeavyCavalry", "weight": 4}]}],
        "unlockedMonsters": ["kLightCavalry", "kHeavyCavalry"]
    }],
    "children": [{"name": "Bases", "children": [
        {"name": "PlayerBase", "components": [{"type": "PlayerBaseInfo", "position": [0, 0]}],
         "children": [{"name": "Combs"}, {"name": "Obstacles", "children": [{"name": "Rock"}, {"name": "Tree"}]}]},
        {"name": "MonsterBase", "position": [0, 0, 180],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [0, 2],
                         "waveInfos": [{"delayTime": 1, "soldierWaveInfos": [{"soldierType": "kLightCavalry",
                                                                              "count": 2}]},
                                       {"delayTime": 2}]}]}
    ]}]
})";

/// The built-in resources folder with the levels of a test, and the battle controller on its scene object.
class BattleScene {
public:
    // A seed of 0 makes the battle take its seed from the time, and another value makes runs
    // repeatable. Setting randomWaves turns on the level's generated waves.
    explicit BattleScene(std::uint32_t seed = 77, bool randomWaves = false) {
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        std::string level(kLevelOne);
        // Plain replacement suits a text full of JSON braces. The lengths 6 and 8 are those of the
        // placeholders; if one were renamed in the template, find would give npos and replace
        // would throw std::out_of_range.
        level.replace(level.find("{seed}"), 6, std::to_string(seed));
        level.replace(level.find("{random}"), 8, randomWaves ? "true" : "false");
        folder_.Write("Resources/Prefab/Battle/Levels/Level1.json", level);
        // The order is fixed: the level is written before the folder is packed, and the bundle is
        // opened before a battle asks for its template.
        Tarn::Pack::WriteResourcesFolder(folder_ / "Resources", folder_ / "resources.bundle");
        Engine::Resources::Open(folder_ / "resources.bundle");
        object_ = Engine::SceneObject::New("Battle");
        const auto mainCamera = Engine::SceneObject::New("MainCamera");
        mainCamera->GetTransform()->SetParent(object_->GetTransform());
        // A test expects StartBattle to bring back exactly this pose, so it is set before the
        // first frame moves the camera home.
        mainCamera->GetTransform()->SetPosition({1, 30, -40});
        mainCamera->GetTransform()->SetEulerAngles({45, 0, 0});
        const auto orthCamera = Engine::SceneObject::New("OrthCamera");
        orthCamera->GetTransform()->SetParent(object_->GetTransform());
        battle = object_->AddComponent<Battle>();
        battle->mainCamera = mainCamera->AddComponent<Engine::Camera>();
        battle->orthCamera = orthCamera->AddComponent<Engine::Camera>();
        battle->orthCamera->SetEnabled(false);
    }
    // A copy would share the scene object and destroy it a second time.
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;
    // Both cameras are children of the object and go with it. This runs before the members are
    // destroyed, so the folder is still there.
    ~BattleScene() { Engine::DestroyImmediate(object_); }

    Engine::Ref<Battle> battle;

private:
    ::Testing::TempFolder folder_;
    Engine::Ref<Engine::SceneObject> object_;
};

} // namespace pell::ruk::Testing
