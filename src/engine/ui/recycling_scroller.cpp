/*
 * Shows a long list with views only for the cells that overlap the viewport. ReloadData asks the
 * data source for every size and stores running start offsets, with one extra entry for the end;
 * placing and finding cells both read that table. UpdateVisible searches it for the range in view,
 * puts cells outside the range aside by identifier, and asks the data source for the missing ones.
 * GetCellView hands out a spare before it instantiates a new view. OnLateUpdate drives this by
 * watching the scroll position and view size.
 */
#include "engine/ui/recycling_scroller.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace Engine {

void CellView::Describe(Description<CellView> cell) {
    cell.Base<SceneComponent>().Field("cellIdentifier", &CellView::cellIdentifier);
}

void RecyclingScroller::Describe(Description<RecyclingScroller> scroller) {
    scroller.Base<SceneComponent>()
        .Field("scrollDirection", &RecyclingScroller::scrollDirection)
        .Field("spacing", &RecyclingScroller::spacing);
}

Ref<ScrollRect> RecyclingScroller::GetScrollRect() const {
    return GetComponent<ScrollRect>();
}

float RecyclingScroller::ViewSize() const {
    const Ref<ScrollRect> scroll = GetScrollRect();
    // Without a viewport the scroller's own rectangle serves as the view, and with neither the
    // size is 0.
    const Ref<RectTransform> view = scroll && scroll->viewport ? scroll->viewport : RectOf(*Owner());
    return view ? view->Size()[Axis()] : 0;
}

float RecyclingScroller::ScrollPosition() const {
    const Ref<ScrollRect> scroll = GetScrollRect();
    if (!scroll || !scroll->content) return 0;
    const Vector2 position = scroll->content->AnchoredPosition();
    // Content moves up to show later rows of a vertical list, and left for a horizontal one.
    return scrollDirection == ScrollDirection::Vertical ? position.y : -position.x;
}

void RecyclingScroller::SetScrollPosition(float position) {
    const Ref<ScrollRect> scroll = GetScrollRect();
    if (!scroll || !scroll->content) return;
    Vector2 anchored = scroll->content->AnchoredPosition();
    anchored[Axis()] = scrollDirection == ScrollDirection::Vertical ? position : -position;
    // Cells are not updated here. ReloadData does so itself afterwards; for other callers
    // OnLateUpdate notices the changed position.
    scroll->content->SetAnchoredPosition(anchored);
    scroll->StopMovement();
}

void RecyclingScroller::PrepareContent() {
    const Ref<ScrollRect> scroll = GetScrollRect();
    if (!scroll || !scroll->content) return;
    RectTransform& content = *scroll->content;
    // Each offset includes the spacing after the cell before it, so the last gap is taken off.
    // Three cells of 50 with spacing 10 give offsets 0, 60, 120, 180 and a length of 170. With no
    // cells the result would be -10, hence the lower bound of 0.
    const float length = offsets_.empty() ? 0 : std::max(0.0F, offsets_.back() - spacing);
    if (scrollDirection == ScrollDirection::Vertical) {
        content.SetAnchorMin({0, 1});
        content.SetAnchorMax({1, 1});
        // With the pivot and anchors at the top edge, the anchored y equals the distance scrolled,
        // which ScrollPosition relies on.
        content.SetPivot({0.5F, 1});
        content.SetSizeDelta({0, length});
    } else {
        content.SetAnchorMin({0, 0});
        content.SetAnchorMax({0, 1});
        content.SetPivot({0, 0.5F});
        content.SetSizeDelta({length, 0});
    }
}

void RecyclingScroller::ReloadData(float scrollPositionFactor) {
    // The flag is cleared first, so a reload requested while this one runs is kept for the next
    // OnLateUpdate.
    reloadPending_ = false;
    const std::vector<Ref<CellView>> shown = ActiveCellViews();
    for (const Ref<CellView>& cell : shown) Recycle(cell);
    visible_.clear();
    // The leading 0 keeps back() valid even with no data source or no cells.
    offsets_.assign(1, 0);
    const int count = dataSource_ ? std::max(0, dataSource_->GetNumberOfCells(*this)) : 0;
    offsets_.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        offsets_.push_back(offsets_.back() + std::max(0.0F, dataSource_->GetCellViewSize(*this, i)) + spacing);
    }
    PrepareContent();
    // Only the length that does not fit can be scrolled: a content of 170 in a view of 100 leaves
    // 70, so a factor of 0.5 scrolls to 35.
    const float range = std::max(0.0F, (offsets_.back() - spacing) - ViewSize());
    SetScrollPosition(range * Clamp01(scrollPositionFactor));
    UpdateVisible(true);
}

void RecyclingScroller::RefreshActiveCellViews() {
    for (const auto& [dataIndex, cell] : visible_) {
        if (cell) cell->RefreshCellView();
    }
}

