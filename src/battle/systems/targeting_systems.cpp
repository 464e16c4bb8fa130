/*
 * Decides whom units attack and where they head. For each army, `HateSystem` counts the opposing
 * side, then either clears the army's targets or copies the opponents into frame arrays, builds a
 * grid over them and lets the seekers search it in parallel. `PlayerSoldierLayoutSystem` runs
 * after it and overwrites the target positions in cleared areas, leaving `Hate` as it is.
 * `RandomHateSystem` reassigns roamers through deferred commands. The queries serve one army after
 * another through a `SoldierArray` filter, which is reset after each use so that it does not leak
 * into the next.
 */
#include "battle/systems/targeting_systems.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/components/components.h"
#include "battle/math_util.h"
#include "battle/random_factory.h"
#include "battle/systems/command_buffers.h"
#include "battle/systems/plane_grid.h"
#include "battle/weapon_util.h"
#include "engine/ecs/transforms.h"

namespace pell::ruk::systems {

using namespace components;
using utils::AreaUtil;

namespace {

constexpr int kFenceCorners = 4;

/// The element of corner `corner` of fence `fence` in the fences' corner array; the corner after the last is the first.
std::size_t CornerIndex(int fence, int corner) {
    // The modulo closes the outline: for fence 2, corner 3 is element 11 and corner 4 wraps round
    // to element 8.
    return static_cast<std::size_t>(fence) * kFenceCorners + static_cast<std::size_t>(corner % kFenceCorners);
}

// Drops the height; the y of the result is the world's z.
Engine::Vector2 Ground(Engine::Vector3 point) {
    return {point.x, point.z};
}

/// The nearest fence edge: the smallest squared ground distance, the first of equal ones.
struct FenceEdge {
    int fence = -1;
    int corner = 0;
    float distanceSq = 3.4028235e38F;
};

FenceEdge NearestFenceEdge(std::span<const Engine::Vector4> corners, Engine::Vector2 point) {
    FenceEdge nearest;
    const int fences = static_cast<int>(corners.size()) / kFenceCorners;
    for (int fence = 0; fence < fences; ++fence) {
        for (int corner = 0; corner < kFenceCorners; ++corner) {
            const Engine::Vector4 from = corners[CornerIndex(fence, corner)];
            const Engine::Vector4 to = corners[CornerIndex(fence, corner + 1)];
            // The ends of an edge come from z and w of the corner and stand for world x and z.
            // `Seek` reads them the same way when it computes the point to attack.
            const float distanceSq = utils::MathUtil::DistSqPointLineSegment({from.z, from.w}, {to.z, to.w}, point);
            // A distance that is not a number fails this test, so `fence` stays -1 when no edge
            // yields a usable one. The caller has to rule that out before it indexes with it.
            if (distanceSq < nearest.distanceSq) nearest = {fence, corner, distanceSq};
        }
    }
    return nearest;
}

} // namespace

HateSystem::Nearest HateSystem::NearestPosition(std::span<const Engine::Vector3> positions, Engine::Vector3 point) {
    Nearest nearest;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float distanceSq = DistanceSq(point, positions[i]);
        if (distanceSq < nearest.distanceSq) nearest = {static_cast<int>(i), distanceSq};
    }
    return nearest;
}

HateSystem::Nearest HateSystem::NearestIndexed(const PlaneGrid& grid, std::span<const Engine::Vector3> positions,
                                               Engine::Vector3 point) {
    Nearest nearest;
    // The last callback reports the best squared distance found so far. It reads `nearest` by
    // reference, so the bound tightens as the slot callback finds closer positions.
    grid.Search(
        Ground(point),
        [&](int slot) {
            const float distanceSq = DistanceSq(point, positions[static_cast<std::size_t>(slot)]);
            // The tie rule makes the answer independent of the order in which the grid hands out
            // slots: with slots 7 and 3 both at 4.0, slot 3 ends up chosen whichever comes first.
            // `Seek` repeats this comparison, and the two must stay alike.
            if (distanceSq < nearest.distanceSq || (distanceSq == nearest.distanceSq && slot < nearest.index)) {
                nearest = {slot, distanceSq};
            }
        },
        [&] { return nearest.distanceSq; });
    return nearest;
}

