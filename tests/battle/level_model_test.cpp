/*
 * Tests the data model of a battle level and the settings assets: levels, bases, gates and waves
 * are loaded from JSON templates or built by hand, and settings are fetched through a source that
 * the test installs. LevelTemplate owns one loaded object tree, and JsonResources owns the source
 * that Setting calls while it lives. Both register the model types before they load, because the
 * JSON gives types and enum values by name. Getters that depend on the wave index read it from the
 * FakeBattleView that is alive at the time and throw when there is none.
 */
#include "battle/battle_records.h"
#include "battle/level_info.h"
#include "battle/settings.h"
#include "battle_view_fake.h"
#include "engine/scene/template.h"

#include <gmock/gmock.h>

#include <map>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using testing::ElementsAre;

/// A level template from JSON, destroyed at the end of the test: its level refers to its own bases.
class LevelTemplate {
public:
    // Registration comes first, since the loader has to find names such as LevelInfo, and it runs
    // again for each template, so it has to bear repetition. When loading throws, the destructor
    // does not run.
    explicit LevelTemplate(std::string_view json) {
        RegisterBattleModelTypes();
        root_ = Engine::LoadTemplate(Engine::Json::Parse(json, "level"));
    }
    LevelTemplate(const LevelTemplate&) = delete;
    LevelTemplate& operator=(const LevelTemplate&) = delete;
    ~LevelTemplate() { Engine::DestroyImmediate(root_); }

    LevelInfo& Level() const { return *root_->GetComponent<LevelInfo>(); }
    const Ref<SceneObject>& Root() const { return root_; }

private:
    Ref<SceneObject> root_;
};

// References such as "#Monster" name a child of the template. Omitted values fall back to
// defaults: the kFence comb has no combOpCd (-1), the second weight no weight (10), the wave no
// maxWaveTime (180). An enum may be given by name or by number, so soldierType 1 loads as
// kHeavyCavalry.
constexpr std::string_view kLevel = R"({
    "name": "Level3",
    "components": [{
        "type": "LevelInfo", "level": 3, "desc": "three bases", "energy": 40, "randomSeed": 4000000000,
        "baseInfos": ["#Monster", "#Player"], "gateInfos": ["#Gate"],
        "unlockedCombs": [{"combType": "kTurret", "combOpCd": 4.5}, {"combType": "kFence"}],
        "levelWaveInfos": [{"waveDelayTime": 5, "soldierCount": 12,
                            "monsterWeights": [{"soldierType": "kLightCavalry", "weight": 3}, {"soldierType": 1}]}],
        "unlockedMonsters": ["kLightCavalry", "kHeavyCavalry"], "monsterRandomWave": false
    }, {"type": "HexagoMap"}],
    "children": [
        {"name": "Monster", "position": [0, 0, 180],
         "components": [{"type": "MonsterBaseInfo", "teamType": "kMonster", "position": [0, 2],
                         "waveInfos": [{"delayTime": 2, "soldierWaveInfos": [{"soldierType": "kLongInfantry",
                                                                              "count": 4}]}]}]},
        {"name": "Player", "components": [{"type": "PlayerBaseInfo", "position": [0, 0]}]},
        {"name": "Gate", "components": [{"type": "GateInfo", "position": [0, 0], "direction": 0, "isClose": true}]}
    ]
})";

