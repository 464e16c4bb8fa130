/*
 * Drives a centring carousel, a fading list cell and a row of separator lines, three components
 * that do not call one another. In the carousel, OnWake settles the references and the scroll
 * mode, and updateChildren fills the element arrays and sets m_Inited, without which OnUpdate does
 * nothing. Each frame OnUpdate then measures the distances to the centre, scales and focuses the
 * elements, and glides the content. distance, distReposition and m_ElementsTransformArray share
 * one index per element and must be resized together.
 */
#include "ui/ui_scroller.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "ui/oskal_root.h"

#include <algorithm>
#include <cmath>

namespace Tarn::Framework::UI {

using namespace Engine;

void UIScroller::Describe(Description<UIScroller> scroller) {
    scroller.Base<SceneComponent>()
        .Field("moveToCenterSpeed", &UIScroller::moveToCenterSpeed)
        .Field("openAlphaChange", &UIScroller::openAlphaChange)
        .Field("direction", &UIScroller::direction)
        .Field("scrollRect", &UIScroller::scrollRect)
        .Field("center", &UIScroller::center)
        .Field("elementShrinkage", &UIScroller::elementShrinkage)
        .Field("minScale", &UIScroller::minScale)
        .Field("startingIndex", &UIScroller::startingIndex)
        .Field("stopMomentumOnEnd", &UIScroller::stopMomentumOnEnd)
        .Field("disableUnfocused", &UIScroller::disableUnfocused)
        .Field("_arrayOfElements", &UIScroller::_arrayOfElements)
        .Field("m_elementSize", &UIScroller::m_elementSize);
}

void UIScroller::ContentChildren(std::vector<Ref<SceneObject>>& into) const {
    into = scrollRect->content->Owner()->Children();
}

void UIScroller::OnWake() {
    if (!scrollRect) scrollRect = GetComponent<ScrollRect>();
    if (!center) Log::Error("Please define the RectTransform for the Center viewport of the scrollable area");
    // Without a size reference of its own, each element takes the size of the centre mark.
    if (!m_elementSize) m_elementSize = center;
    if (_arrayOfElements.empty() && scrollRect && scrollRect->content) ContentChildren(_arrayOfElements);
    // OnUpdate divides world distances by this scale to get canvas units; it stays 1 when there is
    // no canvas scaler.
    if (OskalRoot::Instance && OskalRoot::Instance->m_CanvasScaler) {
        m_CanvasScale = OskalRoot::Instance->m_CanvasScaler->GetTransform()->LocalScale().x;
    }
    if (!scrollRect) return;
    scrollRect->movementType = ScrollRect::MovementType::Unrestricted;
    scrollRect->horizontal = direction == ScrollDirection::Horizontal;
    scrollRect->vertical = direction == ScrollDirection::Vertical;
}

void UIScroller::updateChildren(int startingIndex, const std::vector<Ref<SceneObject>>* arrayOfElements) {
    m_Inited = true;
    if (arrayOfElements) {
        _arrayOfElements = *arrayOfElements;
    } else {
        ContentChildren(_arrayOfElements);
    }
    // Rebuilt in the order of _arrayOfElements, because OnUpdate pairs the two by index.
    m_ElementsTransformArray.clear();
    for (const Ref<SceneObject>& element : _arrayOfElements) m_ElementsTransformArray.push_back(RectOf(*element));
    CheckAndAddCanvasGroup();
    const Vector2 size = ElementSize();
    for (std::size_t i = 0; i < m_ElementsTransformArray.size(); ++i) {
        const Ref<RectTransform>& rect = m_ElementsTransformArray[i];
        rect->SetPivot({0.5F, 0.5F});
        rect->SetAnchorMin({0.5F, 0.5F});
        rect->SetAnchorMax({0.5F, 0.5F});
        const auto step = static_cast<float>(i);
        // Pivots sit in the middle, so one step runs from centre to centre: element 3 at a width
        // of 200 lies at x = 600. A vertical carousel climbs towards positive y.
        rect->SetLocalPosition(direction == ScrollDirection::Horizontal ? Vector3{step * size.x, 0, 0}
                                                                        : Vector3{0, step * size.y, 0});
        rect->SetSizeDelta(size);
    }
    distance.assign(m_ElementsTransformArray.size(), 0);
    distReposition.assign(m_ElementsTransformArray.size(), 0);
    // No element has index -1, so the next OnUpdate reports a focus change even if the same
    // element is nearest again.
    focusedElementIndex_ = -1;
    if (startingIndex < 0) return;
    // An index past the end falls back to the last element: 9 among 5 elements snaps to 4.
    SnapToElement(std::min(startingIndex, static_cast<int>(m_ElementsTransformArray.size()) - 1));
}

// Moves the content by the negated offset that updateChildren gave the element, so element 3 at a
// width of 200 puts it at -600. The focus is left for the next OnUpdate to work out.
void UIScroller::SnapToElement(int element) {
    const Ref<RectTransform> content = scrollingPanel();
    Vector2 position = content->AnchoredPosition();
    const Vector2 size = ElementSize();
    if (direction == ScrollDirection::Horizontal) {
        position.x = -(static_cast<float>(element) * size.x);
    } else {
        position.y = -(static_cast<float>(element) * size.y);
    }
    content->SetAnchoredPosition(position);
}

// Adds a group only where one is missing; an existing group keeps its settings.
void UIScroller::CheckAndAddCanvasGroup() {
    for (const Ref<SceneObject>& element : _arrayOfElements) {
        if (!element->GetComponent<CanvasGroup>()) element->AddComponent<CanvasGroup>()->blocksRaycasts = true;
    }
}

void UIScroller::OnUpdate() {
    if (!m_Inited || m_ElementsTransformArray.empty()) return;
    const int axis = Axis();
    const Vector3 centre = center->Position();
    for (std::size_t i = 0; i < m_ElementsTransformArray.size(); ++i) {
        distReposition[i] = centre[axis] - m_ElementsTransformArray[i]->Position()[axis];
        distance[i] = std::abs(distReposition[i]) / m_CanvasScale;
        // With a shrinkage of 0.0005, a distance of 400 gives 1 / 1.2, about 0.83, while 1000
        // would give 0.67 and is held at the minimum of 0.7.
        const float sx = std::max(minScale.x, 1 / (1 + distance[i] * elementShrinkage.x));
        const float sy = std::max(minScale.y, 1 / (1 + distance[i] * elementShrinkage.y));
        m_ElementsTransformArray[i]->SetLocalScale({sx, sy, 1});
    }
    const float nearest = *std::min_element(distance.begin(), distance.end());
    const int before = focusedElementIndex_;
    // _arrayOfElements is public and may change after updateChildren, so the loop stops at the
    // shorter of the two arrays.
    for (std::size_t i = 0; i < _arrayOfElements.size() && i < distance.size(); ++i) {
        const Ref<CanvasGroup> group = _arrayOfElements[i]->GetComponent<CanvasGroup>();
        // The exact comparison works because nearest is copied from this same array. On a tie both
        // elements are treated as focused, and the higher index is the one reported.
        const bool focused = distance[i] == nearest;
        if (group) group->interactable = !disableUnfocused || focused;
        if (focused) {
            focusedElementIndex_ = static_cast<int>(i);
            if (group) group->alpha = 1;
        } else if (openAlphaChange && group) {
            // The horizontal minimum scale doubles as the alpha of the unfocused elements.
            group->alpha = minScale.x;
        }
    }
    if (focusedElementIndex_ != before) OnFocusChanged(focusedElementIndex_);
    if (!Input::IsPointerHeld()) {
        const Ref<RectTransform> content = scrollingPanel();
        Vector2 position = content->AnchoredPosition();
        const float target =
            position[axis] + distReposition[static_cast<std::size_t>(focusedElementIndex_)] / m_CanvasScale;
        // Each frame covers a share of the distance left: 0.02 s at speed 2 moves 4 percent. The
        // clamp keeps a long frame from overshooting the target.
        const float t = std::clamp(Time::DeltaTime() * moveToCenterSpeed, 0.0F, 1.0F);
        position[axis] = position[axis] + (target - position[axis]) * t;
        content->SetAnchoredPosition(position);
    }
    if (!stopMomentumOnEnd) return;
    const float first = m_ElementsTransformArray.front()->Position()[axis];
    const float last = m_ElementsTransformArray.back()->Position()[axis];
    // Elements lie in rising order along the axis, so these tests mean that the first has passed
    // the centre or the last has not reached it.
    if (first > centre[axis] || last < centre[axis]) scrollRect->StopMovement();
}

void UIScrollCellAlphaChange::Describe(Description<UIScrollCellAlphaChange> change) {
    change.Base<SceneComponent>().Field("direction", &UIScrollCellAlphaChange::direction);
}

// The search starts at the parent, so a ScrollRect on the cell itself is not used. Moving the
// view's pivot to the top or right edge makes OnUpdate's local point a distance from that edge.
void UIScrollCellAlphaChange::OnStart() {
    if (const Ref<SceneObject> parent = Owner()->Parent()) {
        if (const Ref<ScrollRect> scroll = parent->GetComponentInParent<ScrollRect>()) {
            rectTransformScroll = RectOf(*scroll->Owner());
            const Vector2 pivot = rectTransformScroll->Pivot();
            rectTransformScroll->SetPivot(direction == Direction::Vertical ? Vector2{pivot.x, 1} : Vector2{1, pivot.y});
        }
    }
    canvasGroup = Owner()->GetOrAddComponent<CanvasGroup>();
}

void UIScrollCellAlphaChange::OnUpdate() {
    if (!rectTransformScroll || !canvasGroup) return;
    const Camera* camera = OskalRoot::Instance ? OskalRoot::UICamera().Get() : nullptr;
    screenPos = WorldToScreenPoint(camera, GetTransform()->Position());
    // A cell whose position is outside the view keeps its last alpha.
    if (!RectangleContainsScreenPoint(*rectTransformScroll, screenPos, camera)) return;
    if (!ScreenPointToLocalPointInRectangle(*rectTransformScroll, screenPos, camera, localPos)) return;
    const Vector2 size = rectTransformScroll->Size();
    // In a view 400 high, a cell 100 below the top has a fade of 0.25 and so an alpha of 0.75.
    const float fade = direction == Direction::Vertical ? std::abs(localPos.y) / size.y : std::abs(localPos.x) / size.x;
    alhpa = std::clamp(1 - fade, 0.0F, 1.0F);
    canvasGroup->alpha = alhpa;
}

void UISeparateLineSort::Describe(Description<UISeparateLineSort> sort) {
    sort.Base<SceneComponent>()
        .Field("count", &UISeparateLineSort::count)
        .Field("lineTransform", &UISeparateLineSort::lineTransform);
}

// The lines cut the width into count + 1 gaps: 3 lines over 600 stand at 150, 300 and 450. The
// step is made whole once and then multiplied, so the spacing stays equal and any rounding
// difference falls after the last line. The given line is the first, and copies start at the
// second.
void UISeparateLineSort::OnStart() {
    const Ref<RectTransform> rect = RectOf(*Owner());
    if (!rect || !lineTransform) return;
    const int step = ToInt(rect->Size().x / static_cast<float>(count + 1));
    lineTransform->SetLocalPosition({static_cast<float>(step), 0, 0});
    for (int k = 2; k <= count; ++k) {
        const Ref<SceneObject> line = Instantiate(lineTransform->Owner(), GetTransform());
        line->GetTransform()->SetLocalPosition({static_cast<float>(k * step), 0, 0});
    }
}

} // namespace Tarn::Framework::UI