void HateSystem::OnCreate() {
    using Engine::QueryDescription;
    // Only used for counting. Unlike `targetQuery_` it also matches fences and needs no position,
    // so a count above zero does not promise that `Seek` finds a unit to copy.
    query_ = RegisterQuery(QueryDescription().All<SoldierArray, HitReceiver>().None<Death, RandomArea>());
    obstacleQuery_ = RegisterQuery(QueryDescription().All<SoldierArray, HitReceiver, Fence>().None<Death>());
    targetQuery_ = RegisterQuery(
        QueryDescription().All<SoldierArray, HitReceiver, Engine::Position>().None<Death, Fence, RandomArea>());
    fenceQuery_ = RegisterQuery(QueryDescription().All<SoldierArray, Fence, Obstacle>().None<Death>());
    // Marching units and those kept from attacking are left out here but not in `memberQuery_`, so
    // `Seek` leaves their old target alone while `TargetNobody` clears it.
    seekerQuery_ = RegisterQuery(QueryDescription()
                                     .All<SoldierArray, Hate, TargetPosition, Engine::Position>()
                                     .None<Death, March, DoNotAutoAttack>());
    memberQuery_ =
        RegisterQuery(QueryDescription().All<SoldierArray, Hate, TargetPosition, Engine::Position>().None<Death>());
}

void HateSystem::OnUpdate() {
    GetWorld().GetSharedValues(_soldierArrays);
    for (const SoldierArray army : _soldierArrays) {
        SoldierArray enemy{AreaUtil::GetEnemySoldierArrayId(army.value)};
        const bool huntsFences = AreaUtil::GetTargetTeam(army.value) == 0;
        query_.SetFilter(enemy);
        obstacleQuery_.SetFilter(enemy);
        // Both counts are taken while the filters are set; they cover the opposing army alone.
        const int counted = query_.Count();
        const int fences = obstacleQuery_.Count();
        query_.ResetFilter();
        obstacleQuery_.ResetFilter();
        if (counted == 0 && fences == 0) {
            // A monster army whose area holds nothing alive goes for the player's entities of no area.
            query_.SetFilter(SoldierArray{0});
            const bool strays = huntsFences && !query_.IsEmpty();
            query_.ResetFilter();
            if (strays) {
                // Array 0 is searched for units only; both fence flags are off, so no corners are
                // gathered.
                Seek(army, SoldierArray{0}, false, false);
            } else {
                TargetNobody(army);
            }
            continue;
        }
        Seek(army, enemy, fences > 0, huntsFences);
    }
}

void HateSystem::TargetNobody(SoldierArray army) {
    memberQuery_.SetFilter(army);
    memberQuery_.ParallelForEach([](Hate& hate, TargetPosition& target, const Engine::Position& position) {
        hate.enemy = Engine::Entity::Null();
        // Its own position as the target gives the unit nowhere to go.
        target.value = position.value;
    });
    memberQuery_.ResetFilter();
}

