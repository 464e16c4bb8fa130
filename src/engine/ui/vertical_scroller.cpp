#include "engine/ui/vertical_scroller.h"

#include "engine/base/errors.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

/// Canvas units from rest at which a glide ends on its element.
constexpr float kRestDistance = 0.5F;

} // namespace

void VerticalScroller::Describe(Description<VerticalScroller> scroller) {
    scroller.Base<SceneComponent>()
        .Field("scrollRect", &VerticalScroller::scrollRect)
        .Field("elementSpacing", &VerticalScroller::elementSpacing)
        .Field("snapTime", &VerticalScroller::snapTime);
}

Ref<ScrollRect> VerticalScroller::View() const {
    return scrollRect ? scrollRect : GetComponent<ScrollRect>();
}

Ref<RectTransform> VerticalScroller::ViewRect() const {
    const Ref<ScrollRect> view = View();
    return view->viewport ? view->viewport : RectOf(*view->Owner());
}

void VerticalScroller::UpdateChildren(int focusIndex) {
    const Ref<ScrollRect> view = View();
    if (!view) throw NullReferenceError("{} has no scroll view", Name());
    const Ref<RectTransform>& content = view->content;
    if (!content) throw NullReferenceError("The scroll view of {} has no content", Name());

    elements_.clear();
    for (const Ref<SceneObject>& child : content->Owner()->Children()) {
        if (!child->ActiveSelf()) continue;
        if (Ref<RectTransform> rect = RectOf(*child)) elements_.push_back(std::move(rect));
    }
    step_ = elementSpacing > 0 ? elementSpacing : elements_.empty() ? 0 : elements_.front()->Size().y;

    // The content hangs from the top of the view; each element can come to its middle, where element i sits when
    // the content has risen i steps.
    const float viewHeight = ViewRect()->Size().y;
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5F, 1});
    content->SetSizeDelta({0, viewHeight + step_ * static_cast<float>(std::max(Count() - 1, 0))});
    for (int i = 0; i < Count(); ++i) {
        RectTransform& element = *elements_[static_cast<std::size_t>(i)];
        element.SetAnchorMin({0.5F, 1});
        element.SetAnchorMax({0.5F, 1});
        element.SetPivot({0.5F, 0.5F});
        element.SetAnchoredPosition({0, -(viewHeight / 2 + step_ * static_cast<float>(i))});
        const Ref<VerticalScrollerElement> relay = element.Owner()->GetOrAddComponent<VerticalScrollerElement>();
        relay->scroller = Ref<VerticalScroller>(this);
        relay->index = i;
    }

    view->StopMovement();
    gliding_ = -1;
    focused_ = -1;
    if (elements_.empty()) return;
    const int index = std::clamp(focusIndex, 0, Count() - 1);
    content->SetAnchoredPosition({content->AnchoredPosition().x, step_ * static_cast<float>(index)});
    SetFocused(index);
}

void VerticalScroller::Focus(int index) {
    if (index < 0 || index >= Count()) throw IndexError("Element {} of {} elements", index, Count());
    View()->StopMovement();
    gliding_ = index;
    glideVelocity_ = 0;
}

void VerticalScroller::ElementClicked(int index) {
    onElementClick(index);
}

int VerticalScroller::NearestIndex() const {
    if (elements_.empty() || step_ <= 0) return elements_.empty() ? -1 : 0;
    const float risen = View()->content->AnchoredPosition().y;
    return std::clamp(static_cast<int>(std::lround(risen / step_)), 0, Count() - 1);
}

void VerticalScroller::SetFocused(int index) {
    if (index == focused_) return;
    focused_ = index;
    onFocusChanged(index);
}

void VerticalScroller::OnLateUpdate() {
    const Ref<ScrollRect> view = View();
    if (elements_.empty() || !view || !view->content) return;
    if (view->IsDragging()) {
        gliding_ = -1;
        glideVelocity_ = 0;
    } else {
        // Once let go, the snap takes over from the view's own glide.
        const int target = gliding_ >= 0 ? gliding_ : NearestIndex();
        view->StopMovement();
        RectTransform& content = *view->content;
        const float goal = step_ * static_cast<float>(target);
        const Vector2 at = content.AnchoredPosition();
        float y = SmoothDamp(at.y, goal, glideVelocity_, snapTime, Time::UnscaledDeltaTime());
        if (std::abs(goal - y) < kRestDistance) {
            y = goal;
            glideVelocity_ = 0;
            gliding_ = -1;
        }
        if (y != at.y) content.SetAnchoredPosition({at.x, y});
    }
    SetFocused(NearestIndex());
}

void VerticalScrollerElement::OnPointerClick(PointerEventData& /*eventData*/) {
    if (scroller) scroller->ElementClicked(index);
}

} // namespace Engine
