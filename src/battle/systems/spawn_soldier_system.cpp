/*
 * Drives all spawning from one update that works only while the battle is running. Each such frame
 * either opens the next wave or goes on with the current one, starts a pass over the monster
 * bases, then counts the player's armies and visits the combs with those counts. Monster spawning
 * is spread over frames by routines that share the `time` and `spawnFinished` fields of the
 * level's wave entries. Both sides make their soldiers through `CreateSoldier`.
 */
#include "battle/systems/spawn_soldier_system.h"

#include "battle/a_star.h"
#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/battle_op_util.h"
#include "battle/comb.h"
#include "battle/components/components.h"
#include "battle/components/soldier_authoring.h"
#include "battle/march_util.h"
#include "battle/math_util.h"
#include "battle/settings.h"
#include "battle/wave_util.h"
#include "engine/content/resources.h"
#include "engine/ecs/conversion.h"
#include "engine/ecs/world.h"
#include "engine/scene/template.h"

#include <cmath>

namespace pell::ruk::systems {

using namespace components;
using utils::AreaUtil;
using utils::WaveUtil;

namespace {

constexpr std::string_view kMonsterSuffix = "-Red";
/// A base's wave pauses after every this many soldiers of a group, and after every this many conversions.
constexpr int kSoldiersPerFrame = 10;
constexpr int kConversionsPerFrame = 20;
/// The formation stands this far along the way from the base to the next one.
constexpr float kFormationAdvance = 0.25F;
constexpr float kPi = 3.1415927F;
constexpr int kArmyCountCapacity = 7;
/// The damage of the area hit that a destroyed energy comb leaves.
constexpr int kEnergyBrokenDamage = 10000;

/// The routines run on the controller, whose own `StartRoutine` starts a battle.
void StartOn(Battle& battle, Engine::Routine routine) {
    static_cast<Engine::SceneComponent&>(battle).StartRoutine(std::move(routine));
}

/// The entry of a monster base for a wave, when it has one.
WaveInfo* WaveOf(const Engine::Ref<BaseInfo>& base, int waveIndex) {
    const Engine::Ref<MonsterBaseInfo> monsters = base.As<MonsterBaseInfo>();
    if (!monsters || !monsters->waveInfos || waveIndex < 0 || waveIndex >= monsters->waveInfos.Count()) return nullptr;
    // The pointer leads into the level's own data, so what callers write to `time` and
    // `spawnFinished` is seen by later passes.
    return monsters->waveInfos[waveIndex].get();
}

} // namespace

std::string SpawnSoldierSystem::PrefabPath(SoldierType soldierType, bool isMonster) {
    // A light cavalry monster gives "Prefab/Battle/Soldier/BotLightCavalry-Red". A kind missing
    // from `prefabPaths` makes `at` throw.
    std::string path = pathRoot + "/" + prefabPaths.at(soldierType);
    if (isMonster) path += kMonsterSuffix;
    return path;
}

Engine::Ref<Engine::SceneObject> SpawnSoldierSystem::GetPrefab(SoldierType soldierType, bool isMonster) {
    return Engine::Resources::Load(PrefabPath(soldierType, isMonster)).As<Engine::SceneObject>();
}

void SpawnSoldierSystem::OnCreate() {
    for (const auto& [type, name] : prefabPaths) {
        playerPrefabs[type] = GetPrefab(type, false);
        monsterPrefabs[type] = GetPrefab(type, true);
    }
    const Engine::List<int> areas = AreaUtil::GetAreaIds();
    playerSoldiers_.assign(areas.Items().begin(), areas.Items().end());
    // Army 0 is counted beside the area ids, so looking it up in `CanSpawnPlayerSoldier` finds an
    // entry.
    playerSoldiers_.push_back(0);
    playerQuery_ = RegisterQuery(Engine::QueryDescription().All<Player, SoldierArray>().None<Death>());
}

void SpawnSoldierSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || battle->BattleState() != BattleState::kRunning) return;
    const int wave = WaveUtil::CanAttackNextWave() ? StartWave() : WaveUtil::WaveIndex();
    // Each running frame starts a pass: the passes are what move the base clocks on.
    if (wave >= 0) StartOn(*battle, SpwanMonsterWave(wave));
    VisitCombs(CountArmies());
}

