#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/base/object.h"

namespace Engine {

class RectTransform;
class SceneComponent;
template <class T>
class Description;

/// What a component tells the layout of the size its object wants, per axis (0 horizontal, 1 vertical). The
/// horizontal inputs are asked for first; the vertical ones after the widths are set, so that wrapped text knows its
/// width. A value below 0 means that the component has no say in it.
class LayoutSource {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }

    /// Where several components of one object have a say, the highest priority wins.
    virtual int LayoutPriority() const { return 0; }

protected:
    ~LayoutSource() = default;
};

/// What a component implements that sets rectangles: its own (a self controller, such as the content-size fitter) or
/// its children's (a layout group). Widths are all set before heights.
class LayoutController {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    /// Controllers of the object's own rectangle run before those that place its children.
    virtual bool ControlsSelf() const { return false; }

protected:
    ~LayoutController() = default;
};

/// Whether an object is left out of its parent's layout group.
bool IgnoresLayout(const RectTransform& rect);

/// The sizes that the components of an object ask for, on one axis (0 horizontal, 1 vertical). The preferred size is
/// at least the minimum; the flexible size is 0 when none is given.
namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);

/// What a layout source (a component of the object) answers for one of its sizes; below 0 for no answer.
using Property = Delegate<float(Ref<SceneComponent> source)>;

/// Asks every enabled layout source of the object, as the sizes above are asked: the answer of the highest priority
/// wins, the largest among equals; `defaultValue` when none answers.
float GetLayoutProperty(const RectTransform& rect, const Property& property, float defaultValue);

} // namespace LayoutUtility

/// Space kept inside a rectangle's edges, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    static void Describe(Description<RectOffset> offset);

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

/// The nine points of a rectangle that content is aligned to.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Where an anchor lies as parts of the rectangle (0 to 1) from its lower left corner.
Vector2 AnchorPivot(TextAnchor anchor);

} // namespace Engine
