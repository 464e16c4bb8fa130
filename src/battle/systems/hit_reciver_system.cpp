/*
 * Runs three jobs over separate queries: invincibility clocks, received hits and corpse clocks.
 * They write clocks and hit points directly but record added or removed components and destroyed
 * entities for the end of the frame. A step's structural result therefore reaches the other
 * queries in the next frame: a unit killed now starts its corpse clock then, and one whose
 * invincibility ends now is still protected from this frame's hits.
 */
#include "battle/systems/hit_reciver_system.h"

#include "battle/components/components.h"
#include "battle/systems/command_buffers.h"

#include <limits>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;

/// Hit points in a wider type, held to the range of the component: a long fight cannot overflow them.
int HeldToRange(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void HitReciverSystem::OnCreate() {
    invincible_ = RegisterQuery(Engine::QueryDescription().All<Invincible>());
    damaged_ = RegisterQuery(Engine::QueryDescription().All<HitPoint, HitDamage, HitReceiver>().None<Death>());
    // Leaving out InAir stops the clock of a flying corpse, so its time on the ground is counted
    // in full.
    corpses_ = RegisterQuery(Engine::QueryDescription().All<Death, DeathExistTime>().None<InAir>());
}

void HitReciverSystem::OnUpdate() {
    const float dt = DeltaTime();
    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(GetWorld()).AsParallelWriter();

    invincible_.ParallelForEach([dt, commands](Entity entity, int key, Invincible& invincible) {
        invincible.time += dt;
        if (invincible.time >= invincible.duration) commands.RemoveComponent<Invincible>(key, entity);
    });

    damaged_.ParallelForEachSlice([commands](const Engine::Slice& slice) {
        const std::span<const Entity> entities = slice.Entities();
        HitPoint* hitPoints = slice.RequiredColumn<HitPoint>();
        const HitReceiver* receivers = slice.RequiredColumn<HitReceiver>();
        const std::span<ChiefBuffer> chiefs = slice.Column<ChiefBuffer>();
        const bool invincible = slice.Has<Invincible>();
        const bool inAir = slice.Has<InAir>();
        for (int row = 0; row < slice.Count(); ++row) {
            const Engine::Buffer<HitDamage> hits = slice.BufferAt<HitDamage>(row);
            // A unit without hits is left alone entirely; death and landing are decided only when
            // a hit arrives.
            if (hits.Empty()) continue;
            const HitReceiver& receiver = receivers[row];
            std::int64_t hp = hitPoints[row].value;
            if (!invincible) {
                for (const HitDamage& hit : hits) {
                    // Defence counts once per hit, not once per frame. From 100 hit points, a hit
                    // of 30 against defence 5 and chief defence 10 leaves 85; a collide damage of
                    // 20 against collide defence 5 then leaves 70.
                    hp = hp - hit.damage + receiver.defense;
                    if (!chiefs.empty()) hp += chiefs[static_cast<std::size_t>(row)].defense;
                    if (hit.collideDamage >= 1) hp = hp - hit.collideDamage + receiver.collideDefense;
                    hp = HeldToRange(hp);
                }
            }
            // Hits on an invincible unit are dropped here too; otherwise they would pile up and
            // land together when the protection ends.
            hits.Clear();
            hitPoints[row].value = static_cast<int>(hp);
            const int key = slice.FirstIndex() + row;
            const Entity entity = entities[static_cast<std::size_t>(row)];
            if (hp > 0) {
                // A unit that survives a knock-up lands at once; a dead one flies on.
                if (inAir) commands.RemoveComponent<InAir>(key, entity);
            } else {
                // The corpse clock starts at zero. Once Death is played back, damaged_ no longer
                // matches the unit, so further hits cannot restart it.
                commands.AddComponent(key, entity, Death{0});
            }
        }
    });

    corpses_.ParallelForEach([dt, commands](Entity entity, int key, Death& death, const DeathExistTime& exist) {
        death.time += dt;
        if (death.time >= exist.value) commands.DestroyEntity(key, entity);
    });
}

} // namespace pell::ruk::systems