// Opens the next wave and returns its index. `WaveSpawnStart` comes before the loop, which then
// adds each positive group count to the wave's total. Clearing `time` and `spawnFinished` lets the
// passes of `SpwanMonsterWave` count the delay from zero and start each base once.
int SpawnSoldierSystem::StartWave() {
    Battle& battle = *Battle::Instance();
    const int wave = WaveUtil::NextWaveIndex();
    WaveUtil::WaveSpawnStart();
    for (const Engine::Ref<BaseInfo>& base : (*battle.LevelInfo()).baseInfos.Items()) {
        WaveInfo* entry = WaveOf(base, wave);
        if (!entry) continue;
        for (const std::shared_ptr<SoldierWaveInfo>& group : entry->soldierWaveInfos.Items()) {
            if (group && group->count > 0) WaveUtil::SetWaveSpawnCount(WaveUtil::WaveSpawnCount() + group->count);
        }
        entry->spawnFinished = false;
        entry->time = 0;
    }
    battle.SetWaveIndex(battle.WaveIndex() + 1);
    return wave;
}

Engine::Routine SpawnSoldierSystem::SpwanMonsterWave(int waveIndex) {
    const Engine::List<Engine::Ref<BaseInfo>> bases = (*(*Battle::Instance()).LevelInfo()).baseInfos;
    for (int i = 0; i < bases.Count(); ++i) {
        WaveInfo* entry = WaveOf(bases[i], waveIndex);
        if (!entry) continue;
        entry->time += GetWorld().DeltaTime();
        if (entry->time < entry->delayTime || entry->spawnFinished) continue;
        // Set before the routine is started, because a newer pass may reach this base while the
        // routine is still making soldiers.
        entry->spawnFinished = true;
        StartOn(*Battle::Instance(), SpawnMonsterSoldiers(bases[i].As<MonsterBaseInfo>(), waveIndex));
        // At most one base is started per frame by a pass. The bases after it get this pass's time
        // step when it resumes, in addition to the step from that frame's own pass.
        co_await Engine::NextFrame{};
    }
}

// `minfo` is taken by value so that the routine's frame holds its own reference across the waits.
// The order matters: make all soldiers, place them, then mark them for conversion.
Engine::Routine SpawnSoldierSystem::SpawnMonsterSoldiers(Engine::Ref<MonsterBaseInfo> minfo, int waveIndex) {
    const std::vector<Engine::Ref<BaseInfo>> path = GenAttackPath(*minfo);
    if (path.empty()) co_return;
    const Engine::Vector3 home = minfo->GetTransform()->Position();
    // The path ends at the player base, so the army id comes from the last base before it:
    // `path[2]` of a path of four. With a path of two that is this base itself.
    const BaseInfo& armyBase = path.size() >= 2 ? *path[path.size() - 2] : *minfo;
    const int soldierArrayId = AreaUtil::GenSoldierArrayId(armyBase.position, true);
    const Engine::Vector3 next = path.size() >= 2 ? path[1]->GetTransform()->Position() : home;
    const Engine::Quaternion rotation = Engine::LookRotation(home - next, Engine::kUp);
    // The key under which the route is registered; each soldier carries the same value to find it.
    // A base at (3, 2) gets 3 ^ 8 = 11.
    const int baseInfoId = minfo->position.x ^ (minfo->position.y << 2);
    utils::MarchUtil::AddWayPoints(baseInfoId, Engine::List<Engine::Ref<BaseInfo>>(path));

    std::vector<int> groupSizes;
    Engine::List<SoldierType> types = Engine::List<SoldierType>::New();
    std::vector<Engine::Ref<Engine::SceneObject>> soldiers;
    const Engine::List<std::shared_ptr<SoldierWaveInfo>> groups = minfo->waveInfos[waveIndex]->soldierWaveInfos;
    for (int g = 0; g < groups.Count(); ++g) {
        const SoldierWaveInfo group = *groups[g];
        // An empty group is left out of the sizes, so it opens no gap in the formation, but its
        // kind is still passed to the warning.
        if (group.count > 0) groupSizes.push_back(group.count);
        types.Add(group.soldierType);
        for (int i = 0; i < group.count; ++i) {
            const Engine::Ref<Engine::SceneObject> soldier =
                CreateSoldier(group.soldierType, home, rotation, true, soldierArrayId);
            (*soldier->GetComponent<SoldierCompomentAuthoring>()).baseInfoId = baseInfoId;
            soldiers.push_back(soldier);
            // The index is zero-based and 0 is excluded, so a group of 25 pauses after its 11th
            // and 21st soldiers.
            if (i >= 1 && i % kSoldiersPerFrame == 0) co_await Engine::NextFrame{};
        }
    }
    (*Battle::Instance()).MonsterWarnning(types, static_cast<int>(soldiers.size()), minfo->position);

    const int direction = utils::MathUtil::CalculateDirectionHex(path.size() >= 2 ? path[1]->position : minfo->position,
                                                                 path[0]->position);
    // Turns the hex direction into the formation's angle in degrees, in steps of 60: direction 1
    // gives -90 and direction 2 gives -30.
    const int angle = 60 * direction - 150;
    LayoutMonsterSoldiers(home + kFormationAdvance * (next - home), angle, soldiers, groupSizes);
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        // Entries that no longer refer to an object are skipped, since frames may have passed
        // since the soldier was made.
        if (soldiers[i]) soldiers[i]->AddComponent<Engine::ConversionMarker>();
        if ((i + 1) % kConversionsPerFrame == 0) co_await Engine::NextFrame{};
    }
}

