/*
 * Feeds a recycling scroller from script callbacks. The list registers itself as the data source,
 * and the scroller then asks it for the row count, the row sizes and the filled cells. For a cell,
 * the list picks a template, gets a view for it from the scroller, stamps it with its row and runs
 * the refresh callback.
 */
#include "ui/tarn_recycle_scroll_list.h"

#include "engine/base/errors.h"
#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void TarnScrollerCellView::Describe(Description<TarnScrollerCellView> cell) {
    cell.Base<CellView>();
}

void TarnScrollerCellView::RefreshCellView() {
    if (onRefreshCellView) onRefreshCellView(RectOf(*Owner()), dataIndex, cellIndex);
}

void TarnRecycleScrollList::Describe(Description<TarnRecycleScrollList> list) {
    list.Base<SceneComponent>()
        .Field("scroller", &TarnRecycleScrollList::scroller)
        .Field("cellViewPrefabs", &TarnRecycleScrollList::cellViewPrefabs);
}

void TarnRecycleScrollList::OnStart() {
    scroller->ReloadOnNextUpdate();
    scroller->SetDataSource(this);
    scroller->cellViewInstantiated =
        Delegate<void(RecyclingScroller&, CellView&)>(this, &TarnRecycleScrollList::CellViewInstantiated);
}

void TarnRecycleScrollList::OnDestroy() {
    // Another list may have taken over the scroller by now; its data source and callback must then
    // stay.
    if (scroller && scroller->DataSource() == this) {
        scroller->SetDataSource(nullptr);
        scroller->cellViewInstantiated = nullptr;
    }
    scroller = nullptr;
}

void TarnRecycleScrollList::Refresh() {
    scroller->ReloadData(0);
}

void TarnRecycleScrollList::RefreshActiveCellViews() {
    scroller->RefreshActiveCellViews();
}

int TarnRecycleScrollList::GetNumberOfCells(RecyclingScroller& /*scroller*/) {
    // Without a callback the list is empty rather than an error.
    return getNumberOfCellsFunc ? getNumberOfCellsFunc() : 0;
}

float TarnRecycleScrollList::GetCellViewSize(RecyclingScroller& /*scroller*/, int dataIndex) {
    return getCellViewSizeFunc ? getCellViewSizeFunc(dataIndex) : DefaultGetCellViewSize(dataIndex);
}

float TarnRecycleScrollList::DefaultGetCellViewSize(int dataIndex) {
    // Measures the template itself, so rows that share a template get the same size.
    const Vector2 size = RectOf(*GetCellViewPrefab(dataIndex)->Owner())->Size();
    return scroller->scrollDirection == RecyclingScroller::ScrollDirection::Horizontal ? size.x : size.y;
}

Ref<TarnScrollerCellView> TarnRecycleScrollList::GetCellViewPrefab(int dataIndex) {
    // The callback receives the whole template list and chooses from it by row.
    if (getCellPrefabFunc) return getCellPrefabFunc(cellViewPrefabs, dataIndex);
    return cellViewPrefabs[0];
}

Ref<CellView> TarnRecycleScrollList::GetCellView(RecyclingScroller& scroller, int dataIndex, int cellIndex) {
    const Ref<TarnScrollerCellView> view =
        scroller.GetCellView(GetCellViewPrefab(dataIndex)).As<TarnScrollerCellView>();
    if (!view) throw InvalidCastError("The recycled cell is no TarnScrollerCellView");
    view->Owner()->SetActive(true);
    view->Owner()->SetName("Cell " + std::to_string(dataIndex));
    // The callback and both indices must be set before the refresh, which passes them on; a reused
    // view would otherwise report its earlier row. The callback is copied at this point, so one
    // assigned to the list later reaches a cell only when the cell is next handed out.
    view->onRefreshCellView = onRefreshCellView;
    view->cellIndex = cellIndex;
    view->dataIndex = dataIndex;
    view->RefreshCellView();
    return view;
}

void TarnRecycleScrollList::CellViewInstantiated(RecyclingScroller& /*scroller*/, CellView& cellView) {
    if (onInitCell) onInitCell(RectOf(*cellView.Owner()));
}

} // namespace Tarn::Framework::UI