void HateSystem::Seek(SoldierArray army, SoldierArray enemy, bool withFences, bool huntsFences) {
    Engine::World& world = GetWorld();
    targetQuery_.SetFilter(enemy);
    // The arrays are sized by this count and filled by the same query under the same filter, so
    // the indices of the loop below fit. One slot names the same unit in all three arrays.
    const int targets = targetQuery_.Count();
    const Engine::TempArray<Engine::Entity> entities = world.AllocateArray<Engine::Entity>(targets);
    const Engine::TempArray<Engine::Vector3> positions = world.AllocateArray<Engine::Vector3>(targets);
    const Engine::TempArray<Engine::Vector2> ground = world.AllocateArray<Engine::Vector2>(targets);
    targetQuery_.ParallelForEach([entities = entities.Data(), positions = positions.Data(), ground = ground.Data()](
                                     Engine::Entity entity, int index, const Engine::Position& position) {
        entities[index] = entity;
        positions[index] = position.value;
        ground[index] = Ground(position.value);
    });
    targetQuery_.ResetFilter();

    Engine::TempArray<Engine::Entity> obes;
    Engine::TempArray<Engine::Vector4> obstacles;
    if (withFences) {
        fenceQuery_.SetFilter(enemy);
        const int fences = fenceQuery_.Count();
        obes = world.AllocateArray<Engine::Entity>(fences);
        obstacles = world.AllocateArray<Engine::Vector4>(fences * kFenceCorners);
        fenceQuery_.ParallelForEach([obes = obes.Data(), obstacles = obstacles.Data()](
                                        Engine::Entity entity, int index, Engine::Buffer<Obstacle> corners) {
            // Further corners are ignored, since a fifth would spill into the elements of the next
            // fence.
            const int count = std::min(corners.Length(), kFenceCorners);
            for (int corner = 0; corner < count; ++corner)
                obstacles[index * kFenceCorners + corner] = corners[corner].value;
            obes[index] = entity;
        });
        fenceQuery_.ResetFilter();
    }

    PlaneGrid grid;
    grid.Build(world, ground);
    // An empty span switches the fence step off for an army that does not hunt fences, even when
    // fences were gathered.
    const std::span<const Engine::Vector4> corners = huntsFences ? obstacles.AsSpan() : std::span<Engine::Vector4>();
    seekerQuery_.SetFilter(army);
    // The grid is a local captured by reference, so this relies on the loop being finished before
    // `Seek` returns.
    seekerQuery_.ParallelForEach(
        [&grid, entities = entities.Data(), positions = positions.Data(), corners, obes = obes.Data()](
            Hate& hate, TargetPosition& target, const Engine::Position& position) {
            const Engine::Vector3 point = position.value;
            Nearest nearest;
            grid.Search(
                Ground(point),
                [&](int slot) {
                    const float distanceSq = DistanceSq(point, positions[slot]);
                    if (distanceSq < nearest.distanceSq || (distanceSq == nearest.distanceSq && slot < nearest.index)) {
                        nearest = {slot, distanceSq};
                    }
                },
                [&] { return nearest.distanceSq; });
            // With no opponent in the arrays the unit is left without an enemy and stays where it
            // is, unless a fence is chosen below.
            if (nearest.index < 0) {
                hate.enemy = Engine::Entity::Null();
                target.value = point;
            } else {
                hate.enemy = entities[nearest.index];
                target.value = positions[nearest.index];
            }
            if (corners.empty()) return;
            const FenceEdge edge = NearestFenceEdge(corners, Ground(point));
            // A fence must be strictly nearer, so a unit wins a tie. The fence is measured on the
            // ground and the unit in space: a fence at 3 gives 9 and beats a unit at 4 with 16.
            // Without a unit the limit is the largest float. The distance test has to come first,
            // because it also rejects an edge whose `fence` is still -1.
            if (!(edge.distanceSq < nearest.distanceSq) || obes[edge.fence].IsNull()) return;
            const Engine::Vector4 from = corners[CornerIndex(edge.fence, edge.corner)];
            const Engine::Vector4 to = corners[CornerIndex(edge.fence, edge.corner + 1)];
            hate.enemy = obes[edge.fence];
            // The edge is laid at height 0, and the target is the point on it nearest to the unit,
            // not the middle of the fence. The weapon step measures its range to this point.
            target.value = utils::MathUtil::GetNearestPositionLineSegment(point, {from.z, 0, from.w}, {to.z, 0, to.w});
        });
    seekerQuery_.ResetFilter();
}

