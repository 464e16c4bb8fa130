#pragma once

#include "battle/base_info.h"
#include "battle/math_util.h"
#include "battle/priority_queue.h"

#include <concepts>
#include <map>
#include <ranges>
#include <set>
#include <unordered_map>
#include <vector>

namespace pell::ruk::utils::HexAStar {

/// A graph for the search: the cost of a step between neighbours, and the neighbours of a node, produced lazily.
template <class G, class L>
concept WeightedGraph = requires(const G& graph, const L& node) {
    { graph.Cost(node, node) } -> std::convertible_to<double>;
    { graph.Neighbors(node) } -> std::ranges::input_range;
};

/// The level's bases as a graph: bases on neighbouring cells of the large grid are neighbours unless a closed gate
/// stands on the side between them; a cell without a base is a hole. Each step costs 1. Holds the bases it was given
/// for its lifetime; main thread only.
class AStarMap {
public:
    class NeighborRange;

    /// When two bases share a cell, the later one counts. Closed gates close their canonical side; a gate named with
    /// a direction other than 0 to 2 closes nothing.
    AStarMap(const Engine::List<Engine::Ref<BaseInfo>>& bases, const Engine::List<Engine::Ref<GateInfo>>& gates);

    double Cost(const BaseInfo& /*a*/, const BaseInfo& /*b*/) const { return 1; }

    /// The neighbours in direction order 0 to 5, each found when the range reaches it.
    NeighborRange Neighbors(const BaseInfo& obj) const;

    /// Whether the step from `self` to its neighbour `next` in direction `order` crosses no closed gate.
    bool Passable(const BaseInfo& self, const BaseInfo& next, int order) const;

    static constexpr auto DIRS = MathUtil::DIRS;

    std::map<std::pair<int, int>, BaseInfo*> cp2baseHashmap;
    std::set<HexEdge> gateSet;

private:
    /// Keeps the bases alive.
    std::vector<Engine::Ref<BaseInfo>> bases_;
};

class AStarMap::NeighborRange {
public:
    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using value_type = BaseInfo*;

        Iterator() = default;
        Iterator(const AStarMap* map, const BaseInfo* from) : map_(map), from_(from) { Advance(); }

        BaseInfo* operator*() const { return current_; }
        Iterator& operator++() {
            ++direction_;
            Advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return direction_ >= 6; }

    private:
        void Advance();

        const AStarMap* map_ = nullptr;
        const BaseInfo* from_ = nullptr;
        BaseInfo* current_ = nullptr;
        int direction_ = 0;
    };

    NeighborRange(const AStarMap& map, const BaseInfo& from) : map_(&map), from_(&from) {}

    Iterator begin() const { return {map_, from_}; }
    std::default_sentinel_t end() const { return {}; }

private:
    const AStarMap* map_;
    const BaseInfo* from_;
};

/// An A* search over bases, compared by identity. It runs from the path's goal towards its start, so that every base
/// it reaches leads to the goal. Each search starts afresh; main thread only.
class AStarHex {
public:
    /// The bases from `start` to `goal`, both included; empty when `goal` cannot be reached.
    template <WeightedGraph<BaseInfo> Graph>
    std::vector<Engine::Ref<BaseInfo>> AStarSearchPath(const Graph& graph, BaseInfo& start, BaseInfo& goal) {
        AStarSearchFiuldField(graph, goal, start);
        return GetPath(start, goal);
    }

    template <WeightedGraph<BaseInfo> Graph>
    void AStarSearchFiuldField(const Graph& graph, BaseInfo& begin, const BaseInfo& end) {
        cameFrom.clear();
        costSoFar.clear();
        frontier.Clear();
        goal = &begin;
        frontier.Enqueue(&begin, 0);
        cameFrom[&begin] = &begin;
        costSoFar[&begin] = 0;
        AStarSearchContinue(graph, end);
    }

    /// Expands until `end` comes out of the frontier. There is no closed set: a base may be queued again when a
    /// cheaper way to it is found, and each copy is expanded.
    template <WeightedGraph<BaseInfo> Graph>
    void AStarSearchContinue(const Graph& graph, const BaseInfo& end) {
        while (frontier.Count() > 0) {
            BaseInfo* current = frontier.Dequeue();
            if (current == &end) return;
            for (BaseInfo* next : graph.Neighbors(*current)) {
                const double cost = costSoFar.at(current) + graph.Cost(*current, *next);
                const auto known = costSoFar.find(next);
                if (known != costSoFar.end() && !(cost < known->second)) continue;
                costSoFar[next] = cost;
                frontier.Enqueue(next, cost + Heuristic(*next, end));
                cameFrom[next] = current;
            }
        }
    }

    /// The walk from `start` along `cameFrom` to `goal`; empty when it does not get there.
    std::vector<Engine::Ref<BaseInfo>> GetPath(BaseInfo& start, const BaseInfo& goal) const;

    static int Heuristic(const BaseInfo& a, const BaseInfo& b) { return OffsetDistance(a.position, b.position); }

    /// The number of neighbour steps between two cells of the grid.
    static int OffsetDistance(Vector2Int a, Vector2Int b) { return CubeDistance(Offset2Cube(a), Offset2Cube(b)); }

    static glm::ivec3 Offset2Cube(Vector2Int point);
    static int CubeDistance(glm::ivec3 a, glm::ivec3 b);

    std::unordered_map<const BaseInfo*, BaseInfo*> cameFrom;
    std::unordered_map<const BaseInfo*, double> costSoFar;
    PriorityQueues::PriorityQueue<BaseInfo*> frontier;
    /// The base that the last search started from: the goal of its path.
    const BaseInfo* goal = nullptr;
};

} // namespace pell::ruk::utils::HexAStar
