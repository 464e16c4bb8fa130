#pragma once

#include "engine/base/math.h"
#include "engine/ecs/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace pell::ruk::systems {

/// A uniform grid over points of the ground plane, for the nearest-neighbour searches of targeting and avoidance.
/// It only proposes candidates, ring by ring outwards from a point: the caller measures each one exactly as its plain
/// scan would and keeps the best by (squared distance, slot), so the grid changes how fast the answer comes, never
/// what it is. Built on the main thread in the world's frame memory, read by any number of jobs. Points that are not
/// finite are left out: no finite distance to them exists, so no scan ever chooses them.
class PlaneGrid {
public:
    /// Indexes slots 0 to `points.size() - 1`.
    void Build(Engine::World& world, std::span<const Engine::Vector2> points);

    /// Calls `visit(slot)` for candidate slots, ring by ring around `point`, and before each ring asks `limit()` for
    /// the squared distance beyond which no candidate matters any more; it stops when the ring lies beyond it. Every
    /// slot nearer than the limit, ties included, is visited; others may be too.
    template <class Visit, class Limit>
    void Search(Engine::Vector2 point, Visit&& visit, Limit&& limit) const;

private:
    /// Cells are made large enough that the grid holds about this many points per cell.
    static constexpr float kPointsPerCell = 2;
    static constexpr int kMaxCellsPerSide = 256;
    /// How much of a cell the pruning leaves aside for rounding, so that it never leaves out a tie.
    static constexpr float kRoundingMargin = 1e-3F;

    int CellX(float x) const { return Engine::FloorToInt((x - min_.x) * inverseCell_); }
    int CellY(float y) const { return Engine::FloorToInt((y - min_.y) * inverseCell_); }
    int Clamp(int cell, int count) const { return std::clamp(cell, 0, count - 1); }

    /// The distance from `point` to the outside of the square of cells within `ring - 1` of its cell.
    float RingDistance(Engine::Vector2 point, int cellX, int cellY, int ring) const;

    Engine::Vector2 min_{};
    float cell_ = 1;
    float inverseCell_ = 1;
    int width_ = 0;
    int height_ = 0;
    const int* cellStart_ = nullptr; ///< width_ * height_ + 1 offsets into `slots_`.
    const int* slots_ = nullptr;     ///< By cell, each cell's slots rising.
};

template <class Visit, class Limit>
void PlaneGrid::Search(Engine::Vector2 point, Visit&& visit, Limit&& limit) const {
    if (width_ == 0 || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        // Without a place in the grid, every slot is a candidate.
        for (int i = 0; i < (width_ == 0 ? 0 : cellStart_[static_cast<std::ptrdiff_t>(width_) * height_]); ++i)
            visit(slots_[i]);
        return;
    }
    const int cellX = std::clamp(CellX(point.x), -kMaxCellsPerSide * 4, kMaxCellsPerSide * 4);
    const int cellY = std::clamp(CellY(point.y), -kMaxCellsPerSide * 4, kMaxCellsPerSide * 4);
    // Rings that lie wholly outside the grid hold nothing.
    const int firstRing = std::max({0, -cellX, cellX - (width_ - 1), -cellY, cellY - (height_ - 1)});
    const auto visitRow = [&](int y, int fromX, int toX) {
        if (y < 0 || y >= height_) return;
        fromX = std::max(fromX, 0);
        toX = std::min(toX, width_ - 1);
        for (int x = fromX; x <= toX; ++x) {
            const int cell = y * width_ + x;
            for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) visit(slots_[i]);
        }
    };
    for (int ring = firstRing;; ++ring) {
        const float distance = RingDistance(point, cellX, cellY, ring);
        if (distance > 0 && distance * distance > limit()) return;
        if (ring == 0) {
            visitRow(cellY, cellX, cellX);
        } else {
            visitRow(cellY - ring, cellX - ring, cellX + ring);
            visitRow(cellY + ring, cellX - ring, cellX + ring);
            for (int y = cellY - ring + 1; y <= cellY + ring - 1; ++y) {
                visitRow(y, cellX - ring, cellX - ring);
                visitRow(y, cellX + ring, cellX + ring);
            }
        }
        if (cellX - ring <= 0 && cellX + ring >= width_ - 1 && cellY - ring <= 0 && cellY + ring >= height_ - 1) {
            return;
        }
    }
}

inline float PlaneGrid::RingDistance(Engine::Vector2 point, int cellX, int cellY, int ring) const {
    if (ring == 0) return 0;
    const float left = min_.x + static_cast<float>(cellX - ring + 1) * cell_;
    const float right = min_.x + static_cast<float>(cellX + ring) * cell_;
    const float bottom = min_.y + static_cast<float>(cellY - ring + 1) * cell_;
    const float top = min_.y + static_cast<float>(cellY + ring) * cell_;
    const float gap = std::min({point.x - left, right - point.x, point.y - bottom, top - point.y});
    return gap - kRoundingMargin * cell_;
}

inline void PlaneGrid::Build(Engine::World& world, std::span<const Engine::Vector2> points) {
    const int count = static_cast<int>(points.size());
    Engine::Vector2 low{std::numeric_limits<float>::max()};
    Engine::Vector2 high{std::numeric_limits<float>::lowest()};
    int finite = 0;
    for (const Engine::Vector2 point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
        low = glm::min(low, point);
        high = glm::max(high, point);
        ++finite;
    }
    if (finite == 0) {
        width_ = height_ = 0;
        return;
    }
    const Engine::Vector2 size = high - low;
    const float largest = std::max(size.x, size.y);
    float cell = std::sqrt(size.x * size.y * kPointsPerCell / static_cast<float>(finite));
    cell = std::max({cell, largest / static_cast<float>(kMaxCellsPerSide - 1), largest * 1e-6F});
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    min_ = low;
    cell_ = cell;
    inverseCell_ = 1 / cell;
    width_ = std::clamp(CellX(high.x) + 1, 1, kMaxCellsPerSide);
    height_ = std::clamp(CellY(high.y) + 1, 1, kMaxCellsPerSide);

    const int cells = width_ * height_;
    const Engine::TempArray<int> starts = world.AllocateArray<int>(cells + 1);
    const Engine::TempArray<int> slots = world.AllocateArray<int>(finite);
    const Engine::TempArray<int> cellOf = world.AllocateArray<int>(count);
    int* start = starts.Data();
    for (int i = 0; i < count; ++i) {
        const Engine::Vector2 point = points[static_cast<std::size_t>(i)];
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            cellOf[i] = -1;
            continue;
        }
        const int cellIndex = Clamp(CellY(point.y), height_) * width_ + Clamp(CellX(point.x), width_);
        cellOf[i] = cellIndex;
        ++start[cellIndex + 1];
    }
    for (int cellIndex = 0; cellIndex < cells; ++cellIndex) start[cellIndex + 1] += start[cellIndex];
    // Counting sort by cell; slots stay rising within a cell. The fill moves each cell's start, which is then put
    // back by one cell.
    for (int i = 0; i < count; ++i) {
        if (cellOf[i] >= 0) slots.Data()[start[cellOf[i]]++] = i;
    }
    for (int cellIndex = cells; cellIndex > 0; --cellIndex) start[cellIndex] = start[cellIndex - 1];
    start[0] = 0;
    cellStart_ = start;
    slots_ = slots.Data();
}

} // namespace pell::ruk::systems