TEST(LevelInfo, LoadsFromATemplateWithItsBasesGatesAndWaves) {
    const LevelTemplate level(kLevel);
    const LevelInfo& info = level.Level();
    EXPECT_EQ(info.level, 3);
    EXPECT_EQ(info.desc, "three bases");
    EXPECT_EQ(info.energy, 40);
    // Above 2147483647, the largest 32-bit signed value, so the seed must not pass through an int
    // on its way from the JSON.
    EXPECT_EQ(info.randomSeed, 4000000000U);
    EXPECT_FALSE(info.monsterRandomWave);
    EXPECT_TRUE(info.playerCanSpawnSoldier);
    ASSERT_EQ(info.baseInfos.Count(), 2);
    // Compares identities: the loaded reference has to be the very component on the child, not a
    // second base with equal fields.
    EXPECT_EQ(info.baseInfos[0], level.Root()->FindChild("Monster")->GetComponent<MonsterBaseInfo>());
    EXPECT_EQ(info.baseInfos[0]->teamType, TeamType::kMonster);
    EXPECT_EQ(info.baseInfos[0]->position, Engine::Vector2Int(0, 2));
    EXPECT_EQ(info.gateInfos[0]->isClose, true);
    EXPECT_EQ(info.unlockedCombs[0]->combType, CombType::kTurret);
    EXPECT_EQ(info.unlockedCombs[0]->combOpCd, 4.5F);
    EXPECT_EQ(info.unlockedCombs[1]->combOpCd, -1);
    EXPECT_EQ(info.levelWaveInfos[0]->maxWaveTime, 180);
    EXPECT_EQ(info.levelWaveInfos[0]->monsterWeights[1]->soldierType, SoldierType::kHeavyCavalry);
    EXPECT_EQ(info.levelWaveInfos[0]->monsterWeights[1]->weight, 10);
    EXPECT_THAT(info.unlockedMonsters.Items(), ElementsAre(SoldierType::kLightCavalry, SoldierType::kHeavyCavalry));

    const Ref<MonsterBaseInfo> monster = info.baseInfos[0].As<MonsterBaseInfo>();
    EXPECT_EQ(monster->waveInfos[0]->delayTime, 2);
    EXPECT_EQ(monster->waveInfos[0]->soldierWaveInfos[0]->count, 4);
    // The JSON gives this base no teamType, so the lookup by team relies on its default being the
    // player's.
    EXPECT_EQ(info.GetPlayerBaseInfo(), level.Root()->FindChild("Player")->GetComponent<PlayerBaseInfo>());
}

// Instantiating has to treat two kinds of link: references inside the tree are turned to the
// copy's own children, and wave records, which are not scene objects, are cloned. Were either
// shared, a change made to an instance would reach the template.
TEST(LevelInfo, AnInstanceHasItsOwnBasesAndWaves) {
    const LevelTemplate level(kLevel);
    const Ref<SceneObject> copy = Engine::Instantiate(level.Root());
    LevelInfo& info = *copy->GetComponent<LevelInfo>();
    EXPECT_EQ(info.baseInfos[0], copy->FindChild("Monster")->GetComponent<BaseInfo>());
    EXPECT_NE(info.levelWaveInfos[0], level.Level().levelWaveInfos[0]);
    info.energy += 10;
    info.GetPlayerBaseInfo()->combs.Add(nullptr);
    EXPECT_EQ(level.Level().energy, 40);
    EXPECT_EQ(level.Level().GetPlayerBaseInfo()->combs.Count(), 0);
    Engine::DestroyImmediate(copy);
}