void PlayerSoldierLayoutSystem::OnCreate() {
    const Engine::List<int> areas = AreaUtil::GetAreaIds();
    playerSoldiers_.assign(areas.Items().begin(), areas.Items().end());
    monsterQuery_ = RegisterQuery(Engine::QueryDescription().All<Monster, SoldierArray>().None<Death>());
    // Neither dead, marching nor engaged units are excluded, so the new target reaches all player
    // units of the area that have a `TargetPosition`.
    playerQuery_ = RegisterQuery(Engine::QueryDescription().All<Player, SoldierArray, TargetPosition>());
}

void PlayerSoldierLayoutSystem::OnUpdate() {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    if (!battle || battle->BattleState() != BattleState::kRunning) return;
    for (const int area : playerSoldiers_) {
        monsterQuery_.SetFilter(SoldierArray{AreaUtil::GetEnemySoldierArrayId(area)});
        // Counts monsters of the opposing array that are not dead. Monsters in another array, such
        // as the strays of array 0, do not keep the area from being cleared.
        const bool cleared = monsterQuery_.IsEmpty();
        monsterQuery_.ResetFilter();
        if (!cleared) continue;
        // Two thirds of the way from the world's origin to the area's centre position: (30, 0, -6)
        // gives (20, 0, -4).
        const Engine::Vector3 centroid = AreaUtil::GetAreaCenterPos(area) * 2.0F / 3.0F;
        playerQuery_.SetFilter(SoldierArray{area});
        playerQuery_.ParallelForEach([centroid](TargetPosition& target) { target.value = centroid; });
        playerQuery_.ResetFilter();
    }
}

void RandomHateSystem::OnCreate() {
    const Engine::List<int> areas = AreaUtil::GetEnemyAreaIds();
    _monsterIds.assign(areas.Items().begin(), areas.Items().end());
    areaSoldierQuery_ = RegisterQuery(Engine::QueryDescription().All<SoldierArray, HitReceiver>().None<Death>());
    // Needs no `Hate` or position: where a roamer goes depends on its two candidate areas and on
    // whether its weapon is busy.
    roamerQuery_ = RegisterQuery(Engine::QueryDescription().All<RandomArea, Weapon>());
}

void RandomHateSystem::OnUpdate() {
    Engine::TempHashMap<int, bool> hasMonsters =
        GetWorld().AllocateHashMap<int, bool>(static_cast<int>(_monsterIds.size()));
    for (const int monsters : _monsterIds) {
        areaSoldierQuery_.SetFilter(SoldierArray{monsters});
        // Stored under the player area's id, the form in which `RandomArea` names its candidates.
        // Were the interval 10, array 13 would be entered as area 3.
        hasMonsters.Set(monsters - AreaUtil::ENEMY_INTERVAL, !areaSoldierQuery_.IsEmpty());
        areaSoldierQuery_.ResetFilter();
    }
    // The draws come from the battle's one random source, so the roamers are visited one after the other.
    Engine::CommandBuffer& commands = EndOfFrameCommands(GetWorld());
    roamerQuery_.ForEach([&](Engine::Entity entity, const RandomArea& areas, const Weapon& weapon) {
        // A roamer in the middle of an attack keeps its army until the attack is over.
        if (utils::WeaponUtil::IsAttacking(weapon)) return;
        // An area that is missing from the map counts as one without monsters.
        const bool first = hasMonsters.Find(areas.areaId1) && *hasMonsters.Find(areas.areaId1);
        const bool second = hasMonsters.Find(areas.areaId2) && *hasMonsters.Find(areas.areaId2);
        if (!first && !second) return;
        // A number is drawn only when both areas qualify; with a single candidate the shared
        // random sequence does not advance.
        const int area = first && second ? (RandomFactory::NextInt(0, 2) == 0 ? areas.areaId1 : areas.areaId2)
                                         : (first ? areas.areaId1 : areas.areaId2);
        // Recorded rather than applied at once, since changing components would disturb the query
        // being walked.
        commands.AddComponent(entity, SoldierArray{area});
    });
}

} // namespace pell::ruk::systems
