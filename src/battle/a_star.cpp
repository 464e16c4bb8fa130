/*
 * Turns a level's bases and closed gates into a hex graph, and reads finished paths out of the
 * search's links. The constructor indexes the bases by cell; neighbour iteration looks up adjacent
 * cells in that index and passes over those behind a closed gate. The cube coordinates at the end
 * feed the distance estimate that orders the search's frontier.
 */
#include "battle/a_star.h"

#include <algorithm>
#include <cstdlib>

namespace pell::ruk::utils::HexAStar {
namespace {

std::pair<int, int> Key(Vector2Int cell) {
    return {cell.x, cell.y};
}

} // namespace

AStarMap::AStarMap(const Engine::List<Engine::Ref<BaseInfo>>& bases, const Engine::List<Engine::Ref<GateInfo>>& gates) {
    for (const Engine::Ref<BaseInfo>& base : bases) {
        BaseInfo& info = *base;
        bases_.push_back(base);
        cp2baseHashmap[Key(info.position)] = &info;
    }
    if (!gates) return;
    for (const Engine::Ref<GateInfo>& gate : gates) {
        // Gate states are sampled here, so a gate opened or closed later leaves this map
        // unchanged.
        if (gate->isClose) gateSet.insert({gate->position, gate->direction});
    }
}

AStarMap::NeighborRange AStarMap::Neighbors(const BaseInfo& obj) const {
    return {*this, obj};
}

bool AStarMap::Passable(const BaseInfo& self, const BaseInfo& next, int order) const {
    // The sides 3 to 5 of a cell are the sides 0 to 2 of the neighbour across them.
    const HexEdge side = order > 2 ? HexEdge{next.position, order - 3} : HexEdge{self.position, order};
    return !gateSet.contains(side);
}

void AStarMap::NeighborRange::Iterator::Advance() {
    for (; direction_ < 6; ++direction_) {
        const Vector2Int offset = DIRS[static_cast<std::size_t>(MathUtil::RowParity(from_->position.y))]
                                      [static_cast<std::size_t>(direction_)];
        const auto found = map_->cp2baseHashmap.find(Key(from_->position + offset));
        if (found != map_->cp2baseHashmap.end() && map_->Passable(*from_, *found->second, direction_)) {
            // `direction_` stays on the neighbour found; the increment operator steps past it
            // before it calls this again.
            current_ = found->second;
            return;
        }
    }
    current_ = nullptr;
}

std::vector<Engine::Ref<BaseInfo>> AStarHex::GetPath(BaseInfo& start, const BaseInfo& goal) const {
    std::vector<Engine::Ref<BaseInfo>> path;
    BaseInfo* base = &start;
    // The base a search started from links to itself, so the walk must also stop on a self-link or
    // it would never end.
    for (auto step = cameFrom.find(base); step != cameFrom.end() && base != &goal && step->second != base;
         step = cameFrom.find(base)) {
        path.emplace_back(base);
        base = step->second;
    }
    if (base != &goal || !cameFrom.contains(base)) return {};
    path.emplace_back(base);
    return path;
}

// The three coordinates sum to zero, which `CubeDistance` relies on. For (1, 1), x is 1 + (1 + 1)
// / 2 = 2, giving (2, -1, -1): two steps from the origin.
glm::ivec3 AStarHex::Offset2Cube(Vector2Int point) {
    // The row and its parity are even together, so the halving is exact.
    const int x = point.x + (point.y + (point.y & 1)) / 2;
    return {x, point.y - x, -point.y};
}

int AStarHex::CubeDistance(glm::ivec3 a, glm::ivec3 b) {
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

} // namespace pell::ruk::utils::HexAStar