// Loading reports a bad value by a FormatError whose text contains the fragment paired with the
// JSON: an unknown enum name, a number out of range, one coordinate where two are needed, and a
// reference to a child that does not exist.
TEST(LevelInfo, AMistakeInTheTemplateNamesItsPlace) {
    const std::pair<std::string_view, std::string_view> mistakes[] = {
        {R"({"components": [{"type": "LevelInfo", "unlockedMonsters": ["kDragon"]}]})", "is none of kNone"},
        {R"({"components": [{"type": "LevelInfo", "randomSeed": -1}]})", "a number from"},
        {R"({"components": [{"type": "BaseInfo", "position": [1]}]})", "2 numbers expected"},
        {R"({"components": [{"type": "LevelInfo", "baseInfos": ["#Nowhere"]}]})", "#Nowhere"},
    };
    for (const auto& [json, message] : mistakes) {
        // The braces matter: LevelTemplate(json); would declare a variable named json instead of
        // building a temporary from it.
        EXPECT_THAT([&] { LevelTemplate{json}; },
                    testing::ThrowsMessage<Engine::FormatError>(testing::HasSubstr(std::string(message))));
    }
}

TEST(LevelInfo, ANewOneHasTheUsualDefaults) {
    const Ref<SceneObject> root = SceneObject::NewTemplate("Level");
    const Ref<LevelInfo> info = root->AddComponent<LevelInfo>();
    EXPECT_TRUE(info->playerCanSpawnSoldier);
    EXPECT_TRUE(info->monsterRandomWave);
    EXPECT_TRUE(info->unlockBigSkill);
    EXPECT_FALSE(info->configCrystalSpawnEnergy);
    EXPECT_EQ(info->randomSeed, 0U);
    EXPECT_EQ(LevelWaveInfo{}.maxWaveTime, 180);
    EXPECT_EQ(MonsterWeightInfo{}.weight, 10);
    EXPECT_EQ(UnlockedCombInfo{}.combOpCd, -1);
    Engine::DestroyImmediate(root);
}

// The lookup settles on the first base whose team is kPlayer and only then looks at its class.
// With monster, player it returns player; with monster, plain, player it stops at plain, which is
// no PlayerBaseInfo, and returns null although a fitting base follows.
TEST(LevelInfo, ThePlayerBaseIsTheFirstBaseOfThePlayerTeamWhenItIsAPlayerBase) {
    const Ref<SceneObject> root = SceneObject::NewTemplate("Level");
    const Ref<LevelInfo> info = root->AddComponent<LevelInfo>();
    // Takes class and team separately, so that a plain BaseInfo can stand on the player's team.
    // The object hangs under root and goes with it at the end.
    const auto base = [&](const Engine::Type& type, TeamType team) {
        const Ref<SceneObject> object = SceneObject::NewTemplate("Base");
        object->GetTransform()->SetParent(root->GetTransform());
        Ref<BaseInfo> component = object->AddComponent(type).As<BaseInfo>();
        component->teamType = team;
        return component;
    };
    const Ref<BaseInfo> monster = base(Engine::TypeOf<MonsterBaseInfo>(), TeamType::kMonster);
    const Ref<BaseInfo> plain = base(Engine::TypeOf<BaseInfo>(), TeamType::kPlayer);
    const Ref<BaseInfo> player = base(Engine::TypeOf<PlayerBaseInfo>(), TeamType::kPlayer);

    info->CleanBaseInfos();
    EXPECT_EQ(info->GetPlayerBaseInfo(), nullptr);
    info->AddBaseInfo(monster);
    info->AddBaseInfo(player);
    EXPECT_EQ(info->GetPlayerBaseInfo(), player);
    info->CleanBaseInfos();
    info->AddBaseInfo(monster);
    info->AddBaseInfo(plain);
    info->AddBaseInfo(player);
    EXPECT_EQ(info->GetPlayerBaseInfo(), nullptr);
    Engine::DestroyImmediate(root);
}

// CleanCombs drops the list itself instead of emptying it, as the throw from RemoveComb shows, and
// AddComb makes a new one. Null counts as an ordinary entry: adding it makes the count 1, and
// removing null takes that entry out again.
TEST(PlayerBaseInfo, KeepsItsCombsInOrderAndMakesTheListWhenNeeded) {
    const Ref<SceneObject> root = SceneObject::NewTemplate("Player");
    const Ref<PlayerBaseInfo> base = root->AddComponent<PlayerBaseInfo>();
    base->CleanCombs();
    EXPECT_THROW(base->RemoveComb(nullptr), Engine::NullReferenceError);
    base->AddComb(nullptr);
    EXPECT_EQ(base->combs.Count(), 1);
    base->RemoveComb(nullptr);
    EXPECT_EQ(base->combs.Count(), 0);
    Engine::DestroyImmediate(root);
}

// Finished compares the battle's wave index with the number of waves: with two waves, -1 and 1 are
// not finished, 2 and 3 are. The -1 needs a signed comparison, since as an unsigned number it
// would exceed 2.
TEST(MonsterBaseInfo, IsFinishedOnceTheWaveIndexPassesItsWaves) {
    const Ref<SceneObject> root = SceneObject::NewTemplate("Monster");
    const Ref<MonsterBaseInfo> base = root->AddComponent<MonsterBaseInfo>();
    base->waveInfos.Add(std::make_shared<WaveInfo>());
    base->waveInfos.Add(std::make_shared<WaveInfo>());
    EXPECT_THROW((void)base->Finished(), Engine::NullReferenceError);
    // Constructing the fake is enough to make it the view that Finished reads; the call before it
    // had none and threw.
    Testing::FakeBattleView battle;
    for (const auto& [index, finished] : {std::pair{-1, false}, {1, false}, {2, true}, {3, true}}) {
        battle.waveIndex = index;
        EXPECT_EQ(base->Finished(), finished) << index;
    }
    Engine::DestroyImmediate(root);
}

TEST(GateInfo, OpensClosesAndSwitches) {
    const Ref<SceneObject> root = SceneObject::NewTemplate("Gate");
    const Ref<GateInfo> gate = root->AddComponent<GateInfo>();
    gate->CloseGate();
    EXPECT_TRUE(gate->isClose);
    gate->SwichGateState();
    EXPECT_FALSE(gate->isClose);
    gate->SwichGateState();
    gate->OpenGate();
    EXPECT_FALSE(gate->isClose);
    Engine::DestroyImmediate(root);
}

// Runs past both ends of the range: 0 is no barracks, and neither are 6 to 13.
TEST(CombTypeHelp, TheBarracksAreTheCombsOneToFive) {
    for (int value = 0; value <= 13; ++value) {
        EXPECT_EQ(CombTypeHelp::IsSoldier(static_cast<CombType>(value)), value >= 1 && value <= 5) << value;
    }
}

// The setters store the flags without a battle view; the getters need one, because they show the
// stored flags only while the wave index is 0 or less.
TEST(SoldierArrayInfo, ItsAttackFlagsReadBackOnlyBeforeTheFirstWave) {
    SoldierArrayInfo army;
    army.SetFoundAttack(true);
    army.SetSufferAttack(true);
    EXPECT_THROW((void)army.foundAttack(), Engine::NullReferenceError);
    Testing::FakeBattleView battle;
    for (const auto& [index, visible] : {std::pair{-1, true}, {0, true}, {1, false}, {4, false}}) {
        battle.waveIndex = index;
        EXPECT_EQ(army.foundAttack(), visible) << index;
        EXPECT_EQ(army.sufferAttack(), visible) << index;
    }
    // Going back to index 0 brings the flag back, so a later wave hides the stored value and does
    // not erase it.
    battle.waveIndex = 0;
    EXPECT_TRUE(army.foundAttack());
}

/// The built-in resources folder of a test: assets written as JSON, by path.
class JsonResources {
public:
    using Assets = std::map<std::string, std::string, std::less<>>;

    // Installs the source for the Setting loads. The lambda captures this, so the object must stay
    // in place and outlive the loads made through it.
    explicit JsonResources(Assets assets) : assets_(std::move(assets)) {
        RegisterBattleModelTypes();
        Setting::SetSource([this](std::string_view path, const Engine::Type& type) -> Ref<Engine::Object> {
            // Recorded before the lookup, so requests that find nothing show up too.
            requested.emplace_back(path);
            const auto found = assets_.find(path);
            if (found == assets_.end()) return nullptr;
            // Parsed anew on each request, which is why two loads of one path give two objects.
            Ref<Engine::Object> asset = Engine::LoadObject(Engine::Json::Parse(found->second, path), {});
            return type.IsInstance(*asset) ? asset : nullptr;
        });
    }
    JsonResources(const JsonResources&) = delete;
    JsonResources& operator=(const JsonResources&) = delete;
    // Removes the source before the members it uses go away; left installed, it would hold a
    // dangling pointer and be called by later tests.
    ~JsonResources() { Setting::SetSource(nullptr); }

    std::vector<std::string> requested;

private:
    std::map<std::string, std::string, std::less<>> assets_;
};

TEST(Setting, LoadsEachSettingsAssetFromItsPath) {
    // The last part of a path is the name of the enumerator asked for, so CombType::kM60 leads to
    // Setting/CombSetting/kM60; the global settings have one fixed path.
    JsonResources resources(JsonResources::Assets{
        {"Setting/GlobalSetting", R"({"type": "GlobalSetting", "bigSkillComsumeEnergy": 30,
            "channelMaxSpawnSoldier": 12, "monsterIntervalWidth": 1.5, "monsterIntervalRatio": 2,
            "playerMosterSoldierPowerRatio": 1.25, "channelMonsterWarnningDuration": 3, "energyCountCdFactor": 0.5,
            "violentMonsterCountThreshold": 4, "violentMonsterFactor": 0.9})"},
        {"Setting/CombSetting/kM60", R"({"type": "CombSetting", "combType": "kM60", "consumeEnergy": 25,
            "combCategory": "kNormal", "hp": 800, "spawnCoolingTime": 0, "spawnCount": 0, "spawnTime": 0,
            "weaponType": "kM60", "combOpCd": 6})"},
        {"Setting/SoldierSetting/kRemotelyInfantry", R"({"type": "SoldierSetting",
            "soldierType": "kRemotelyInfantry", "weaponType": "kCrossbow", "hp": 60, "speed": 6, "defense": 2,
            "rvoRadius": 0.8, "rvoMaxNeighbors": 8, "rvoNeighborDist": 20, "rvoTimeHorizon": 4,
            "rvoTimeHorizonObst": 2, "deathExistTime": 1.5})"},
        {"Setting/WeaponSetting/kLaser", R"({"type": "WeaponSetting", "weaponType": "kLaser",
            "weaponCategory": "kRemotely", "rangeWeaponType": "Rectangle", "widthOrRadius": 3, "lengthOrAngle": 40,
            "damage": 120, "coolingTime": 2, "attackTime": 0.4, "attackAllTime": 1, "attackDistance": 35,
            "spawnBullet": false, "bulletSpeed": 0, "bulletType": "M60Bullet", "skillType": "kLaser",
            "skillDuration": 0.6, "skillBrokenDuration": 0.3})"},
    });

    const Ref<GlobalSetting> global = Setting::LoadGlobalSetting();
    ASSERT_TRUE(global);
    EXPECT_EQ(global->bigSkillComsumeEnergy, 30);
    EXPECT_EQ(global->channelMaxSpawnSoldier, 12);
    EXPECT_EQ(global->monsterIntervalWidth, 1.5F);
    EXPECT_EQ(global->playerMosterSoldierPowerRatio, 1.25F);
    EXPECT_EQ(global->violentMonsterCountThreshold, 4);
    // 0.9 has no exact float value, so the literal needs its F: against the double 0.9 this would
    // fail.
    EXPECT_EQ(global->violentMonsterFactor, 0.9F);

    const Ref<CombSetting> comb = Setting::LoadCombSetting(CombType::kM60);
    ASSERT_TRUE(comb);
    EXPECT_EQ(comb->combType, CombType::kM60);
    EXPECT_EQ(comb->hp, 800);
    EXPECT_EQ(comb->weaponType, WeaponType::kM60);
    EXPECT_EQ(comb->combOpCd, 6);

    const Ref<SoldierSetting> soldier = Setting::LoadSoldierSetting(SoldierType::kRemotelyInfantry);
    ASSERT_TRUE(soldier);
    EXPECT_EQ(soldier->weaponType, WeaponType::kCrossbow);
    EXPECT_EQ(soldier->rvoNeighborDist, 20);
    EXPECT_EQ(soldier->deathExistTime, 1.5F);

    const Ref<WeaponSetting> weapon = Setting::LoadWeaponSetting(WeaponType::kLaser);
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->weaponCategory, WeaponCategory::kRemotely);
    EXPECT_EQ(weapon->rangeWeaponType, components::RangeWeaponType::Rectangle);
    EXPECT_EQ(weapon->bulletType, components::BulletType::M60Bullet);
    EXPECT_EQ(weapon->skillType, components::SkillType::kLaser);
    EXPECT_EQ(weapon->skillBrokenDuration, 0.3F);

    // Nothing is kept: every call asks the folder again and gets a new asset.
    EXPECT_NE(Setting::LoadGlobalSetting(), global);
    EXPECT_THAT(resources.requested, ElementsAre("Setting/GlobalSetting", "Setting/CombSetting/kM60",
                                                 "Setting/SoldierSetting/kRemotelyInfantry",
                                                 "Setting/WeaponSetting/kLaser", "Setting/GlobalSetting"));
}

