/*
 * Settles which size an object asks for when several of its components have an opinion. The size
 * functions and `GetLayoutProperty` all go through `Ask`, which compares the answers by priority,
 * and then replace a missing answer with their own default. Answers are gathered afresh on each
 * call, with nothing cached here.
 */
#include "engine/ui/layout.h"

#include "engine/base/errors.h"
#include "engine/base/type.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace Engine {
namespace {

/// The value of the highest-priority source that has a say; -1 when none has.
template <class Get>
float Ask(const RectTransform& rect, Get get) {
    float value = -1;
    // A source at this lowest priority still counts: it meets the equal case, where its answer
    // beats the initial -1.
    int priority = std::numeric_limits<int>::min();
    for (const Ref<SceneComponent>& component : rect.Owner()->Components()) {
        const auto* source = dynamic_cast<const LayoutSource*>(component.Get());
        if (!source || !component->IsActiveAndEnabled()) continue;
        const float asked = get(*source);
        // Skipped before priorities are compared, so a source without an answer hides nobody. A
        // priority 1 element answering -1 leaves a priority 0 image's 64 in force.
        if (asked < 0) continue;
        if (source->LayoutPriority() > priority) {
            priority = source->LayoutPriority();
            value = asked;
        } else if (source->LayoutPriority() == priority) {
            value = std::max(value, asked);
        }
    }
    return value;
}

} // namespace

void RectOffset::Describe(Description<RectOffset> offset) {
    offset.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

bool IgnoresLayout(const RectTransform& rect) {
    const Found<LayoutElement> element = rect.Owner()->GetComponent<LayoutElement>();
    // A disabled element no longer keeps its object out of the layout.
    return element && element->IsActiveAndEnabled() && element->ignoreLayout;
}

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, const Property& property, float defaultValue) {
    if (!property) throw NullReferenceError("A layout property needs a function");
    const float value = Ask(rect, [&](const LayoutSource& source) {
        // `Ask` found the source by casting from a component, so the cast back succeeds. The const
        // is dropped because the delegate takes a mutable reference.
        return property(Ref<SceneComponent>(const_cast<SceneComponent*>(dynamic_cast<const SceneComponent*>(&source))));
    });
    // An answer of 0 is kept; the default replaces negative values.
    return value < 0 ? defaultValue : value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    const float value =
        Ask(rect, [axis](const LayoutSource& source) { return axis == 0 ? source.MinWidth() : source.MinHeight(); });
    return std::max(value, 0.0F);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = Ask(rect, [axis](const LayoutSource& source) {
        return axis == 0 ? source.PreferredWidth() : source.PreferredHeight();
    });
    // Preferred 40 with minimum 60 gives 60; with no answer to either, the result is 0.
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    const float value = Ask(rect, [axis](const LayoutSource& source) {
        return axis == 0 ? source.FlexibleWidth() : source.FlexibleHeight();
    });
    return std::max(value, 0.0F);
}

Vector2 AnchorPivot(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    // Integer division gives the row from the top, the remainder gives the column. LowerCenter is
    // 7, so x is 1 / 2 = 0.5 and y is 1 - 2 / 2 = 0.
    return {static_cast<float>(index % 3) / 2, 1 - static_cast<float>(index / 3) / 2};
}

} // namespace Engine
