#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"

#include <vector>

namespace Engine {

/// A vertical list on a scroll view that snaps: once the pointer lets go, the content glides until the element
/// nearest to the middle of the view sits there. It stacks the active children of the view's content one
/// `elementSpacing` apart, with room above the first and below the last to bring each to the middle, reports the
/// element in the middle as focused whenever that changes, and reports clicks on elements by their index. It knows
/// its elements only after `UpdateChildren`. Main thread only; it moves in the late update, in unscaled time.
class VerticalScroller : public SceneComponent {
public:
    static void Describe(Description<VerticalScroller> scroller);

    /// The view; the scroll view on the same object when not set.
    Ref<ScrollRect> scrollRect;
    /// Canvas units between the middles of two elements; 0 takes the height of the first element.
    float elementSpacing = 0;
    /// Seconds in which a glide comes to rest, about.
    float snapTime = 0.1F;

    /// With the index of the element now in the middle.
    Event<int> onFocusChanged;
    /// With the index of the element clicked.
    Event<int> onElementClick;

    /// Reads the elements again and puts `focusIndex` (held to the elements) in the middle at once; the focus is
    /// reported even when its index is the one before.
    void UpdateChildren(int focusIndex = 0);

    /// Glides to the element; an index beyond the elements is an `IndexError`.
    void Focus(int index);

    /// The element in the middle, or -1 without elements.
    int FocusedIndex() const { return focused_; }
    int Count() const { return static_cast<int>(elements_.size()); }
    const std::vector<Ref<RectTransform>>& Elements() const { return elements_; }

    /// Its relays on the elements call it.
    void ElementClicked(int index);

protected:
    void OnLateUpdate() override;

private:
    Ref<ScrollRect> View() const;
    Ref<RectTransform> ViewRect() const;
    float Step() const { return step_; }
    int NearestIndex() const;
    void SetFocused(int index);

    std::vector<Ref<RectTransform>> elements_;
    float step_ = 0;
    int focused_ = -1;
    int gliding_ = -1; ///< The element that `Focus` asked for, until the content rests or is dragged.
    float glideVelocity_ = 0;
};

/// What a `VerticalScroller` puts on each of its elements to hear their clicks.
class VerticalScrollerElement : public SceneComponent, public PointerClickHandler {
public:
    Ref<VerticalScroller> scroller;
    int index = 0;

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace Engine
