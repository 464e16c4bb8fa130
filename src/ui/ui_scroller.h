#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tarn::Framework::UI {

/// A snap-to-centre carousel on a scroll view: its elements shrink (and may fade) with their distance from the centre
/// mark, the nearest is focused, and once the pointer lets go the content glides to centre it. Inert until the
/// scripts call `updateChildren`. Main thread only.
class UIScroller : public Engine::SceneComponent {
public:
    enum class ScrollDirection : std::int32_t { Vertical = 0, Horizontal = 1 };
    using IntEvent = Engine::Event<std::int32_t>;

    static void Describe(Engine::Description<UIScroller> scroller);

    float moveToCenterSpeed = 2;
    bool openAlphaChange = false;
    ScrollDirection direction = ScrollDirection::Vertical;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::RectTransform> center;
    Engine::Vector2 elementShrinkage{0.0005F, 0.0005F};
    Engine::Vector2 minScale{0.7F, 0.7F};
    std::int32_t startingIndex = -1;
    bool stopMomentumOnEnd = true;
    bool disableUnfocused = true;
    IntEvent OnFocusChanged;
    std::vector<Engine::Ref<Engine::SceneObject>> _arrayOfElements;
    std::optional<std::string> result; ///< A free slot for the scripts; never set here.
    Engine::Ref<Engine::RectTransform> m_elementSize;

    std::int32_t focusedElementIndex() const { return focusedElementIndex_; }
    Engine::Ref<Engine::RectTransform> scrollingPanel() const { return scrollRect->content; }

    /// Lays the elements (the content's children for null) out one element size apart, resets the focus, and snaps to
    /// `startingIndex` when it is 0 or more.
    void updateChildren(int startingIndex, const std::vector<Engine::Ref<Engine::SceneObject>>* arrayOfElements);
    void SnapToElement(int element);
    void CheckAndAddCanvasGroup();

protected:
    void OnWake() override;
    void OnUpdate() override;

private:
    int Axis() const { return direction == ScrollDirection::Horizontal ? 0 : 1; }
    Engine::Vector2 ElementSize() const { return m_elementSize->Size(); }
    void ContentChildren(std::vector<Engine::Ref<Engine::SceneObject>>& into) const;

    std::int32_t focusedElementIndex_ = 0;
    float m_CanvasScale = 1;
    bool m_Inited = false;
    std::vector<float> distReposition;
    std::vector<float> distance;
    std::vector<Engine::Ref<Engine::RectTransform>> m_ElementsTransformArray;
};

/// Fades a cell by its distance from the top (or right) edge of the scroll view above it. Main thread only.
class UIScrollCellAlphaChange : public Engine::SceneComponent {
public:
    enum class Direction : std::int32_t { Vertical = 0, Horizontal = 1 };

    static void Describe(Engine::Description<UIScrollCellAlphaChange> change);

    Direction direction = Direction::Vertical;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::RectTransform> rectTransformScroll;
    Engine::Vector2 screenPos{};
    Engine::Vector2 localPos{};
    float alhpa = 1;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

/// Spreads `count` separator lines evenly over its rectangle's width, copying the first. Main thread only.
class UISeparateLineSort : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UISeparateLineSort> sort);

    std::int32_t count = 0;
    Engine::Ref<Engine::Transform> lineTransform;

protected:
    void OnStart() override;
};

} // namespace Tarn::Framework::UI
