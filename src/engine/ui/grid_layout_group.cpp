/*
 * Works out how much room a grid of equal cells asks for and then places the children in it. The
 * horizontal input comes first because it collects the children; the other passes read that list.
 * Without a fixed count, the number of rows follows from the columns that fit the current width,
 * so the width has to be set before the vertical input runs. Final positions on both axes are
 * written in the vertical placement pass.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Rounds up, so 7 cells at 3 per line give (7 + 2) / 3 = 3 lines. A count of 0 gives 0 when `per`
// is positive.
int CeilDivide(int count, int per) {
    return per <= 0 ? count : (count + per - 1) / per;
}

} // namespace

void GridLayoutGroup::Describe(Description<GridLayoutGroup> grid) {
    grid.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

int GridLayoutGroup::CellsThatFit(int axis) const {
    const float pitch = cellSize[axis] + spacing[axis];
    if (pitch <= 0) return std::numeric_limits<int>::max();
    const float size = OwnRect()->Size()[axis];
    const float padded = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    // A line of n cells has n - 1 gaps, so one spacing is added before dividing: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from rounding
    // down to one cell fewer.
    return std::max(1, FloorToInt((size - padded + spacing[axis] + 0.001F) / pitch));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(RectChildren().size());
    const int fixed = std::max(1, constraintCount);
    int minColumns = 1;
    int preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDivide(count, fixed);
    } else {
        // With no fixed count the grid prefers to be about square: 10 children give a root of 3.16
        // and so 4 columns, while the minimum stays at one column.
        preferredColumns = CeilToInt(std::sqrt(static_cast<double>(count)));
    }
    // The last column has no gap after it, hence the spacing taken off: 3 columns of 100 with
    // spacing 10 need 330 - 10 = 320 plus padding.
    const auto width = [&](int columns) {
        return static_cast<float>(padding.Horizontal()) + (cellSize.x + spacing.x) * static_cast<float>(columns) -
               spacing.x;
    };
    SetTotals(0, width(minColumns), width(std::max(minColumns, preferredColumns)), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(RectChildren().size());
    const int fixed = std::max(1, constraintCount);
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDivide(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
    } else {
        rows = CeilDivide(count, CellsThatFit(0));
    }
    const float height =
        static_cast<float>(padding.Vertical()) + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    // Minimum and preferred are equal because the row count is already settled; -1 gives the
    // flexible size no say.
    SetTotals(1, height, height, -1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const std::vector<Ref<RectTransform>>& children = RectChildren();
    // Position 0 is provisional, as the vertical pass writes x again.
    if (axis == 0) {
        // Widths first, so that what the children hold can wrap before the heights are asked for.
        for (const Ref<RectTransform>& child : children) SetChildAlongAxis(*child, 0, 0, cellSize.x);
        return;
    }
    const int count = static_cast<int>(children.size());
    // Leaving here also keeps the upper bounds of the clamps below at 1 or more, as `std::clamp`
    // requires.
    if (count == 0) return;
    const int fixed = std::max(1, constraintCount);
    int cellsX = CellsThatFit(0);
    int cellsY = CellsThatFit(1);
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixed;
        cellsY = CeilDivide(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixed;
        cellsX = CeilDivide(count, fixed);
    }
    const bool horizontalFirst = startAxis == Axis::Horizontal;
    const int perLine = std::max(1, horizontalFirst ? cellsX : cellsY);
    // The columns and rows really occupied, so that alignment moves the filled block: 5 children
    // in one line with room for 10 give 5 columns and 1 row.
    int actualX = 0;
    int actualY = 0;
    if (horizontalFirst) {
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDivide(count, perLine));
    } else {
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDivide(count, perLine));
    }
    const Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                           static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < count; ++i) {
        // With 3 per line, child 4 lands at x 1, y 1 when lines are rows; filling columns first
        // swaps the two results.
        int x = horizontalFirst ? i % perLine : i / perLine;
        int y = horizontalFirst ? i / perLine : i % perLine;
        // The corner's number is odd on the right and 2 or more at the bottom. From the upper
        // right with 3 columns, child 0 moves from x 0 to x 2.
        if (corner % 2 == 1) x = actualX - 1 - x;
        if (corner / 2 == 1) y = actualY - 1 - y;
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

} // namespace Engine
