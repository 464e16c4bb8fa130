/*
 * Lays a data set out as a grid but makes scene objects only for the lines in view. Init sizes the
 * content and calls OnValueChange, which turns the content's offset into a first line, recycles
 * the items outside the window and asks CreateItem for the indexes that lack one. CreateItem
 * serves an index from _unUsedQueue or parks it in _instantiateQueue, which OnUpdate drains.
 * InWindow measures against _index, the first line in view, so _index must be current before items
 * are judged.
 */
#include "ui/ui_multi_scroller.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

#include <algorithm>
#include <cmath>

namespace Tarn::Framework::UI {

using namespace Engine;

// _scroller must be set first, since the position comes from it.
void UIMultiScrollIndex::SetIndex(int index) {
    _index = index;
    GetTransform()->SetLocalPosition(_scroller->GetPosition(index));
    Owner()->SetName(fmt::format("Scroll_{:02}", index));
}

void UIMultiScroller::Describe(Description<UIMultiScroller> scroller) {
    scroller.Base<SceneComponent>()
        .Field("_movement", &UIMultiScroller::_movement)
        .Field("maxPerLine", &UIMultiScroller::maxPerLine)
        .Field("spacingX", &UIMultiScroller::spacingX)
        .Field("spacingY", &UIMultiScroller::spacingY)
        .Field("cellWidth", &UIMultiScroller::cellWidth)
        .Field("cellHeight", &UIMultiScroller::cellHeight)
        .Field("viewCount", &UIMultiScroller::viewCount)
        .Field("itemPrefab", &UIMultiScroller::itemPrefab)
        .Field("_content", &UIMultiScroller::_content)
        .Field("_ScrollRect", &UIMultiScroller::_ScrollRect)
        .Field("VisibleRegionHeight", &UIMultiScroller::VisibleRegionHeight)
        .Field("VisibleRegionRows", &UIMultiScroller::VisibleRegionRows);
}

void UIMultiScroller::Init(int dataCount) {
    if (init) return;
    init = true;
    _dataCount = dataCount;
    UpdateTotalWidth();
    _itemList.clear();
    _instantiateQueue.clear();
    _unUsedQueue.clear();
    OnValueChange();
}

// Despite the name, a vertical grid changes the height and a horizontal one the width. There is
// one gap fewer than lines: 12 items at 5 per line make 3 lines, so with cells 100 high and gaps
// of 5 the height is 310.
void UIMultiScroller::UpdateTotalWidth() {
    const int lines = Lines();
    Vector2 size = _content->SizeDelta();
    if (_movement == Arrangement::Vertical) {
        size.y = static_cast<float>(lines * cellHeight + (lines - 1) * spacingY);
    } else {
        size.x = static_cast<float>(lines * cellWidth + (lines - 1) * spacingY);
    }
    _content->SetSizeDelta(size);
}

int UIMultiScroller::GetPosIndex() const {
    const Vector2 position = _content->AnchoredPosition();
    const float line = _movement == Arrangement::Vertical
                           ? std::floor(position.y / static_cast<float>(spacingY + cellHeight))
                           : std::floor(position.x / static_cast<float>(-spacingY - cellWidth));
    return line < 0 ? 0 : ToInt(line);
}

Vector3 UIMultiScroller::GetPosition(int index) const {
    const int line = index / maxPerLine;
    const int slot = index - line * maxPerLine;
    if (_movement == Arrangement::Vertical) {
        return {static_cast<float>(slot * (spacingX + cellWidth)), static_cast<float>(line * (-spacingY - cellHeight)),
                0};
    }
    return {static_cast<float>(line * (cellWidth + spacingY)), static_cast<float>(slot * (-spacingY - cellHeight)), 0};
}

bool UIMultiScroller::InWindow(int index) const {
    return index >= _index * maxPerLine && index < (_index + viewCount) * maxPerLine && index >= 0 &&
           index < _dataCount;
}

// Indexes still waiting in _instantiateQueue do not count as live.
bool UIMultiScroller::IsLive(int index) const {
    return std::any_of(_itemList.begin(), _itemList.end(),
                       [index](const Ref<UIMultiScrollIndex>& item) { return item->Index() == index; });
}

void UIMultiScroller::OnValueChange(Vector2 /*position*/) {
    if (!init) return;
    const int first = GetPosIndex();
    // Scrolling within one line changes nothing. An _index of -1 never equals the clamped first
    // line, so it forces a full pass.
    if (first == _index || first < 0) return;
    _index = first;
    // Runs backwards so that an erase does not shift the entries still to be visited.
    for (int i = static_cast<int>(_itemList.size()) - 1; i >= 0; --i) {
        const Ref<UIMultiScrollIndex> item = _itemList[static_cast<std::size_t>(i)];
        if (InWindow(item->Index())) continue;
        _itemList.erase(_itemList.begin() + i);
        RecycleItem(item);
    }
    for (int index = first * maxPerLine; index < (first + viewCount) * maxPerLine; ++index) {
        if (index < 0 || index >= _dataCount || IsLive(index)) continue;
        CreateItem(index);
    }
}

void UIMultiScroller::CreateItem(int index) {
    if (_unUsedQueue.empty()) {
        // OnValueChange asks again for a waiting index on each new pass, because it is not live
        // yet; this search keeps it queued once.
        if (std::find(_instantiateQueue.begin(), _instantiateQueue.end(), index) == _instantiateQueue.end()) {
            _instantiateQueue.push_back(index);
        }
        return;
    }
    const Ref<UIMultiScrollIndex> item = _unUsedQueue.front();
    _unUsedQueue.pop_front();
    Announce(item, index);
}

// The order matters: SetIndex needs the scroller, and the item joins _itemList before the callback
// so that GetItemByIndex already finds it there.
void UIMultiScroller::Announce(const Ref<UIMultiScrollIndex>& item, int index) {
    item->_scroller = Ref<UIMultiScroller>(this);
    item->SetIndex(index);
    _itemList.push_back(item);
    if (OnItemCreate) OnItemCreate(index, item->Owner());
}

void UIMultiScroller::OnUpdate() {
    // An index that scrolled out of the window, or got a recycled item meanwhile, no longer waits.
    while (!_instantiateQueue.empty()) {
        const int index = _instantiateQueue.front();
        _instantiateQueue.pop_front();
        // Stale entries are skipped without ending the loop, so they do not use up this frame's
        // turn.
        if (!InWindow(index) || IsLive(index)) continue;
        if (!_unUsedQueue.empty()) {
            // An item scrolled out since the index was queued: reuse it rather than make one more.
            CreateItem(index);
            return;
        }
        const Ref<SceneObject> object = Instantiate(itemPrefab, _content);
        object->GetTransform()->SetLocalPosition({});
        object->GetTransform()->SetLocalScale(Vector3(1));
        Announce(object->GetOrAddComponent<UIMultiScrollIndex>(), index);
        return;
    }
}

// Callers take the item out of _itemList first. It keeps its old index until Announce gives it a
// new one, so the callback still sees the index being left.
void UIMultiScroller::RecycleItem(const Ref<UIMultiScrollIndex>& item) {
    if (OnItemRecycle) OnItemRecycle(item->Index(), item->Owner());
    _unUsedQueue.push_back(item);
}

Ref<SceneObject> UIMultiScroller::GetItemByIndex(int index) const {
    for (const Ref<UIMultiScrollIndex>& item : _itemList) {
        if (item->Index() == index) return item->Owner();
    }
    return nullptr;
}

void UIMultiScroller::ResetScroller() {
    _index = -1;
    Vector2 position = _content->AnchoredPosition();
    (_movement == Arrangement::Vertical ? position.y : position.x) = 0;
    _content->SetAnchoredPosition(position);
    // The list is emptied before the first callback, so no index counts as live and OnValueChange
    // announces the whole window afresh.
    for (const Ref<UIMultiScrollIndex>& item : std::exchange(_itemList, {})) RecycleItem(item);
    OnValueChange();
}

// Maps a content y to a scrollbar value that brings it to the middle of the view, where 1 is the
// top. With a content height of 1000 and a region of 400 the range is 600, so y = -500 gives 1 -
// 300 / 600 = 0.5.
float UIMultiScroller::GetScrollbarValueByPosY(float y) const {
    const float range = std::max(0.0F, _content->SizeDelta().y - VisibleRegionHeight);
    if (range > 0 && y < GetPosition(VisibleRegionRows / 2).y) {
        return std::max(0.001F, 1 - (-0.5F * VisibleRegionHeight - y) / range);
    }
    return 1;
}

float UIMultiScroller::GetScrollbarValueByIndex(int index) const {
    return GetScrollbarValueByPosY(GetPosition(index).y - 0.5F * static_cast<float>(cellHeight));
}

void UIMultiScroller::OnDestroy() {
    itemPrefab = nullptr;
    _content = nullptr;
    _itemList.clear();
    _unUsedQueue.clear();
    OnItemCreate = nullptr;
}

} // namespace Tarn::Framework::UI
