/*
 * Checks the arithmetic of a hexagonal grid: from cell to centre and back, the numbering of
 * neighbours, and the naming of the sides that two cells share. Rows lie 1.5 radii apart, and odd
 * rows are shifted right by half a cell width, so a neighbour's offset depends on the parity of
 * its row. Several tests chain the conversions, taking a cell to a position and that position back
 * to a cell or side, so a change to one function usually has to be matched in its inverse.
 */
#include "battle/math_util.h"

#include <gmock/gmock.h>

#include <cmath>

namespace pell::ruk::utils {
namespace {

// With radius 2 a cell is 2 * 2 * cos 30 = 3.4641 wide and its rows are 3 apart; the coordinates
// in the tables below follow from that.
constexpr float kSmall = 2;
constexpr float kLarge = 60;

// Cell (1, 1) lies in an odd row, so x is (1 + 0.5) * 3.4641 = 5.196 and y is 3. Row -1 is odd too
// and shifts to the right as well: cell (-1, -1) has x = -0.5 * 3.4641 = -1.732.
TEST(MathUtil, CellCentres) {
    const struct {
        Vector2Int cell;
        float radius;
        Vector2 centre;
    } cases[] = {
        {{0, 0}, kSmall, {0, 0}},
        {{1, 1}, kSmall, {5.196152F, 3}},
        {{0, 1}, kLarge, {51.961525F, 90}},
        {{0, -1}, kLarge, {51.961525F, -90}},
        {{-1, -1}, kSmall, {-1.7320508F, -3}},
        {{-2, -2}, kSmall, {-6.9282032F, -6}},
        {{3, 0}, kSmall, {10.392305F, 0}},
    };
    for (const auto& c : cases) {
        const Vector2 centre = MathUtil::HexagoIndex2Position(c.cell, c.radius);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x) << c.cell.x << "," << c.cell.y;
        EXPECT_FLOAT_EQ(centre.y, c.centre.y) << c.cell.x << "," << c.cell.y;
    }
}

// The row is y / 3 rounded, and the column follows from x less the shift of that row. The point
// (0.1, 1.6) has row 0.53, so 1, and column (0.1 - 1.732) / 3.4641 = -0.47, so 0. Halves go to the
// even neighbour: row 0.5 becomes 0 and row 1.5 becomes 2. The usual std::round would give 1 for
// the first.
TEST(MathUtil, TheCellOfAPointRoundsTheRowFirstAndHalvesToEven) {
    const struct {
        Vector2 point;
        Vector2Int cell;
    } cases[] = {
        {{0, 1.5F}, {0, 0}},         // row 0.5
        {{0, 4.5F}, {0, 2}},         // row 1.5
        {{0, -1.5F}, {0, 0}},        // row -0.5
        {{0, -4.5F}, {0, -2}},       // row -1.5
        {{0, 7.5F}, {0, 2}},         // row 2.5
        {{1.7320508F, 0}, {0, 0}},   // column 0.5
        {{5.196152F, 0}, {2, 0}},    // column 1.5
        {{-1.7320508F, 0}, {0, 0}},  // column -0.5
        {{-5.196152F, 0}, {-2, 0}},  // column -1.5
        {{3.4641016F, 3}, {0, 1}},   // column 0.5 of an odd row
        {{1.7320508F, -3}, {0, -1}}, // the centre of an odd negative row
        {{-1.7320508F, -3}, {-1, -1}},
        {{0.1F, 1.6F}, {0, 1}}, // inside cell (0, 0) below its top corner: the row decides
        {{-100.3F, -37.9F}, {-29, -13}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathUtil::HexagoPosition2Index(c.point, kSmall), c.cell) << c.point.x << "," << c.point.y;
    }
}

// The range covers both row parities on both sides of zero, and 0.7 adds a radius that a float
// cannot hold exactly.
TEST(MathUtil, EveryCellCentreLiesInItsCell) {
    for (const float radius : {kSmall, kLarge, 0.7F}) {
        for (int x = -25; x < 25; ++x) {
            for (int y = -25; y < 25; ++y) {
                const Vector2Int cell{x, y};
                ASSERT_EQ(MathUtil::HexagoPosition2Index(MathUtil::HexagoIndex2Position(cell, radius), radius), cell)
                    << x << "," << y << " r " << radius;
            }
        }
    }
}

// The neighbour is the first argument and the centre the second. The result 6 means that the cell
// is no neighbour, which includes the centre itself. The offset (1, 1) is direction 0 from the odd
// row 5 but no neighbour from the even row 4.
TEST(MathUtil, NeighbourDirectionsDependOnTheRowParity) {
    EXPECT_EQ(MathUtil::CalculateDirectionHex({3, 5}, {2, 4}), 6);
    EXPECT_EQ(MathUtil::CalculateDirectionHex({3, 6}, {2, 5}), 0);
    EXPECT_EQ(MathUtil::CalculateDirectionHex({1, 0}, {0, -1}), 0);
    EXPECT_EQ(MathUtil::CalculateDirectionHex({0, 0}, {0, -1}), 5);
    EXPECT_EQ(MathUtil::CalculateDirectionHex({4, 4}, {4, 4}), 6);
    EXPECT_EQ(MathUtil::CalculateDirectionHex({6, 4}, {4, 4}), 6);
    // Rows -1 and -4 are included because -1 % 2 is -1 in C++, whereas the parity used as an index
    // must be 0 or 1.
    for (const Vector2Int center : {Vector2Int{0, 0}, Vector2Int{3, 7}, Vector2Int{-2, -1}, Vector2Int{-5, -4}}) {
        for (int d = 0; d < 6; ++d) {
            const Vector2Int neighbour =
                center +
                MathUtil::DIRS[static_cast<std::size_t>(MathUtil::RowParity(center.y))][static_cast<std::size_t>(d)];
            EXPECT_EQ(MathUtil::CalculateDirectionHex(neighbour, center), d);
            // A neighbour's centre lies one cell width away, in the direction's angle 60 - 60 d degrees.
            const Vector2 step =
                MathUtil::HexagoIndex2Position(neighbour, kSmall) - MathUtil::HexagoIndex2Position(center, kSmall);
            const float angle = (60.0F - 60.0F * static_cast<float>(d)) * Engine::kDegreesToRadians;
            // The distance between touching cells is twice the inner radius, here 3.4641.
            // Direction 0 points to the upper right, 1 to the right, and so on clockwise.
            EXPECT_NEAR(step.x, 2 * kSmall * MathUtil::COS30 * std::cos(angle), 1e-4F) << d;
            EXPECT_NEAR(step.y, 2 * kSmall * MathUtil::COS30 * std::sin(angle), 1e-4F) << d;
        }
    }
}

// The side is the clockwise angle from straight up divided by 60 and rounded down, with angles
// running from -180 up to just under 180. The offset (1, 0) is at 90 degrees, so 1.5 becomes 1;
// (-1, 0) is at -90, so -1.5 becomes -2. Straight down counts as -180 and gives -3, while a point
// a little to its right still gives 2. The centre itself gives 0.
TEST(MathUtil, TheSideTowardsAPointGoesClockwiseFromStraightUp) {
    const struct {
        Vector2 offset;
        int side;
    } cases[] = {
        {{0, 1}, 0},    {{1, 1}, 0},   {{1, 0}, 1},   {{1, -1}, 2}, {{0.01F, -1}, 2},   {{0, -1}, -3},
        {{-1, -1}, -3}, {{-1, 0}, -2}, {{-1, 1}, -1}, {{0, 0}, 0},  {{-0.01F, -1}, -3},
    };
    for (const auto& c : cases) {
        const Vector2 center{3, -2};
        EXPECT_EQ(MathUtil::CalculateDirectionEdge(center + c.offset, center), c.side)
            << c.offset.x << "," << c.offset.y;
    }
}

TEST(MathUtil, ASideIsNamedOnceFromEitherCell) {
    for (const Vector2Int cell : {Vector2Int{0, 0}, Vector2Int{0, 1}, Vector2Int{-3, -1}, Vector2Int{4, -6}}) {
        const Vector2 centre = MathUtil::HexagoIndex2Position(cell, kSmall);
        for (int d = 0; d < 6; ++d) {
            const Vector2Int neighbour =
                cell +
                MathUtil::DIRS[static_cast<std::size_t>(MathUtil::RowParity(cell.y))][static_cast<std::size_t>(d)];
            const Vector2 middle = (centre + MathUtil::HexagoIndex2Position(neighbour, kSmall)) / 2.0F;
            // A cell owns its sides 0 to 2; the other three belong to the neighbour across them,
            // where they are numbered 3 less. The left side of cell (0, 0) is direction 4 and is
            // therefore side 1 of cell (-1, 0).
            const HexEdge expected = d <= 2 ? HexEdge{cell, d} : HexEdge{neighbour, d - 3};
            // From well inside either cell.
            EXPECT_EQ(MathUtil::HexEdgePosition2Index(centre + (middle - centre) * 0.8F, kSmall), expected) << d;
            const Vector2 other = MathUtil::HexagoIndex2Position(neighbour, kSmall);
            EXPECT_EQ(MathUtil::HexEdgePosition2Index(other + (middle - other) * 0.8F, kSmall), expected) << d;
            // The way back must give the middle of the shared side, whichever cell the name refers
            // to.
            const Vector2 back = MathUtil::HexEdgeIndex2Position(expected, kSmall);
            EXPECT_NEAR(back.x, middle.x, 1e-4F);
            EXPECT_NEAR(back.y, middle.y, 1e-4F);
        }
    }
    // These points lie on or near the borders between sectors. Straight up falls to the cell's own
    // side 0, and straight down falls to side 0 of the lower left neighbour.
    EXPECT_EQ(MathUtil::HexEdgePosition2Index({0, 1.4F}, kSmall), (HexEdge{{0, 0}, 0}));
    EXPECT_EQ(MathUtil::HexEdgePosition2Index({-1.5F, 0}, kSmall), (HexEdge{{-1, 0}, 1}));
    EXPECT_EQ(MathUtil::HexEdgePosition2Index({0, -1.4F}, kSmall), (HexEdge{{-1, -1}, 0}));
}

TEST(MathUtil, EveryPointLiesTowardsOneOfThreeCanonicalSidesNearIt) {
    for (float x = -13; x <= 13; x += 0.25F) {
        for (float y = -13; y <= 13; y += 0.25F) {
            // The reference point is on the sampling grid, so the sweep also meets the case of a
            // point equal to its centre.
            const int direction = MathUtil::CalculateDirectionEdge({x, y}, {0.5F, -0.5F});
            ASSERT_TRUE(direction >= -3 && direction <= 2) << x << "," << y;
            const HexEdge edge = MathUtil::HexEdgePosition2Index({x, y}, kSmall);
            ASSERT_TRUE(edge.side >= 0 && edge.side <= 2) << x << "," << y;
            // The limit of 3 is less than one cell width, so the side of a distant cell would
            // fail.
            ASSERT_LE(glm::length(MathUtil::HexEdgeIndex2Position(edge, kSmall) - Vector2(x, y)), 1.5F * kSmall)
                << x << "," << y;
        }
    }
}

// The corners run anticlockwise. The hexagon starts at 30 degrees, which puts corner 0 at (60 cos
// 30, 30) and corner 1 at the top; the square is given a start angle of 0.
TEST(MathUtil, RegularPolygonCorners) {
    const std::vector<Vector2> hexagon = MathUtil::GetHexagoPositions({0, 0}, 60);
    ASSERT_EQ(hexagon.size(), 6U);
    EXPECT_FLOAT_EQ(hexagon[0].x, 51.961525F);
    EXPECT_FLOAT_EQ(hexagon[0].y, 30);
    // The cosine of 90 degrees is not exactly zero in floats, and EXPECT_FLOAT_EQ allows almost
    // nothing around zero, so an absolute tolerance is needed.
    EXPECT_NEAR(hexagon[1].x, 0, 1e-5F);
    EXPECT_FLOAT_EQ(hexagon[1].y, 60);
    EXPECT_FLOAT_EQ(hexagon[3].x, -51.961525F);
    const std::vector<Vector2> square = MathUtil::GetRegularPolygonPositions({1, 1}, 2, 0, 4);
    ASSERT_EQ(square.size(), 4U);
    EXPECT_NEAR(square[1].x, 1, 1e-5F);
    EXPECT_FLOAT_EQ(square[1].y, 3);
    // Corner 2 of the square is at 180 degrees: 1 - 2 = -1.
    EXPECT_FLOAT_EQ(MathUtil::GetRegularPolygonXY({1, 1}, 2, 2, 0, 4).x, -1);
}

} // namespace
} // namespace pell::ruk::utils