// Three ways to get null: the asset at the path is a WeaponSetting, and nothing is stored for the
// value 13 or for kNone. None of them throws, so callers must test the result. The 13 has no
// enumerator name, so its path carries the number itself.
TEST(Setting, AMissingAssetOrOneOfAnotherTypeIsNothing) {
    JsonResources resources(JsonResources::Assets{{"Setting/CombSetting/kFence", R"({"type": "WeaponSetting"})"}});
    EXPECT_EQ(Setting::LoadCombSetting(CombType::kFence), nullptr);
    EXPECT_EQ(Setting::LoadCombSetting(static_cast<CombType>(13)), nullptr);
    EXPECT_EQ(Setting::LoadSoldierSetting(SoldierType::kNone), nullptr);
    EXPECT_THAT(resources.requested,
                ElementsAre("Setting/CombSetting/kFence", "Setting/CombSetting/13", "Setting/SoldierSetting/kNone"));
}

// The source is shared by all tests in the process, so this holds only because each JsonResources
// clears it when it goes.
TEST(Setting, WithoutASourceEveryLoadIsNothing) {
    EXPECT_EQ(Setting::LoadGlobalSetting(), nullptr);
    EXPECT_EQ(Setting::LoadWeaponSetting(WeaponType::kBigSkill), nullptr);
}

