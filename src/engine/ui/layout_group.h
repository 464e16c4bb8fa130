#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace Engine {

/// The base of the components that place their object's children: it finds the children that take part (active,
/// with rectangles, not ignoring the layout), reports the size they need, and places them from the top left corner
/// inside the padding. Main thread only.
class LayoutGroup : public SceneComponent, public LayoutSource, public LayoutController, public RectDimensionsListener {
public:
    static void Describe(Description<LayoutGroup> group);

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return totalMin_.x; }
    float PreferredWidth() const override { return totalPreferred_.x; }
    float FlexibleWidth() const override { return totalFlexible_.x; }
    float MinHeight() const override { return totalMin_.y; }
    float PreferredHeight() const override { return totalPreferred_.y; }
    float FlexibleHeight() const override { return totalFlexible_.y; }

    /// Asks for the layout to be worked out again; call it after changing a setting.
    void SetDirty();

    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnChildrenChanged() override { SetDirty(); }

    const std::vector<Ref<RectTransform>>& RectChildren() const { return children_; }
    Ref<RectTransform> OwnRect() const;

    void SetTotals(int axis, float min, float preferred, float flexible);

    /// Where content of `requiredSpace` (padding not included) starts along an axis, after the padding and the
    /// share of the free space that the alignment leaves before it.
    float GetStartOffset(int axis, float requiredSpace) const;

    /// The alignment along an axis as a part of the free space before the content: 0 left or top, 1 right or bottom.
    float AlignmentOnAxis(int axis) const;

    /// Puts a child at a distance from the left or top edge, sized or keeping its size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);

private:
    std::vector<Ref<RectTransform>> children_;
    Vector2 totalMin_{};
    Vector2 totalPreferred_{};
    Vector2 totalFlexible_{};
};

/// Places the children in a row (horizontal) or a column (vertical), `spacing` apart. With `childControlWidth` and
/// `childControlHeight` it sizes them from what they ask for; `childForceExpand...` hands the free space out to them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void Describe(Description<HorizontalOrVerticalLayoutGroup> group);

    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void CalculateAlongAxis(int axis, bool vertical);
    void SetChildrenAlongAxis(int axis, bool vertical);

private:
    struct ChildSizes {
        float min, preferred, flexible;
    };
    ChildSizes SizesOf(const RectTransform& child, int axis) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalculateAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalculateAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

} // namespace Engine
