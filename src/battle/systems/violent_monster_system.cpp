/*
 * Speeds up the last monsters once a wave overruns. Each frame of a running battle passes through
 * three gates, the battle state, the number of living monsters and the wave's time, before the
 * event goes out and the parallel job scales the components. The scaled values are written back,
 * so they are the next frame's input and nothing here restores them.
 */
#include "battle/systems/violent_monster_system.h"

#include "battle/battle.h"
#include "battle/components/components.h"
#include "battle/settings.h"
#include "engine/ecs/world.h"

#include <cmath>

namespace pell::ruk::systems {
namespace {

using namespace components;

constexpr float kShortestWeaponTime = 0.016F;
constexpr float kLongestWeaponTime = 100;
constexpr float kTopSpeed = 20;

/// A product that is not a number becomes the upper bound.
float Clamp(float value, float low, float high) {
    // `std::clamp` would pass a value that is not a number straight through, and it would then
    // stick in the component.
    return std::isnan(value) ? high : std::clamp(value, low, high);
}

/// Whether the wave under way has run past its time, or the waves are over.
bool WaveRanLong(const Battle& battle) {
    const int index = battle.WaveIndex();
    // Both index tests must precede the access to `waves`: a negative index means no wave yet, one
    // past the end means the waves are over.
    if (index < 0) return false;
    const auto& waves = (*battle.LevelInfo()).levelWaveInfos;
    return index >= waves.Count() || battle.WaveTime() > ruk::Detail::Deref(waves[index]).maxWaveTime;
}

} // namespace

void ViolentMonsterSystem::OnCreate() {
    monsterQuery_ = RegisterQuery(Engine::QueryDescription().All<Monster>().None<Death>());
    violentQuery_ =
        RegisterQuery(Engine::QueryDescription().All<Monster, Violent, Weapon, PrefVelocity>().None<Death>());
    if (const Engine::Ref<GlobalSetting> setting = Setting::LoadGlobalSetting()) {
        violentMonsterCountThreshold = setting->violentMonsterCountThreshold;
        violentFactor = setting->violentMonsterFactor;
    }
}

void ViolentMonsterSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || battle->BattleState() != BattleState::kRunning) return;
    const int living = monsterQuery_.Count();
    // With a threshold of 5, five living monsters pass and six do not. All living monsters count,
    // including those that cannot be enraged.
    if (living < 1 || living > violentMonsterCountThreshold || !WaveRanLong(*battle)) return;
    if (battle->OnUIEventDelegate) battle->OnUIEventDelegate(UIEventInfo{UIEventType::kMonsterViolent, 0, 0});

    const float factor = violentFactor;
    violentQuery_.ParallelForEach([factor](Weapon& weapon, PrefVelocity& velocity) {
        // At 0.999 a time of 1 s falls to about 0.942 s after 60 frames and reaches the floor
        // after some 4,100. The floor also lifts a cooling time of 0 to 0.016.
        weapon.attackTime = Clamp(weapon.attackTime * factor, kShortestWeaponTime, kLongestWeaponTime);
        weapon.attackAllTime = Clamp(weapon.attackAllTime * factor, kShortestWeaponTime, kLongestWeaponTime);
        weapon.coolingTime = Clamp(weapon.coolingTime * factor, kShortestWeaponTime, kLongestWeaponTime);
        // A factor of 0.999 multiplies the speed by 1.001, so 3 becomes 3.003.
        velocity.maxSpeed = Clamp(velocity.maxSpeed * (2 - factor), 0, kTopSpeed);
    });
}

} // namespace pell::ruk::systems
