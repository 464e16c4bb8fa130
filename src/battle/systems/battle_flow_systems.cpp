/*
 * Carries a battle from its start request through loading, running and its waves to its end or a
 * quit. The systems poll the shared `Battle` instance and do nothing while there is none, apart
 * from the one that registers bullet templates, which does not need it. Starting, quitting and
 * state changes take effect at once, whereas wave tags and the removal of template holders are
 * recorded in the end-of-frame command buffer. The wave counting relies on that delay.
 */
#include "battle/systems/battle_flow_systems.h"

#include "battle/battle.h"
#include "battle/components/components.h"
#include "battle/settings.h"
#include "battle/systems/command_buffers.h"
#include "battle/template_tables.h"
#include "battle/wave_util.h"

namespace pell::ruk::systems {

using namespace components;
using utils::WaveState;
using utils::WaveUtil;

namespace {

constexpr float kBigSkillRadius = 10;

void DestroyAll(Engine::World& world, const Engine::Query& query) {
    world.DestroyEntities(query.ToEntityArray());
}

/// A base whose comb list was cleaned has no combs.
int PlacedCombs(const Battle& battle) {
    // The player's base keeps the combs that were placed; this count is what loading waits for.
    const Engine::List<Engine::Ref<Comb>>& combs = (*battle.PlayerBaseInfo()).combs;
    return combs ? combs.Count() : 0;
}

} // namespace

void StartBattleSystem::OnCreate() {
    rangeWeaponQuery_ = GetWorld().CreateQuery(Engine::QueryDescription().All<RangeWeaponEntity>());
    bigSkillQuery_ = GetWorld().CreateQuery(Engine::QueryDescription().All<BigSkill>());
}

void StartBattleSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || !battle->StartDirty()) return;
    // If the start request is still set in a later update, nothing is created twice: the queue is
    // only emptied again and the big skill is left as it is.
    Engine::World& world = GetWorld();
    // A battle that starts over a battle that was never left keeps its pair, without the hits still pending there.
    if (rangeWeaponQuery_.IsEmpty()) {
        const Engine::Entity queue = world.CreateEntity();
        world.AddComponent<RangeWeaponEntity>(queue);
        world.AddComponent<RangeWeaponHitInfo>(queue);
    } else {
        for (const Engine::Entity queue : rangeWeaponQuery_.ToEntityArray()) {
            world.GetBuffer<RangeWeaponHitInfo>(queue).Clear();
        }
    }
    // The two singletons are checked separately, so either one is created when only the other
    // exists.
    if (!bigSkillQuery_.IsEmpty()) return;
    const Engine::Entity bigSkill = world.CreateEntity();
    // The hit circle uses the fixed radius; the asset's `widthOrRadius` goes only into `Skill`
    // below.
    world.AddComponent(bigSkill, RangeWeapon{RangeWeaponType::Circle, kBigSkillRadius, 0});
    const WeaponSetting& setting = *Setting::LoadWeaponSetting(WeaponType::kBigSkill);
    // The fifth value is the sum of both phases, counted from the start of the skill: a
    // `skillDuration` of 2 and a `skillBrokenDuration` of 0.5 give 2.5.
    world.AddComponent(bigSkill, Skill{{},
                                       0,
                                       setting.widthOrRadius,
                                       setting.skillDuration,
                                       setting.skillBrokenDuration + setting.skillDuration,
                                       0,
                                       setting.skillType});
    world.AddComponent<BigSkill>(bigSkill);
}

void QuitBattleSystem::OnCreate() {
    query_ = RegisterQuery(Engine::QueryDescription().All<HitPoint>());
    rangeWeaponQuery_ = RegisterQuery(Engine::QueryDescription().All<RangeWeaponEntity>());
    bigSkillQuery_ = RegisterQuery(Engine::QueryDescription().All<BigSkill>());
    bulletQuery_ = RegisterQuery(Engine::QueryDescription().All<Bullet>());
    obstacleQuery_ = RegisterQuery(Engine::QueryDescription().All<Obstacle>());
}

void QuitBattleSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || !battle->QuitDirty()) return;
    // Each kind on its own: a singleton that is missing, or doubled, leaves nothing else behind.
    for (const Engine::Query* query : {&query_, &rangeWeaponQuery_, &bigSkillQuery_, &bulletQuery_, &obstacleQuery_}) {
        // Each entity list is taken only after the previous kind was destroyed, so an entity that
        // matches two queries is not destroyed twice.
        DestroyAll(GetWorld(), *query);
    }
}

