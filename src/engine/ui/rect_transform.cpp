/*
 * Works out rectangles from anchors, pivot and size delta, and turns screen points into points on
 * them. Nothing is cached: a size is computed on request from the parent's rectangle, which in
 * turn asks its own parent. A setter that changes a value therefore notifies this object's
 * components and then every rectangle reached below it through an unbroken line of rectangles. The
 * screen functions build on each other, from the point on the plane to the local point to the
 * containment test.
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

namespace Engine {

void RectTransform::Describe(Description<RectTransform> rect) {
    rect.Base<Transform>()
        .Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    // Setting the value already held notifies nobody, so a handler that applies the same value
    // again during a notification does not start another one.
    if (anchor == anchorMin_) return;
    anchorMin_ = anchor;
    NotifyDimensionsChanged();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (anchor == anchorMax_) return;
    anchorMax_ = anchor;
    NotifyDimensionsChanged();
}

void RectTransform::SetPivot(Vector2 pivot) {
    if (pivot == pivot_) return;
    pivot_ = pivot;
    NotifyDimensionsChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Depth is carried over from the current offset. Listeners are not told from here, as moving
    // the pivot leaves the size alone.
    SetOffset({position, Offset().z});
}

void RectTransform::SetSizeDelta(Vector2 size) {
    if (size == sizeDelta_) return;
    sizeDelta_ = size;
    NotifyDimensionsChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) throw ArgumentError("The axis is 0 or 1, not {}.", axis);
    Vector2 delta = sizeDelta_;
    // The part that the anchors contribute is taken off, since GetRect adds it back. With a parent
    // 200 wide, anchors at 0.25 and 0.75 and a wanted size of 150, the delta is 150 - 100 = 50.
    delta[axis] = size - ParentRect().Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(delta);
}

Rect RectTransform::ParentRect() const {
    const Ref<Transform> parent = Parent();
    const auto* rect = dynamic_cast<const RectTransform*>(parent.Get());
    // Under a plain transform the parent's size counts as zero, so the anchors have no effect and
    // the size delta is the whole size.
    return rect ? rect->GetRect() : Rect{};
}

Rect RectTransform::GetRect() const {
    const Vector2 size = ParentRect().Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The pivot is the origin of the local space: a width of 100 with a pivot of 0.25 runs from
    // -25 to 75.
    const Vector2 min = -pivot_ * size;
    return {min.x, min.y, size.x, size.y};
}

Vector3 RectTransform::Origin() const {
    // The reference point of the anchors: where the pivot would be with no anchored position.
    const Rect parent = ParentRect();
    const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return {parent.Min() + parent.Size() * anchor, 0};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect rect = GetRect();
    return {{{rect.x, rect.y, 0},
             {rect.x, rect.y + rect.height, 0},
             {rect.x + rect.width, rect.y + rect.height, 0},
             {rect.x + rect.width, rect.y, 0}}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) corner = TransformPoint(corner);
    return corners;
}

Event<Ref<RectTransform>>& RectTransform::ReapplyDrivenProperties() {
    static Event<Ref<RectTransform>> event;
    return event;
}

void RectTransform::NotifyDimensionsChanged() {
    const Ref<SceneObject> owner = Owner();
    if (!owner) return;
    if (const Event<Ref<RectTransform>>& reapply = ReapplyDrivenProperties()) reapply(Ref<RectTransform>(this));
    // Listeners may change the object, so both this list and the list of children are copied
    // before the calls.
    const std::vector<Ref<SceneComponent>> components = owner->Components();
    for (const Ref<SceneComponent>& component : components) {
        if (auto* listener = dynamic_cast<RectDimensionsListener*>(component.Get())) {
            listener->OnRectTransformDimensionsChange();
        }
    }
    const std::vector<Ref<SceneObject>> children = owner->Children();
    for (const Ref<SceneObject>& child : children) {
        if (const Ref<RectTransform> rect = RectOf(*child)) rect->NotifyDimensionsChanged();
    }
}

void RectTransform::OnParentChanged() {
    // The size depends on the parent's rectangle, so a new parent can change it with no setter
    // involved.
    NotifyDimensionsChanged();
}

Ref<RectTransform> RectOf(const SceneObject& object) {
    return object.GetTransform().As<RectTransform>();
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    if (!camera) {
        worldPoint = {screenPoint, rect.Position().z};
        return true;
    }
    const Ray ray = camera->RayThroughScreen(screenPoint);
    const Vector3 normal = rect.Rotation() * kForward;
    const float facing = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane has no usable intersection, and the division below would
    // blow up. On this and the next failure worldPoint is left as it was.
    if (std::abs(facing) < 1e-6F) return false;
    const float distance = glm::dot(rect.Position() - ray.origin, normal) / facing;
    // A negative distance puts the plane behind the start of the ray.
    if (distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    Vector3 world{};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local{};
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect area = rect.GetRect();
    // All four edges count as inside, so a point on the shared edge of two touching rectangles
    // lies in both.
    return local.x >= area.x && local.x <= area.x + area.width && local.y >= area.y && local.y <= area.y + area.height;
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? Vector2(camera->WorldToScreen(world)) : Vector2(world);
}

} // namespace Engine
