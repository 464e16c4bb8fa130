#pragma once

#include "engine/base/math.h"
#include "engine/scene/transform.h"

#include <array>

namespace Engine {

/// The transform of an interface element: a rectangle placed by anchors in its parent's rectangle. The anchors are
/// two points of the parent's rectangle (0 to 1 on each axis); where they differ the rectangle stretches with its
/// parent. The pivot is the point of the rectangle (0 to 1) that `AnchoredPosition` places relative to the anchors.
/// Main thread only.
class RectTransform : public Transform {
public:
    static void Describe(Description<RectTransform> rect);

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);

    /// The pivot's distance from the reference point of the anchors, in the parent's units.
    Vector2 AnchoredPosition() const { return Vector2(Offset()); }
    void SetAnchoredPosition(Vector2 position);

    /// The size less the part of the parent's size that the anchors span.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size);

    /// Sets the size along one axis (0 x, 1 y), whatever the anchors, keeping the pivot in place. Another axis is an
    /// `ArgumentError`.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in its own space, measured from the pivot.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }

    /// Lower left, upper left, upper right, lower right, in the world.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    /// The parent's rectangle, or an empty one at the origin when the parent is no rectangle.
    Rect ParentRect() const;

    /// Calls `OnRectTransformDimensionsChange` of the components of this object and, since their rectangles may
    /// follow, of those below it. The setters call it when the size may have changed.
    void NotifyDimensionsChanged();

    /// Told of a rectangle whose dimensions may have changed, so that what drives its values may apply them again.
    using ReapplyCallback = Delegate<void(Ref<RectTransform>)>;

    /// Raised by `NotifyDimensionsChanged` for each rectangle that it reaches, before its components are told.
    static Event<Ref<RectTransform>>& ReapplyDrivenProperties();

protected:
    Vector3 Origin() const override;
    void OnParentChanged() override;

private:
    Vector2 anchorMin_{0.5F, 0.5F};
    Vector2 anchorMax_{0.5F, 0.5F};
    Vector2 pivot_{0.5F, 0.5F};
    Vector2 sizeDelta_{100, 100};
};

/// What a component implements to hear that its rectangle's size has changed.
class RectDimensionsListener {
public:
    virtual void OnRectTransformDimensionsChange() = 0;

protected:
    ~RectDimensionsListener() = default;
};

/// The rectangle transform of an object, or nothing when its transform is a plain one.
Ref<RectTransform> RectOf(const SceneObject& object);

/// A screen point on the plane of a rectangle, in the rectangle's own space; false when the camera's line through the
/// point misses the plane. Without a camera the screen is the world, as for overlay canvases.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const class Camera* camera,
                                        Vector2& localPoint);

/// A screen point on the plane of a rectangle, in the world; false when the camera's line through the point misses
/// the plane.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint);

/// Whether a screen point lies within a rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);

/// A world point as a screen point of the camera, or as itself for no camera.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

} // namespace Engine