void CheckGameOverSystem::OnCreate() {
    query_ = RegisterQuery(Engine::QueryDescription().All<CrystalTower>().None<Death>());
    combQuery_ = RegisterQuery(Engine::QueryDescription().All<CombComp>());
}

void CheckGameOverSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle) return;
    // The two branches exclude each other, so a battle that starts running in this update is first
    // tested for its end in the next one.
    if (battle->BattleState() == BattleState::kRunning) {
        // Towers that carry `Death` do not match the query, so the battle is lost as soon as the
        // last one is marked dead, even if its entity still exists. If the last wave is beaten in
        // the same update, the monsters still win.
        if (query_.IsEmpty()) {
            battle->GameOver(static_cast<int>(TeamType::kMonster));
        } else if (WaveUtil::IsAllWaveFinished()) {
            battle->GameOver(static_cast<int>(TeamType::kPlayer));
        }
    } else if (battle->BattleState() == BattleState::kLoading && PlacedCombs(*battle) == combQuery_.Count()) {
        // The counts must be equal, not merely reached. With no combs placed and no comb entities,
        // 0 equals 0 and the battle starts at once.
        battle->SetBattleState(BattleState::kRunning);
    }
}

void UpdateWaveInfoSystem::OnCreate() {
    newMonsterQuery_ =
        RegisterQuery(Engine::QueryDescription().All<HitReceiver, Team, Monster>().None<Death, WaveStateComp>());
    activeMonsterQuery_ =
        RegisterQuery(Engine::QueryDescription().All<HitReceiver, Team, WaveStateComp, Monster>().None<Death>());
    tagQuery_ = RegisterQuery(Engine::QueryDescription().All<HitReceiver, Monster>().None<Death, WaveStateComp>());
    untagQuery_ = RegisterQuery(Engine::QueryDescription().All<WaveStateComp>().None<Monster>());
}

void UpdateWaveInfoSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || battle->BattleState() != BattleState::kRunning) return;
    // Only monsters without a wave tag are counted. The tags recorded below appear at the end of
    // the frame, so each monster is counted in one update: if three appear now, this gives 3, and
    // 0 next time unless more follow.
    const int appeared = newMonsterQuery_.Count();
    // At most one move is made per update. When the last monsters of a wave appear, they are still
    // untagged and `activeMonsterQuery_` does not see them yet; testing for `Done` in that same
    // update could end the wave with them alive.
    if (WaveUtil::WaveState() == WaveState::Attacking && activeMonsterQuery_.IsEmpty()) {
        WaveUtil::SetWaveState(WaveState::Done);
    } else if (WaveUtil::WaveState() == WaveState::Spawn) {
        WaveUtil::TrySpawnFinish(appeared);
    }

    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(GetWorld()).AsParallelWriter();
    // The wave index is copied into the job here, so the workers do not read the battle
    // controller.
    tagQuery_.ParallelForEach([commands, wave = WaveStateComp{battle->WaveIndex()}](Engine::Entity entity, int index) {
        commands.AddComponent(index, entity, wave);
    });
    // An entity that has the tag but no `Monster` component loses the tag as well.
    untagQuery_.ParallelForEach(
        [commands](Engine::Entity entity, int index) { commands.RemoveComponent<WaveStateComp>(index, entity); });
}

void PrefabReadySystem::OnCreate() {
    query_ = RegisterQuery(Engine::QueryDescription().All<SpawnPrefab>());
}

void PrefabReadySystem::OnUpdate() {
    Engine::CommandBuffer& commands = EndOfFrameCommands(GetWorld());
    query_.ForEach([&commands](Engine::Entity entity, const SpawnPrefab& prefabs) {
        const std::pair<Engine::Entity, BulletType> bullets[] = {{prefabs.arrowPrefab, BulletType::Arrow},
                                                                 {prefabs.turretBulletPrefab, BulletType::TurretBullet},
                                                                 {prefabs.m60BulletPrefab, BulletType::M60Bullet}};
        for (const auto& [prefab, type] : bullets) {
            // A template that the scene leaves unset is null and is not registered.
            if (!prefab.IsNull()) BulletFactory::AddBulletPrefab(prefab, type);
        }
        // The destruction is only recorded, because the query is still being walked here.
        commands.DestroyEntity(entity);
    });
}

} // namespace pell::ruk::systems