TEST(Setting, ASettingsAssetHasItsDefaultsAndACombSettingCopiesAllItsFields) {
    const Ref<SoldierSetting> soldier = Engine::Make<SoldierSetting>();
    EXPECT_EQ(soldier->hp, 100);
    EXPECT_EQ(soldier->speed, 10);
    EXPECT_EQ(soldier->rvoRadius, 1);
    EXPECT_EQ(soldier->rvoMaxNeighbors, 10);
    EXPECT_EQ(soldier->rvoNeighborDist, 30);
    EXPECT_EQ(soldier->rvoTimeHorizon, 10);
    EXPECT_EQ(soldier->rvoTimeHorizonObst, 5);
    EXPECT_EQ(soldier->deathExistTime, 2);

    // The numbers 5, 300, 3, 7, 1.5 and 2 all differ, so a copy that swapped two of these fields
    // would fail too. A field added to CombSetting needs a line here and one among the checks
    // below.
    const Ref<CombSetting> original = Engine::Make<CombSetting>();
    original->combType = CombType::kEnergy;
    original->consumeEnergy = 5;
    original->combCategory = CombCategory::kProp;
    original->hp = 300;
    original->spawnCoolingTime = 3;
    original->spawnCount = 7;
    original->spawnTime = 1.5F;
    original->weaponType = WeaponType::kSpear;
    original->combOpCd = 2;
    const Ref<CombSetting> copy = Engine::Make<CombSetting>(*original);
    EXPECT_EQ(copy->combType, CombType::kEnergy);
    EXPECT_EQ(copy->consumeEnergy, 5);
    EXPECT_EQ(copy->combCategory, CombCategory::kProp);
    EXPECT_EQ(copy->hp, 300);
    EXPECT_EQ(copy->spawnCoolingTime, 3);
    EXPECT_EQ(copy->spawnCount, 7);
    EXPECT_EQ(copy->spawnTime, 1.5F);
    EXPECT_EQ(copy->weaponType, WeaponType::kSpear);
    EXPECT_EQ(copy->combOpCd, 2);
}

} // namespace
} // namespace pell::ruk
