#pragma once

#include "battle/random_factory.h"
#include "engine/base/math.h"

#include <array>
#include <compare>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace pell::ruk::utils {

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;
using Engine::Vector4;

/// One side between two cells of a hex grid, named once: a side 0 (upper right), 1 (right) or 2 (lower right) of a
/// cell. The other three sides of a cell are these sides of its neighbours.
struct HexEdge {
    Vector2Int cell{};
    int side = 0;

    bool operator==(const HexEdge& other) const = default;
    auto operator<=>(const HexEdge& other) const {
        return std::tie(cell.x, cell.y, side) <=> std::tie(other.cell.x, other.cell.y, other.side);
    }
};

/// The arithmetic of the battle's two hex grids and of the ground plane, in 32-bit floats. The grids are pointy-top,
/// with rows along +y 1.5 r apart and odd rows (by the lowest bit, so -1 is odd) shifted half a cell towards +x. A grid
/// point (x, y) is the world point (x, 0, y). Every function is pure, reads only constants and allocates nothing
/// unless it returns a list, so the battle systems call them from their jobs on any thread.
class MathUtil {
public:
    /// The float nearest to cos 30 degrees.
    static constexpr float COS30 = 0.8660254F;

    /// The offsets to the six neighbours of a cell, by row parity (0 even, 1 odd) and direction, clockwise from the
    /// upper right: 0 upper right, 1 right, 2 lower right, 3 lower left, 4 left, 5 upper left.
    static constexpr std::array<std::array<Vector2Int, 6>, 2> DIRS{{
        {{{0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}},
        {{{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}}},
    }};

    static constexpr int RowParity(int row) { return row & 1; }

    // The grids.

    /// The centre of a cell of a grid whose cells have the radius `radius` (centre to corner).
    static Vector2 HexagoIndex2Position(Vector2Int index, float radius);

    /// The cell of a point: the row rounded first, then the column within it, halves to the even integer. Near the
    /// slanted sides of a hexagon this can be the neighbour of the one that holds the point; the battle uses this rule
    /// for every look-up.
    static Vector2Int HexagoPosition2Index(Vector2 pos, float radius);

    /// The direction 0..5 in which `point` neighbours `center`, or 6.
    static int CalculateDirectionHex(Vector2Int point, Vector2Int center);

    /// The side of a cell centred at `center` that `point` lies towards, clockwise from straight up in 60 degree
    /// steps: 0 upper right, 1 right, 2 lower right, -3 lower left, -2 left, -1 upper left. 0 for the centre itself.
    static int CalculateDirectionEdge(Vector2 point, Vector2 center);

    /// The side that a point lies nearest to, in its canonical name.
    static HexEdge HexEdgePosition2Index(Vector2 pos, float radius);

    /// The middle of a side.
    static Vector2 HexEdgeIndex2Position(HexEdge cIndex, float radius);

    /// Corner `index` of a regular polygon whose corner 0 lies at `angle` degrees.
    static Vector2 GetRegularPolygonXY(Vector2 center, int index, float radius, float angle, int sides);
    static std::vector<Vector2> GetRegularPolygonPositions(Vector2 center, float radius, float angle, int sides);

    /// The six corners of a grid cell, from the one at 30 degrees.
    static std::vector<Vector2> GetHexagoPositions(Vector2 center, float radius);

    // The ground plane.

    /// The squared distance from `vector3` to the segment from `vector1` to `vector2`; to `vector1` when the segment
    /// has no length.
    static float DistSqPointLineSegment(Vector2 vector1, Vector2 vector2, Vector2 vector3);

    /// The point of the segment from `a` to `b` nearest to `c`; `a` when the segment has no length.
    static Vector3 GetNearestPositionLineSegment(Vector3 c, Vector3 a, Vector3 b);

    /// The smallest squared distance from the ground point of `position` to a side of the obstacles: quadrilaterals of
    /// four consecutive elements each, whose z and w are the ground position of a corner in outline order. Writes the
    /// index of the nearest side, the element where it starts, or -1 when there is none. Elements after the last whole
    /// obstacle are not read.
    static float CalNearestDistSqObstacle(std::span<const Vector4> obs, Vector3 position, int& nearestPositionIndex);

    static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

    /// Whether `to` lies clockwise of `from` or on its line.
    static bool isClockwise(Vector2 from, Vector2 to) { return from.y * to.x - from.x * to.y >= 0; }

    /// Whether P lies strictly inside the quadrilateral ABCD, given in outline order.
    static bool IsPointInRectangle(Vector2 P, Vector2 A, Vector2 B, Vector2 C, Vector2 D);

    /// Boundary included.
    static bool IsPointInCircle(Vector2 point, Vector2 center, float radius);

    /// Whether the point lies in the sector of `radius` around `center` that runs clockwise from the direction `v1` to
    /// `v2`, boundaries included. The sector opens 180 degrees at most.
    static bool IsPointInSectorClockwise(Vector2 point, Vector2 center, Vector2 v1, Vector2 v2, float radius);

    /// Whether the point lies within `radius` of `center`, in a direction whose angle to the unit vector `u` has a
    /// cosine of at least `cosAngle`.
    static bool IsPointInSectorAngle(Vector2 point, Vector2 center, float radius, Vector2 u, float cosAngle);

    /// Whether the segments ab and cd cross in the ground plane. An end on the other segment's line counts as a side.
    static bool IsIntersection(Vector3 a, Vector3 b, Vector3 c, Vector3 d);

    /// Within 1e-5 as a float.
    static bool IsApproximately(double a, double b) { return IsApproximately(a, b, static_cast<double>(1e-5F)); }
    static bool IsApproximately(double a, double b, double dvalue) { return -dvalue <= a - b && a - b <= dvalue; }

    /// The crossing of the segments ab and cd in the ground plane, ends included, at height 0. False, with the zero
    /// vector, when they do not cross or are parallel.
    static bool TryGetIntersectPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3& intersectPos);

    /// Shuffles on the battle's random source, so main thread only: element i changes places with one in
    /// [i + 1, count - 1), or with the last one when that is empty.
    template <class ListType>
    static void Shuffle(const ListType& list) {
        const int count = list.Count();
        for (int i = 0; i + 1 < count; ++i) {
            const int other = RandomFactory::NextInt(i + 1, count - 1);
            std::swap(list.Items()[static_cast<std::size_t>(i)], list.Items()[static_cast<std::size_t>(other)]);
        }
    }
};

} // namespace pell::ruk::utils
