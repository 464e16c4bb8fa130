#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Tarn::Framework::UI {

class UIMultiScroller;

/// The data index of one item of a pooled grid; setting it moves and renames the item.
class UIMultiScrollIndex : public Engine::SceneComponent {
public:
    Engine::Ref<UIMultiScroller> _scroller;
    int _index = -1;

    int Index() const { return _index; }
    /// Places the item at its grid position and names it "Scroll_" and the index, two digits at least.
    void SetIndex(int index);
};

/// A multi-column grid on a scroll view that keeps `viewCount` lines of items alive, reuses the items that scroll out,
/// and makes at most one new item per frame. An index waits at most once for a new item, and one that has left the
/// window before its turn is dropped, so no index ever has two live items. The window calls `Init` and binds
/// `OnValueChange` to the scroll view. Main thread only.
class UIMultiScroller : public Engine::SceneComponent {
public:
    enum class Arrangement : std::int32_t { Horizontal = 0, Vertical = 1 };
    using ItemCallback = Engine::Delegate<void(int index, Engine::Ref<Engine::SceneObject> item)>;

    static void Describe(Engine::Description<UIMultiScroller> scroller);

    Arrangement _movement = Arrangement::Horizontal;
    int maxPerLine = 5;
    int spacingX = 5;
    int spacingY = 5;
    int cellWidth = 500;
    int cellHeight = 100;
    int viewCount = 6;
    Engine::Ref<Engine::SceneObject> itemPrefab;
    Engine::Ref<Engine::RectTransform> _content;
    Engine::Ref<Engine::ScrollRect> _ScrollRect;
    ItemCallback OnItemCreate;
    ItemCallback OnItemRecycle;
    float VisibleRegionHeight = 0;
    std::int32_t VisibleRegionRows = 0;

    /// Once only: sizes the content for `dataCount` items and fills the window.
    void Init(int dataCount);
    int DataCount() const { return _dataCount; }
    bool Start() const { return init; }

    /// The live item of a data index, or null.
    Engine::Ref<Engine::SceneObject> GetItemByIndex(int index) const;
    /// Back to the top, every item recycled.
    void ResetScroller();
    void OnValueChange(Engine::Vector2 position = {});

    float GetScrollbarValueByIndex(int index) const;
    float GetScrollbarValueByPosY(float y) const;
    Engine::Vector3 GetPosition(int index) const;

    /// The live items, in the order they became live.
    const std::vector<Engine::Ref<UIMultiScrollIndex>>& LiveItems() const { return _itemList; }
    int QueuedCount() const { return static_cast<int>(_instantiateQueue.size()); }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    int Lines() const { return (_dataCount + maxPerLine - 1) / maxPerLine; }
    void UpdateTotalWidth();
    int GetPosIndex() const;
    bool InWindow(int index) const;
    bool IsLive(int index) const;
    void CreateItem(int index);
    void RecycleItem(const Engine::Ref<UIMultiScrollIndex>& item);
    void Announce(const Engine::Ref<UIMultiScrollIndex>& item, int index);

    int _index = -1;
    std::vector<Engine::Ref<UIMultiScrollIndex>> _itemList;
    int _dataCount = 0;
    std::deque<int> _instantiateQueue;
    std::deque<Engine::Ref<UIMultiScrollIndex>> _unUsedQueue;
    bool init = false;
};

} // namespace Tarn::Framework::UI
