#pragma once

#include "engine/ui/layout_group.h"

namespace Engine {

/// Places the children in a grid of cells of one size, filling lines from a corner along an axis. The number of
/// columns or rows can be fixed; otherwise as many columns fit as the width allows. Main thread only.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    static void Describe(Description<GridLayoutGroup> grid);

    Vector2 cellSize{100, 100};
    Vector2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    /// How many cells fit along an axis of the current rectangle, at least 1.
    int CellsThatFit(int axis) const;
};

} // namespace Engine