Ref<CellView> RecyclingScroller::GetCellView(const Ref<CellView>& prefab) {
    if (!prefab) throw NullReferenceError("A cell view needs a template");
    std::vector<Ref<CellView>>& spare = recycled_[prefab->cellIdentifier];
    // Null entries are discarded on the way to a usable spare. The cell returned is still
    // inactive; UpdateVisible activates it.
    while (!spare.empty()) {
        Ref<CellView> cell = spare.back();
        spare.pop_back();
        if (cell) return cell;
    }
    const Ref<ScrollRect> scroll = GetScrollRect();
    const Ref<Transform> container = scroll && scroll->content ? Ref<Transform>(scroll->content) : GetTransform();
    Ref<CellView> cell = Instantiate(prefab, container);
    cell->GetTransform()->SetLocalPosition({});
    cell->GetTransform()->SetLocalRotation(kNoRotation);
    // Raised for newly made views only, not for spares handed out again.
    if (cellViewInstantiated) cellViewInstantiated(*this, *cell);
    return cell;
}

std::vector<Ref<CellView>> RecyclingScroller::ActiveCellViews() const {
    std::vector<Ref<CellView>> cells;
    for (const auto& [dataIndex, cell] : visible_) {
        if (cell) cells.push_back(cell);
    }
    return cells;
}

int RecyclingScroller::CellViewCount() const {
    std::size_t count = ActiveCellViews().size();
    for (const auto& [identifier, cells] : recycled_) {
        count +=
            static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return bool(c); }));
    }
    return static_cast<int>(count);
}

void RecyclingScroller::Recycle(const Ref<CellView>& cell) {
    if (!cell) return;
    cell->active = false;
    cell->Owner()->SetActive(false);
    // Spares are filed under the cell's own identifier but looked up by the template's, so the two
    // must match for reuse. The entry in visible_ is left for the caller to remove.
    recycled_[cell->cellIdentifier].push_back(cell);
}

void RecyclingScroller::Place(CellView& cell, int dataIndex) {
    const Ref<RectTransform> rect = RectOf(*cell.Owner());
    if (!rect) return;
    const auto index = static_cast<std::size_t>(dataIndex);
    const float start = offsets_[index];
    // The difference of two offsets includes the gap: 120 - 60 - 10 gives a size of 50. The extra
    // last offset makes this work for the final cell too.
    const float size = offsets_[index + 1] - start - spacing;
    if (scrollDirection == ScrollDirection::Vertical) {
        rect->SetAnchorMin({0, 1});
        rect->SetAnchorMax({1, 1});
        rect->SetPivot({0.5F, 1});
        rect->SetSizeDelta({0, size});
        rect->SetAnchoredPosition({0, -start});
    } else {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 1});
        rect->SetPivot({0, 0.5F});
        rect->SetSizeDelta({size, 0});
        rect->SetAnchoredPosition({start, 0});
    }
}

void RecyclingScroller::UpdateVisible(bool refreshAll) {
    const float position = ScrollPosition();
    lastPosition_ = position;
    lastViewSize_ = ViewSize();
    const int count = NumberOfCells();
    int first = 0;
    // The range 0 to -1 is empty, so with no cells everything shown is recycled and nothing is
    // requested.
    int last = -1;
    if (count > 0) {
        // The rows that overlap [position, position + view size].
        const float end = position + ViewSize();
        // The search needs offsets in ascending order. With offsets 0, 60, 120, 180, position 70
        // and a view of 100, the first offset above 70 has index 2, so first is 1; the first
        // offset not below 170 has index 3, so last is 2. A cell that starts exactly at the end of
        // the view is left out.
        first = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), position) - offsets_.begin()) - 1;
        last = static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), end) - offsets_.begin()) - 1;
        // Scrolling beyond either end gives indices outside the list: position -30 finds -1, which
        // becomes 0.
        first = std::clamp(first, 0, count - 1);
        last = std::clamp(last, first, count - 1);
    }
    for (auto at = visible_.begin(); at != visible_.end();) {
        if (at->first < first || at->first > last || refreshAll) {
            Recycle(at->second);
            at = visible_.erase(at);
        } else {
            ++at;
        }
    }
    // This comes after the recycling, so cells left over from a removed data source are still put
    // away.
    if (!dataSource_) return;
    for (int dataIndex = first; dataIndex <= last; ++dataIndex) {
        if (visible_.contains(dataIndex)) continue;
        const Ref<CellView> cell = dataSource_->GetCellView(*this, dataIndex, dataIndex);
        // An index without a view stays out of visible_, so the data source is asked for it again
        // at the next update.
        if (!cell) continue;
        // A cell handed out again is no longer among those put aside.
        for (auto& [identifier, spare] : recycled_) std::erase(spare, cell);
        cell->Owner()->SetActive(true);
        cell->active = true;
        cell->cellIndex = dataIndex;
        cell->dataIndex = dataIndex;
        Place(*cell, dataIndex);
        visible_[dataIndex] = cell;
    }
}

void RecyclingScroller::OnLateUpdate() {
    // A reload ends with a full update, so the comparison below is not needed in that frame.
    if (reloadPending_) return ReloadData();
    if (ScrollPosition() != lastPosition_ || ViewSize() != lastViewSize_) UpdateVisible(false);
}

} // namespace Engine
