/*
 * Converts between points and the cells, sides and corners of a hex grid. The conversions build on
 * one another: a side look-up first finds the cell, then the side seen from its centre, then moves
 * left-hand sides to the neighbour. The parity shift must stay the same in both cell conversions,
 * or they stop being inverses.
 */
#include "battle/math_util.h"

#include <algorithm>

namespace pell::ruk::utils {
namespace {

// The float nearest to pi, as the grid arithmetic uses it.
constexpr float kPi = 3.1415927F;

} // namespace

Vector2 MathUtil::HexagoIndex2Position(Vector2Int index, float radius) {
    const auto column = static_cast<float>(index.x);
    const auto shifted = static_cast<float>(RowParity(index.y));
    // With radius 1, cell (2, 1) lies at x = 2 * 1.732 + 0.866 = 4.33 and y = 1.5.
    return {column * radius * 2 * COS30 + shifted * radius * COS30, static_cast<float>(index.y) * radius * 1.5F};
}

Vector2Int MathUtil::HexagoPosition2Index(Vector2 pos, float radius) {
    // The row comes first because its parity decides the shift to take off x. With radius 1,
    // (4.33, 1.5) gives row 1, then column (4.33 - 0.866) * 0.5 / 0.866 = 2.
    const int row = Engine::RoundToInt(pos.y / radius / 1.5F);
    const auto shifted = static_cast<float>(RowParity(row));
    const int column = Engine::RoundToInt((pos.x - shifted * radius * COS30) / radius * 0.5F / COS30);
    return {column, row};
}

int MathUtil::CalculateDirectionHex(Vector2Int point, Vector2Int center) {
    const Vector2Int offset = point - center;
    // The parity is that of `center`, since the offsets lead away from it.
    const auto& dirs = DIRS[static_cast<std::size_t>(RowParity(center.y))];
    for (int i = 0; i < 6; ++i) {
        if (dirs[static_cast<std::size_t>(i)] == offset) return i;
    }
    return 6;
}

int MathUtil::CalculateDirectionEdge(Vector2 point, Vector2 center) {
    const Vector2 d = point - center;
    // The signed angle from straight up, counter-clockwise positive.
    const float degrees = std::clamp(std::atan2(-d.x, d.y) * Engine::kRadiansToDegrees, -180.0F, 180.0F);
    // A point straight to the right has -90 degrees, which gives 1.5 and side 1. The clamp keeps a
    // rounding just past 180 from flooring to -4, which is no side.
    const int side = Engine::FloorToInt(degrees / -60.0F);
    // Straight down is the lower left side from either hand.
    return side == 3 ? -3 : side;
}

HexEdge MathUtil::HexEdgePosition2Index(Vector2 pos, float radius) {
    Vector2Int cell = HexagoPosition2Index(pos, radius);
    int side = CalculateDirectionEdge(pos, HexagoIndex2Position(cell, radius));
    if (side < 0) {
        // A left-hand side is named by the neighbour across it: side -k of the cell is side 3 - k of that neighbour.
        const int direction = side + 6;
        // The left side, -2, has direction 4: the cell moves by (-1, 0) and the side becomes 1,
        // the right side of that neighbour.
        cell += DIRS[static_cast<std::size_t>(RowParity(cell.y))][static_cast<std::size_t>(direction)];
        side += 3;
    }
    return {cell, side};
}

Vector2 MathUtil::HexEdgeIndex2Position(HexEdge cIndex, float radius) {
    // Sides 0, 1 and 2 point to 60, 0 and -60 degrees; the middle of a side is radius * COS30 from
    // the centre.
    const float theta = static_cast<float>(1 - cIndex.side) * kPi / 3;
    return HexagoIndex2Position(cIndex.cell, radius) + radius * COS30 * Vector2(std::cos(theta), std::sin(theta));
}

Vector2 MathUtil::GetRegularPolygonXY(Vector2 center, int index, float radius, float angle, int sides) {
    // Adds up fractions of a full turn: 30 degrees and corner 1 of 6 give 1/12 + 1/6, a quarter
    // turn, so corners run counter-clockwise.
    const float turn = (angle / 360 + static_cast<float>(index) / static_cast<float>(sides)) * 6.2831855F;
    return center + radius * Vector2(std::cos(turn), std::sin(turn));
}

std::vector<Vector2> MathUtil::GetRegularPolygonPositions(Vector2 center, float radius, float angle, int sides) {
    std::vector<Vector2> corners;
    for (int i = 0; i < sides; ++i) corners.push_back(GetRegularPolygonXY(center, i, radius, angle, sides));
    return corners;
}

std::vector<Vector2> MathUtil::GetHexagoPositions(Vector2 center, float radius) {
    return GetRegularPolygonPositions(center, radius, 30, 6);
}

} // namespace pell::ruk::utils