// The columns come from the total, so all groups share one row width. Groups of 7 and 3 make 10
// soldiers and 4 columns: the first has one full row and 3 left over, the second only a partial
// row of 3, which makes 3 rows. `cnt` must be positive, or the division by `columns` fails;
// `LayoutMonsterSoldiers` returns earlier for none.
SpawnSoldierSystem::Layout SpawnSoldierSystem::LayoutInfoEachGrp(const std::vector<int>& grpCnt, int cnt) {
    Layout layout;
    layout.columns = Engine::CeilToInt(std::sqrt(static_cast<float>(cnt)));
    for (const int size : grpCnt) {
        const Layout::Group group{size / layout.columns, size % layout.columns};
        layout.groups.push_back(group);
        layout.rows += group.rows + (group.remainder > 0 ? 1 : 0);
    }
    return layout;
}

void SpawnSoldierSystem::LayoutMonsterSoldiers(Engine::Vector3 center, int angle,
                                               const std::vector<Engine::Ref<Engine::SceneObject>>& soldiers,
                                               const std::vector<int>& soldierGrpCnt) {
    const int cnt = static_cast<int>(soldiers.size());
    if (cnt == 0) return;
    const Layout layout = LayoutInfoEachGrp(soldierGrpCnt, cnt);
    const GlobalSetting& global = *Setting::LoadGlobalSetting();
    const float n = static_cast<float>(layout.groups.size());
    const float k = global.monsterIntervalRatio;
    // The depth in row steps plus one: rows within a group lie one step apart, groups `k` steps
    // apart. For 3 rows in 2 groups with `k` = 2, `b` is 4, and the rows lie at 0, 1 and 3.
    const float b = static_cast<float>(layout.rows) - n + 1 + k * (n - 1);
    // The spacing shrinks for large waves so that neither depth nor width times `a` exceeds the
    // area radius. With `b` and `columns` both 4 and a radius of 10, it is at most 2.5.
    const float a =
        std::min(global.monsterIntervalWidth, AreaUtil::radius / std::max(b, static_cast<float>(layout.columns)));
    const float theta = static_cast<float>(angle) * kPi / 180;
    // Perpendicular unit vectors in the ground plane. At angle 0, `across` is +x and `along` is
    // +z; at 90 degrees `along` becomes +x.
    const Engine::Vector3 across{std::cos(theta), 0, -std::sin(theta)};
    const Engine::Vector3 along{std::sin(theta), 0, std::cos(theta)};
    const Engine::Vector3 r = a * across;
    const Engine::Vector3 c = a * along;
    // The first slot of the first row, set back by half the width and half the depth so that the
    // block is centred on `center`.
    Engine::Vector3 p =
        center + across * (a * static_cast<float>(1 - layout.columns) * 0.5F) + along * (-(b - 1) * a * 0.5F);
    std::size_t next = 0;
    const auto place = [&](Engine::Vector3 position) {
        if (next >= soldiers.size()) return;
        // The index advances even for a missing soldier, whose slot then stays empty.
        const Engine::Ref<Engine::SceneObject>& soldier = soldiers[next++];
        if (soldier) soldier->GetTransform()->SetPosition(position);
    };
    for (const Layout::Group& group : layout.groups) {
        for (int row = 0; row < group.rows; ++row) {
            for (int i = 0; i < layout.columns; ++i) place(p + static_cast<float>(i) * r);
            p = p + c;
        }
        if (group.remainder > 0) {
            // Centres the partial row: 3 soldiers in 4 columns start half a step in.
            const Engine::Vector3 start = p + r * static_cast<float>(layout.columns - group.remainder) * 0.5F;
            for (int i = 0; i < group.remainder; ++i) place(start + static_cast<float>(i) * r);
            p = p + k * c;
        } else {
            // The last full row has already moved `p` one step on, so one step is taken back to
            // leave exactly `k` steps between the groups.
            p = p + k * c - c;
        }
    }
}

