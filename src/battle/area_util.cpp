/*
 * Maps world points, facing directions and army ids to the six triangular areas of the player
 * base, and finds the small-grid cell where soldiers appear. A point is matched by testing the
 * triangles of one shared table, and the centre, length and spawn functions build on that match.
 * The spawn walk also asks the running battle which cells hold a comb, so it needs a battle, while
 * the area look-ups do not.
 */
#include "battle/area_util.h"

#include "battle/battle_view.h"
#include "engine/base/log.h"

#include <algorithm>

namespace pell::ruk::utils {
namespace {

constexpr int kAreaCount = 6;

/// The facing direction and the area, in id order.
struct AreaEntry {
    Vector2Int facing;
    AreaUtil::Area area;
};

Vector3 OnGround(Vector2 point) {
    return {point.x, 0, point.y};
}

// The index wraps, so the last area, which asks for corners 5 and 6, ends exactly on corner 0,
// where the first area begins.
Vector3 BaseCorner(int index) {
    return OnGround(MathUtil::GetRegularPolygonXY({0, 0}, index % kAreaCount, AreaUtil::radius, 30, kAreaCount));
}

const std::array<AreaEntry, kAreaCount>& AreaIds() {
    static const std::array<AreaEntry, kAreaCount> areas = [] {
        const std::array<Vector2Int, kAreaCount> facing{AreaUtil::AREA_POS_1, AreaUtil::AREA_POS_2,
                                                        AreaUtil::AREA_POS_3, AreaUtil::AREA_POS_4,
                                                        AreaUtil::AREA_POS_5, AreaUtil::AREA_POS_6};
        std::array<AreaEntry, kAreaCount> table{};
        for (int id = 1; id <= kAreaCount; ++id) {
            table[static_cast<std::size_t>(id - 1)] = {facing[static_cast<std::size_t>(id - 1)],
                                                       {id, Vector3{}, BaseCorner(id - 1), BaseCorner(id)}};
        }
        return table;
    }();
    return areas;
}

// The table is made before main, so that the jobs that read it never race to make it.
[[maybe_unused]] const auto& areasAtStartUp = AreaIds();

} // namespace

Engine::List<int> AreaUtil::GetAreaIds() {
    return {AREA_1, AREA_2, AREA_3, AREA_4, AREA_5, AREA_6};
}

Engine::List<int> AreaUtil::GetEnemyAreaIds() {
    Engine::List<int> ids = GetAreaIds();
    for (int& id : ids.Items()) id = GetEnemySoldierArrayId(id);
    return ids;
}

Vector2Int AreaUtil::AreaId2PosIndex(int id) {
    switch (id) {
    case AREA_2:
        return AREA_POS_2;
    case AREA_3:
        return AREA_POS_3;
    case AREA_4:
        return AREA_POS_4;
    case AREA_5:
        return AREA_POS_5;
    case AREA_6:
        return AREA_POS_6;
    default:
        return AREA_POS_1;
    }
}

const AreaUtil::Area& AreaUtil::GetArea(int id) {
    return GetArea(AreaId2PosIndex(id));
}

const AreaUtil::Area& AreaUtil::GetArea(Vector2Int pos) {
    for (const AreaEntry& entry : AreaIds()) {
        if (entry.facing == pos) return entry.area;
    }
    throw Engine::MissingKeyError("No area faces ({}, {}).", pos.x, pos.y);
}

const AreaUtil::Area* AreaUtil::GetArea(Vector3 pos) {
    for (const AreaEntry& entry : AreaIds()) {
        // The test is strict, so a point on the spoke between two areas matches neither, and the
        // order of the table does not matter.
        if (IsInTriangle(pos, entry.area.v0, entry.area.v1, entry.area.v2)) return &entry.area;
    }
    return nullptr;
}

int AreaUtil::GetAreaId(Vector3 pos) {
    const Area* area = GetArea(pos);
    return area ? area->id : 0;
}

Vector3 AreaUtil::GetAreaCenterPos(int id) {
    const Area& area = GetArea(id);
    return (area.v1 + area.v2) / 2.0F;
}

Vector3 AreaUtil::GetAreaCenterPos(Vector3 pos) {
    const Area* area = GetArea(pos);
    if (!area) return {};
    const Vector3 axis = area->v1 + area->v2;
    // Projects the point onto the axis. Dividing by the squared length makes the axis's own length
    // cancel out, so the sum of the corners serves without halving: for axis (0, 0, 2) and point
    // (1, 0, 3) the factor is 6 / 4 = 1.5 and the result (0, 0, 3).
    return axis * (glm::dot(pos, axis) / glm::dot(axis, axis));
}

float AreaUtil::GetLenFromPos(Vector3 pos) {
    // 0.57735026 is the float nearest to 1 / sqrt(3): half the corner radius over the middle distance of a side.
    return glm::length(GetAreaCenterPos(pos)) * 2 * 0.57735026F;
}

// Each cross product is the normal of the triangle that the point forms with one side. Inside, all
// three point the same way, whichever way round the corners are given; on an edge one of them is
// zero, so the result is false. The point should lie in the triangle's plane, since height tilts
// the normals apart and can change the answer.
bool AreaUtil::IsInTriangle(Vector3 point, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 u = a - point;
    const Vector3 v = b - point;
    const Vector3 w = c - point;
    const Vector3 k1 = glm::cross(u, v);
    const Vector3 k2 = glm::cross(v, w);
    const Vector3 k3 = glm::cross(w, u);
    return glm::dot(k1, k2) > 0 && glm::dot(k1, k3) > 0 && glm::dot(k2, k3) > 0;
}

int AreaUtil::GenSoldierArrayId(Vector2Int position, bool isMonster) {
    return GenEnemySoldierArrayId(GetArea(position).id, isMonster);
}

Vector2Int AreaUtil::GetCombIndex(Vector3 pos) {
    // The grid is flat, so world z serves as its second coordinate and the height is ignored.
    return MathUtil::HexagoPosition2Index({pos.x, pos.z}, combRadius);
}

Vector3 AreaUtil::GetCombPosition(Vector3 pos) {
    return OnGround(MathUtil::HexagoIndex2Position(GetCombIndex(pos), combRadius));
}

Engine::Ref<Comb> AreaUtil::GetComb(Vector2Int pos) {
    return IBattleView::Current().GetComb(pos);
}

Vector2Int AreaUtil::SpawnStep(Vector2Int cell, Vector3 position) {
    Vector2Int step = AreaId2PosIndex(GetAreaId(position));
    // The slanted directions are offsets of even rows; on the cell's own row they become that row's offsets.
    if (step.y != 0) {
        // Area 1 faces (0, 1), which stays (0, 1) on an even row and becomes (1, 1) on an odd one;
        // area 2 faces (-1, 1), which becomes (0, 1) on an odd row.
        if (MathUtil::RowParity(cell.y) == 1) {
            step.x = step.x >= 0 ? 1 : 0;
        } else {
            step.x = step.x < 0 ? -1 : 0;
        }
    }
    return cell + step;
}

Vector2Int AreaUtil::GetSoldierSpawnPosition(Vector2Int cell, Vector3 position) {
    const IBattleView& battle = IBattleView::Current();
    // Starts with the barracks' own cell, so a walk that returns there is noticed too.
    std::vector<Vector2Int> passed{cell};
    for (;;) {
        const Vector2Int next = SpawnStep(cell, position);
        const std::optional<Vector3> occupant = battle.CombWorldPosition(next);
        if (!occupant) return next;
        if (std::ranges::find(passed, next) != passed.end()) {
            Engine::Log::Warning(
                "The spawn cell of the comb on ({}, {}) is not found: the walk comes back to ({}, {}).",
                passed.front().x, passed.front().y, next.x, next.y);
            return next;
        }
        passed.push_back(next);
        cell = next;
        // The next step follows the area of the comb that blocks the way, so the walk can turn,
        // and even turn back, when it crosses into another area.
        position = *occupant;
    }
}

} // namespace pell::ruk::utils
