#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/rect_transform.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {

class RecyclingScroller;
class ScrollRect;

/// One cell of a recycling scroller. Cells are made from templates and reused for other rows of the same template
/// (the same `cellIdentifier`) when they scroll out of view. Main thread only.
class CellView : public SceneComponent {
public:
    static void Describe(Description<CellView> cell);

    std::string cellIdentifier; ///< Cells of one identifier are reused for one another.
    int cellIndex = -1;
    int dataIndex = -1;
    bool active = false; ///< Whether it shows a row now.

    /// Called when the cell is given a row; derived cells fill themselves in.
    virtual void RefreshCellView() {}
};

/// What a recycling scroller asks about its rows.
class RecyclingDataSource {
public:
    virtual int GetNumberOfCells(RecyclingScroller& scroller) = 0;

    /// Along the scroll axis, in canvas units.
    virtual float GetCellViewSize(RecyclingScroller& scroller, int dataIndex) = 0;

    /// The cell that shows a row: mostly one from `RecyclingScroller::GetCellView`.
    virtual Ref<CellView> GetCellView(RecyclingScroller& scroller, int dataIndex, int cellIndex) = 0;

protected:
    ~RecyclingDataSource() = default;
};

/// A list on the scroll view of its object that keeps as scene objects only the cells in view, however many rows
/// there are: rows are laid out from their sizes, and a cell that leaves the view is put aside, inactive, for the
/// next row that needs a cell of its template. The data source must outlive the scroller or be taken away first.
/// Main thread only; the cells follow the content in the late update.
class RecyclingScroller : public SceneComponent {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    static void Describe(Description<RecyclingScroller> scroller);

    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    float spacing = 0;

    /// Told of each cell made from a template.
    Delegate<void(RecyclingScroller&, CellView&)> cellViewInstantiated;

    RecyclingDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(RecyclingDataSource* source) { dataSource_ = source; }

    /// Asks for `ReloadData` in the next late update.
    void ReloadOnNextUpdate() { reloadPending_ = true; }

    /// Asks for the count and the sizes again, lays the content out, and scrolls to a position from 0 (the start) to
    /// 1 (the end).
    void ReloadData(float scrollPositionFactor = 0);

    /// Gives every cell in view its row again.
    void RefreshActiveCellViews();

    /// A cell of the template's identifier that was put aside, or a new copy of the template below the content at
    /// local position zero without rotation (which `cellViewInstantiated` hears of).
    Ref<CellView> GetCellView(const Ref<CellView>& prefab);

    /// The cells that show rows now.
    std::vector<Ref<CellView>> ActiveCellViews() const;

    /// Every cell that exists, in view or put aside.
    int CellViewCount() const;

    int NumberOfCells() const { return static_cast<int>(offsets_.empty() ? 0 : offsets_.size() - 1); }

    /// The distance of the view's start from the content's start, in canvas units.
    float ScrollPosition() const;
    void SetScrollPosition(float position);

    Ref<ScrollRect> GetScrollRect() const;

protected:
    void OnLateUpdate() override;

private:
    int Axis() const { return scrollDirection == ScrollDirection::Vertical ? 1 : 0; }
    float ViewSize() const;
    void PrepareContent();
    void UpdateVisible(bool refreshAll);
    void Recycle(const Ref<CellView>& cell);
    void Place(CellView& cell, int dataIndex);

    RecyclingDataSource* dataSource_ = nullptr;
    std::vector<float> offsets_; ///< Where each row starts, and one past the end.
    std::map<int, Ref<CellView>> visible_;
    std::map<std::string, std::vector<Ref<CellView>>> recycled_;
    float lastPosition_ = -1;
    float lastViewSize_ = -1; ///< A view that grows or shrinks, as when its layout first comes, shows other rows.
    bool reloadPending_ = false;
};

} // namespace Engine