Engine::Ref<Engine::SceneObject> SpawnSoldierSystem::CreateSoldier(SoldierType soldierType, Engine::Vector3 position,
                                                                   Engine::Quaternion rotation, bool isMonster,
                                                                   int soldierArrayId) {
    // A reference into the map, so a template loaded late is stored for the next call too.
    Engine::Ref<Engine::SceneObject>& prefab = (isMonster ? monsterPrefabs : playerPrefabs)[soldierType];
    // A world made before the resources folder was open found no templates; they are looked for again once needed.
    if (!prefab && prefabPaths.contains(soldierType)) prefab = GetPrefab(soldierType, isMonster);
    const Engine::Ref<Engine::SceneObject> soldier = Engine::Instantiate(prefab, position, rotation);
    SoldierCompomentAuthoring& authoring = *soldier->GetComponent<SoldierCompomentAuthoring>();
    authoring.team = isMonster ? static_cast<int>(TeamType::kMonster) : static_cast<int>(TeamType::kPlayer);
    authoring.soldierArrayId = soldierArrayId;
    // Keeps the position given here; `LayoutMonsterSoldiers` later moves only the object's
    // transform.
    authoring.center = position;
    // Until it is an entity the soldier belongs to the battle's scene side, which a quit clears.
    (*Battle::Instance()).AddSpawnedSoldier(soldier);
    return soldier;
}

std::vector<Engine::Ref<BaseInfo>> SpawnSoldierSystem::GenAttackPath(BaseInfo& baseInfo) {
    Battle& battle = *Battle::Instance();
    const LevelInfo& level = *battle.LevelInfo();
    const utils::HexAStar::AStarMap map(level.baseInfos, level.gateInfos);
    utils::HexAStar::AStarHex search;
    return search.AStarSearchPath(map, baseInfo, *battle.PlayerBaseInfo());
}

Engine::TempHashMap<int, int> SpawnSoldierSystem::CountArmies() {
    Engine::TempHashMap<int, int> counts = GetWorld().AllocateHashMap<int, int>(kArmyCountCapacity);
    for (const int army : playerSoldiers_) {
        // One query serves all armies: it is narrowed to one army, counted and then reset before
        // the next.
        playerQuery_.SetFilter(SoldierArray{army});
        counts.Set(army, playerQuery_.Count());
        playerQuery_.ResetFilter();
    }
    return counts;
}

bool SpawnSoldierSystem::CanSpawnPlayerSoldier(const Engine::TempHashMap<int, int>& counts, int soldierArray) const {
    return counts.At(soldierArray) < (*Setting::LoadGlobalSetting()).channelMaxSpawnSoldier;
}

Engine::Vector3 SpawnSoldierSystem::GetPlayerCombSpawnPosition(const Comb& comb) {
    const Engine::Vector2Int cell = AreaUtil::GetSoldierSpawnPosition(comb.position, comb.GetTransform()->Position());
    const Engine::Vector2 position = utils::MathUtil::HexagoIndex2Position(cell, AreaUtil::combRadius);
    return {position.x, 0, position.y};
}

