/*
 * Gathers the children that a group lays out, totals the sizes they ask for and sets their
 * rectangles. The horizontal input fills the child list, so it comes before everything that reads
 * the list. For each axis the totals are stored first, and the placement then shares out the real
 * space by them. Positions run from the group's upper left corner, with y growing downwards, until
 * `SetChildAlongAxis` turns them into anchored positions.
 */
#include "engine/ui/layout_group.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>

namespace Engine {

void LayoutGroup::Describe(Description<LayoutGroup> group) {
    group.Base<SceneComponent>()
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
}

Ref<RectTransform> LayoutGroup::OwnRect() const {
    return RectOf(*Owner());
}

void LayoutGroup::SetDirty() {
    // A group that is inactive in the hierarchy asks for no rebuild.
    if (const Ref<RectTransform> rect = OwnRect(); rect && Owner()->ActiveInHierarchy()) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

// Rebuilds the list from scratch in the order of the hierarchy, leaving out inactive objects,
// those without a rectangle and those that ignore layout. A derived group calls this before it
// reads `RectChildren`.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    for (const Ref<SceneObject>& child : Owner()->Children()) {
        const Ref<RectTransform> rect = RectOf(*child);
        if (rect && child->ActiveInHierarchy() && !IgnoresLayout(*rect)) children_.push_back(rect);
    }
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const Vector2 pivot = AnchorPivot(childAlignment);
    // `AnchorPivot` measures y from the bottom but groups measure from the top, so y is turned
    // over: an upper anchor gives 0, a lower one 1.
    return axis == 0 ? pivot.x : 1 - pivot.y;
}

// The required space is without padding. In a width of 300 with 10 on either side, 200 centred
// leaves a surplus of 80 and starts at 10 + 40 = 50. A negative surplus spreads the overflow by
// the same alignment: 320 centred starts at 10 - 20 = -10.
float LayoutGroup::GetStartOffset(int axis, float requiredSpace) const {
    const float size = OwnRect()->Size()[axis];
    const float available = size - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float surplus = available - requiredSpace;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // With both anchors on one point the size delta is the size itself, so the anchors go first.
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    Vector2 delta = child.SizeDelta();
    delta[axis] = size;
    child.SetSizeDelta(delta);
    // Comes after the size, which the other overload reads back to place the pivot.
    SetChildAlongAxis(child, axis, position);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    const float size = child.SizeDelta()[axis];
    Vector2 anchored = child.AnchoredPosition();
    // The anchored position is that of the pivot, and its y grows upwards. Position 20 with size
    // 50 and a pivot of 0.5 gives 45 on x and -45 on y.
    anchored[axis] = axis == 0 ? position + size * child.Pivot().x : -position - size * (1 - child.Pivot().y);
    child.SetAnchoredPosition(anchored);
}

void HorizontalOrVerticalLayoutGroup::Describe(Description<HorizontalOrVerticalLayoutGroup> group) {
    group.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(const RectTransform& child,
                                                                                     int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes sizes{};
    if (control) {
        sizes = {LayoutUtility::GetMinSize(child, axis), LayoutUtility::GetPreferredSize(child, axis),
                 LayoutUtility::GetFlexibleSize(child, axis)};
    } else {
        // A child whose size is not controlled counts with its present size, which can neither
        // shrink nor grow towards a preferred one.
        sizes.min = sizes.preferred = child.Size()[axis];
    }
    // Expanding gives a weight of at least 1, so children without a flexible size share spare room
    // equally; a larger weight is kept.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0F);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis, bool vertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    // True when the axis runs across the line of children, such as the widths in a vertical group.
    const bool alongOtherAxis = vertical != (axis == 1);
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    for (const Ref<RectTransform>& child : RectChildren()) {
        const ChildSizes sizes = SizesOf(*child, axis);
        // Across the line the largest child decides; along it the sizes add up. Two children of 50
        // with spacing 10 and padding 20 need 20 + 60 + 60 - 10 = 130 along the line, but 70
        // across it.
        if (alongOtherAxis) {
            totalMin = std::max(sizes.min + combinedPadding, totalMin);
            totalPreferred = std::max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + spacing;
            totalPreferred += sizes.preferred + spacing;
            totalFlexible += sizes.flexible;
        }
    }
    // The loop adds a gap after the last child too; an empty group has none to take back.
    if (!alongOtherAxis && !RectChildren().empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetTotals(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool vertical) {
    const float size = OwnRect()->Size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = vertical != (axis == 1);
    if (alongOtherAxis) {
        const float inner = size - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (const Ref<RectTransform>& child : RectChildren()) {
            const ChildSizes sizes = SizesOf(*child, axis);
            // A child fills the inner space if it is flexible and otherwise stops at its preferred
            // size, but its minimum wins even when that overflows. With 180 inside, minimum 50 and
            // preferred 100, it gets 100, or 180 if flexible. The inner `std::max` keeps the
            // clamp's bounds in order.
            const float required =
                std::clamp(inner, sizes.min, std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred));
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The size is left alone, and the child is aligned within the space it would have
                // been given.
                SetChildAlongAxis(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
            }
        }
        return;
    }

    const float totalMin = axis == 0 ? MinWidth() : MinHeight();
    const float totalPreferred = axis == 0 ? PreferredWidth() : PreferredHeight();
    const float totalFlexible = axis == 0 ? FlexibleWidth() : FlexibleHeight();
    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float perFlexible = 0;
    // Both values include the padding, so they compare directly.
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0) {
            const float padded = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
            // `GetStartOffset` accounts for the padding itself, so it is taken off the total here.
            position = GetStartOffset(axis, totalPreferred - padded);
        } else {
            // Spare room goes out by weight: 90 over weights 1 and 2 is 30 per unit, so the
            // children gain 30 and 60.
            perFlexible = surplus / totalFlexible;
        }
    }
    // How far the children grow from minimum to preferred: 150 of space between totals of 100 and
    // 200 gives 0.5, halfway for each. Below the total minimum it stays 0 and the children
    // overflow. Equal totals would divide by zero, hence the separate case.
    const float minToPreferred =
        totalMin == totalPreferred ? 0 : Clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (const Ref<RectTransform>& child : RectChildren()) {
        const ChildSizes sizes = SizesOf(*child, axis);
        const float childSize = Lerp(sizes.min, sizes.preferred, minToPreferred) + sizes.flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            SetChildAlongAxis(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        }
        // Advances by the computed share, even where an uncontrolled child is larger or smaller
        // than it.
        position += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Refills the child list that the sums on the next line go through.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalculateAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    // The flag marks a vertical line, so the widths are taken as a maximum and not summed.
    CalculateAlongAxis(0, true);
}

} // namespace Engine
