#pragma once

#include "battle/components/army_components.h"
#include "battle/systems/system_groups.h"
#include "engine/base/math.h"
#include "engine/ecs/query.h"

#include <span>
#include <vector>

// Targeting: each idle unit of each army chooses the nearest living enemy of the army it fights, or, for monsters, a
// nearer fence; player armies whose area is cleared gather at its centre. Every frame chooses anew. Parallel jobs
// over arrays that are filled per army on the main thread's schedule and last one frame.

namespace pell::ruk::systems {

class PlaneGrid;

/// Chooses `Hate` and `TargetPosition` for the seekers of every army: the units and armed combs that are neither
/// dead, marching nor kept out of targeting.
class HateSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First);
    }

    struct Nearest {
        int index = -1;
        float distanceSq = 3.4028235e38F;
    };

    /// The plain scan: the slot of the smallest squared distance from `point`, the lowest slot of equal ones; -1 and
    /// the largest float when there is none. The search that the system runs chooses exactly what this chooses.
    static Nearest NearestPosition(std::span<const Engine::Vector3> positions, Engine::Vector3 point);

    /// The same answer, found through a grid over the positions' ground points.
    static Nearest NearestIndexed(const PlaneGrid& grid, std::span<const Engine::Vector3> positions,
                                  Engine::Vector3 point);

    /// The squared distance that the scan compares.
    static float DistanceSq(Engine::Vector3 a, Engine::Vector3 b) { return Engine::LengthSquared(a - b); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void TargetNobody(components::SoldierArray army);
    void Seek(components::SoldierArray army, components::SoldierArray enemy, bool withFences, bool huntsFences);

    Engine::Query query_;
    Engine::Query obstacleQuery_;
    Engine::Query targetQuery_;
    Engine::Query fenceQuery_;
    Engine::Query seekerQuery_;
    Engine::Query memberQuery_;
    std::vector<components::SoldierArray> _soldierArrays;
};

/// Gathers the player units of each area that no living monster attacks any more at the centre of its triangle.
class PlayerSoldierLayoutSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).After<HateSystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<int> playerSoldiers_;
    Engine::Query monsterQuery_;
    Engine::Query playerQuery_;
};

/// Moves roaming monsters between their two candidate areas. The world never creates it.
class RandomHateSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).Before<HateSystem>().NeverCreated();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<int> _monsterIds;
    Engine::Query areaSoldierQuery_;
    Engine::Query roamerQuery_;
};

} // namespace pell::ruk::systems
