#pragma once

#include "battle/systems/plane_grid.h"
#include "battle/systems/system_groups.h"
#include "engine/base/math.h"
#include "engine/ecs/query.h"

#include <span>
#include <unordered_set>
#include <vector>

namespace pell::ruk::systems {

/// Gives every living soldier its velocity for the frame by optimal reciprocal collision avoidance in the ground plane
/// (x, z): it heads for its target at its top speed, corrected by one half-plane per nearby agent and, for monsters,
/// per nearby obstacle edge. The agents' data is copied into flat arrays once a frame and indexed by a grid; the
/// movers run in parallel and write only their own velocity.
class RVOSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::RoutingSystemGroup>(); }

    static constexpr float RVO_EPSILON = 0.00001F;

    /// A half-plane of permitted velocities: those on the left of the directed line through `point`.
    struct Line {
        Engine::Vector2 direction{};
        Engine::Vector2 point{};
    };

    /// A neighbour found for a mover: its slot and squared distance.
    struct Neighbor {
        int slot = 0;
        float distanceSq = 0;
    };

    static float det(Engine::Vector2 a, Engine::Vector2 b) { return a.x * b.y - a.y * b.x; }

    /// Negative when `c` lies to the right of the directed line from `a` to `b`.
    static float leftOf(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c) { return det(a - c, b - a); }

    static bool linearProgram1(std::span<const Line> lines, int lineNo, float radius, Engine::Vector2 optVelocity,
                               bool directionOpt, Engine::Vector2& result);
    static int linearProgram2(std::span<const Line> lines, float radius, Engine::Vector2 optVelocity, bool directionOpt,
                              Engine::Vector2& result);
    static void linearProgram3(std::span<const Line> lines, int numObstLines, int beginLine, float radius,
                               Engine::Vector2& result, std::vector<Line>& projLines);

    /// The plain neighbour scan: the at most `maxNeighbors` agents nearest to `position` within `rangeSq`, nearest
    /// first, equal distances in slot order; `skip(slot)` leaves an agent out. The system finds exactly these.
    template <class Skip>
    static void ScanNeighbors(std::span<const Engine::Vector2> positions, Engine::Vector2 position, float rangeSq,
                              int maxNeighbors, Skip&& skip, std::vector<Neighbor>& neighbors);

    /// The same neighbours, found through a grid over `positions`.
    template <class Skip>
    static void FindNeighbors(const PlaneGrid& grid, std::span<const Engine::Vector2> positions,
                              Engine::Vector2 position, float rangeSq, int maxNeighbors, Skip&& skip,
                              std::vector<Neighbor>& neighbors);

    /// Puts a candidate into a list kept by (squared distance, slot) and at most `maxNeighbors` long, unless it comes
    /// after every entry of a full list.
    static void InsertNeighbor(std::vector<Neighbor>& neighbors, Neighbor candidate, int maxNeighbors);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void CopyObstacles();

    Engine::Query query_;
    Engine::Query moverQuery_;
    Engine::Query obstacleQuery_;
    std::vector<Engine::Vector4> obstacles_;
    std::unordered_set<Engine::Entity> reported_;
};

inline void RVOSystem::InsertNeighbor(std::vector<Neighbor>& neighbors, Neighbor candidate, int maxNeighbors) {
    const auto before = [](const Neighbor& a, const Neighbor& b) {
        return a.distanceSq < b.distanceSq || (a.distanceSq == b.distanceSq && a.slot < b.slot);
    };
    if (maxNeighbors <= 0) return;
    if (static_cast<int>(neighbors.size()) == maxNeighbors) {
        if (!before(candidate, neighbors.back())) return;
        neighbors.pop_back();
    }
    std::size_t i = neighbors.size();
    neighbors.push_back(candidate);
    for (; i > 0 && before(candidate, neighbors[i - 1]); --i) neighbors[i] = neighbors[i - 1];
    neighbors[i] = candidate;
}

template <class Skip>
void RVOSystem::ScanNeighbors(std::span<const Engine::Vector2> positions, Engine::Vector2 position, float rangeSq,
                              int maxNeighbors, Skip&& skip, std::vector<Neighbor>& neighbors) {
    neighbors.clear();
    if (maxNeighbors <= 0) return;
    for (std::size_t slot = 0; slot < positions.size(); ++slot) {
        if (skip(static_cast<int>(slot))) continue;
        const float distanceSq = Engine::LengthSquared(position - positions[slot]);
        if (!(distanceSq < rangeSq)) continue;
        if (static_cast<int>(neighbors.size()) < maxNeighbors) {
            neighbors.push_back({static_cast<int>(slot), distanceSq});
        } else {
            neighbors.back() = {static_cast<int>(slot), distanceSq};
        }
        for (std::size_t i = neighbors.size() - 1; i > 0 && distanceSq < neighbors[i - 1].distanceSq; --i) {
            std::swap(neighbors[i], neighbors[i - 1]);
        }
        if (static_cast<int>(neighbors.size()) == maxNeighbors) rangeSq = neighbors.back().distanceSq;
    }
}

template <class Skip>
void RVOSystem::FindNeighbors(const PlaneGrid& grid, std::span<const Engine::Vector2> positions,
                              Engine::Vector2 position, float rangeSq, int maxNeighbors, Skip&& skip,
                              std::vector<Neighbor>& neighbors) {
    neighbors.clear();
    if (maxNeighbors <= 0) return;
    grid.Search(
        position,
        [&](int slot) {
            if (skip(slot)) return;
            const float distanceSq = Engine::LengthSquared(position - positions[static_cast<std::size_t>(slot)]);
            if (distanceSq < rangeSq) InsertNeighbor(neighbors, {slot, distanceSq}, maxNeighbors);
        },
        [&] { return static_cast<int>(neighbors.size()) == maxNeighbors ? neighbors.back().distanceSq : rangeSq; });
}

} // namespace pell::ruk::systems
