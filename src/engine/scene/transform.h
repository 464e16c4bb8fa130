#pragma once

#include "engine/base/math.h"
#include "engine/scene/scene_component.h"

#include <string_view>

namespace Engine {

/// The place of a scene object in the hierarchy and in space. World values are worked out when asked for.
class Transform : public SceneComponent {
public:
    static void Describe(Description<Transform> transform);

    Vector3 LocalPosition() const { return Origin() + offset_; }
    void SetLocalPosition(Vector3 position) { offset_ = position - Origin(); }
    Quaternion LocalRotation() const { return rotation_; }
    void SetLocalRotation(Quaternion rotation) { rotation_ = rotation; }
    Vector3 LocalEulerAngles() const { return ToEuler(rotation_); }
    void SetLocalEulerAngles(Vector3 degrees) { rotation_ = FromEuler(degrees); }
    Vector3 LocalScale() const { return scale_; }
    void SetLocalScale(Vector3 scale) { scale_ = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(FromEuler(degrees)); }

    /// The product of the scales from the root down; exact unless a turned child is skewed by its parent.
    Vector3 WorldScale() const;

    Vector3 Right() const { return Rotation() * kRight; }
    Vector3 Up() const { return Rotation() * kUp; }
    Vector3 Forward() const { return Rotation() * kForward; }
    void LookAt(Vector3 target, Vector3 up = kUp) { SetRotation(LookRotation(target - Position(), up)); }

    Matrix4 LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const;

    /// An axis that is scaled to nothing gives 0.
    Vector3 InverseTransformPoint(Vector3 world) const;

    Ref<Transform> Parent() const;

    /// Makes it the last child of `parent`, or a root for no parent. Throws `InvalidOperationError` for a parent below
    /// itself, and for a move into or out of a template.
    void SetParent(const Ref<Transform>& parent, bool keepWorldPose = true);

    int ChildCount() const;

    /// Throws `IndexError`.
    Ref<Transform> GetChild(int index) const;

    /// The descendant at a path of names, active or not.
    Ref<Transform> Find(std::string_view path) const;

    /// Also true for the transform itself.
    bool IsChildOf(const Ref<Transform>& ancestor) const;

    int SiblingIndex() const;

    /// An index beyond either end stands for that end.
    void SetSiblingIndex(int index);

protected:
    /// The point of the parent's space from which `Offset` is measured. A rectangle's anchors move it.
    virtual Vector3 Origin() const { return {}; }
    Vector3 Offset() const { return offset_; }
    void SetOffset(Vector3 offset) { offset_ = offset; }

    void TearDown() override;

private:
    const Transform* ParentTransform() const;

    Vector3 offset_{};
    Quaternion rotation_ = kNoRotation;
    Vector3 scale_{1};
};

} // namespace Engine