void SpawnSoldierSystem::VisitCombs(const Engine::TempHashMap<int, int>& counts) {
    Battle& battle = *Battle::Instance();
    const Engine::List<Engine::Ref<Comb>> combs = (*battle.PlayerBaseInfo()).combs;
    const float dt = DeltaTime();
    std::vector<Engine::Ref<Comb>> removed;
    // Rebuilt on every visit, and zeroed before the check below so that a base without a comb list
    // reports none.
    utils::BattleOpUtil::energyCount = 0;
    // A base whose comb list was cleaned has no combs.
    if (!combs) return;
    for (int i = 0; i < combs.Count(); ++i) {
        Comb& comb = *combs[i];
        // A comb that is not an entity yet counts as standing.
        if (!comb.entity.IsNull() && !GetWorld().Exists(comb.entity)) {
            // Only noted here, because removing it now would change the list while the loop
            // indexes it. A gone comb neither pays energy nor counts.
            removed.push_back(combs[i]);
            continue;
        }
        const CombSetting& setting = *Setting::LoadCombSetting(comb.combType);
        if (comb.combType == CombType::kEnergy) {
            ProduceEnergy(comb, setting, dt);
            ++utils::BattleOpUtil::energyCount;
        }
        auto* barracks = dynamic_cast<SoldierComb*>(&comb);
        // The barracks clock advances only inside `RunSpawnCycle`, so a full army pauses the cycle
        // where it stands instead of letting soldiers fall due.
        if (barracks && CanSpawnPlayerSoldier(counts, comb.soldierArrayId)) RunSpawnCycle(*barracks, setting, dt);
    }
    for (const Engine::Ref<Comb>& comb : removed) {
        if (comb->combType == CombType::kEnergy) {
            utils::BattleOpUtil::ReleaseSkill(SkillType::kEnergyBroken, comb->GetTransform()->Position(), {},
                                              kEnergyBrokenDamage);
        }
        (*battle.PlayerBaseInfo()).RemoveComb(comb);
        // Destroyed last, since the energy hit above still reads the comb's position.
        Engine::Destroy(comb->Owner());
    }
}

void SpawnSoldierSystem::ProduceEnergy(Comb& comb, const CombSetting& setting, float dt) {
    comb.time += dt;
    if (comb.time < setting.spawnCoolingTime) return;
    (*Battle::Instance()).ChangeEnergy(setting.spawnCount);
    // Subtracting keeps the overshoot: with a cooling time of 5, a clock at 5.2 goes on from 0.2.
    // At most one payment is made per frame.
    comb.time -= setting.spawnCoolingTime;
    comb.ShowGainEnergy();
}

// Spawns at even intervals, then rests until the cycle ends. With a spawn time of 10, a count of 5
// and a cooling time of 5, soldiers fall due at 2, 4, 6, 8 and 10, and the cycle restarts once the
// clock passes 15. One call makes at most one soldier, so a backlog after a long frame is worked
// off one per frame.
void SpawnSoldierSystem::RunSpawnCycle(SoldierComb& comb, const CombSetting& setting, float dt) {
    comb.time += dt;
    const float due =
        setting.spawnTime / static_cast<float>(setting.spawnCount) * static_cast<float>(comb.spawnedCount + 1);
    // A soldier that fell due spawns in the first frame at or past its time, the last of the cycle too, as long as
    // the cycle lasts.
    if (comb.time >= due && comb.spawnedCount < setting.spawnCount) {
        // The comb type is cast straight to a soldier type, so the values of the two enums must
        // agree for every barracks.
        CreateSoldier(static_cast<SoldierType>(comb.combType), GetPlayerCombSpawnPosition(comb),
                      comb.GetTransform()->Rotation(), false, comb.soldierArrayId);
        ++comb.spawnedCount;
    }
    const float cycle = setting.spawnTime + setting.spawnCoolingTime;
    if (comb.time > cycle) {
        comb.spawnedCount = 0;
        comb.time -= cycle;
    }
}

} // namespace pell::ruk::systems
