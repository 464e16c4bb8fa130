/*
 * Turns local poses into world poses and back by recursing through `ParentTransform` up to the
 * root, so the cost of a world read or write grows with the depth of the object. Only the local
 * offset, rotation and scale are stored; a world setter converts its value into the parent's space
 * and stores the result. The hierarchy itself lives in the owning scene objects, through `parent_`
 * and the sibling lists, and `SetParent` must keep those and the stored pose in step.
 */
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Engine {
namespace {

// Divides per axis: (6, 4, 5) by (2, 0, 1) gives (3, 0, 5), so a flattened axis never yields
// infinity or NaN.
Vector3 DivideOrZero(Vector3 value, Vector3 by) {
    for (int axis = 0; axis < 3; ++axis) value[axis] = by[axis] == 0 ? 0 : value[axis] / by[axis];
    return value;
}

} // namespace

void Transform::Describe(Description<Transform> transform) {
    transform.Field("position", &Transform::offset_)
        .Field("rotation", &Transform::rotation_)
        .Field("scale", &Transform::scale_);
}

Vector3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = ParentTransform();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->Rotation() * rotation_ : rotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = ParentTransform();
    // The conjugate of a unit quaternion is its inverse, so this takes the parent's turn off the
    // left, where `Rotation` puts it on.
    rotation_ = parent ? glm::conjugate(parent->Rotation()) * rotation : rotation;
}

Vector3 Transform::WorldScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->WorldScale() * scale_ : scale_;
}

Matrix4 Transform::LocalToWorld() const {
    const Matrix4 local = ComposeMatrix(LocalPosition(), rotation_, scale_);
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorld() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then turn, then shift: with scale 2, no rotation and local position (10, 0, 0), the
    // point (3, 0, 0) becomes (16, 0, 0).
    const Vector3 inParent = LocalPosition() + rotation_ * (scale_ * local);
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* parent = ParentTransform();
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    // Undoes `TransformPoint` in reverse order: 16 less 10 is 6, and 6 divided by 2 is 3.
    return DivideOrZero(glm::conjugate(rotation_) * (inParent - LocalPosition()), scale_);
}

Ref<Transform> Transform::Parent() const {
    return const_cast<Transform*>(ParentTransform());
}

void Transform::SetParent(const Ref<Transform>& parent, bool keepWorldPose) {
    // The present parent changes nothing, not even the place among the siblings.
    if (parent == ParentTransform()) return;
    if (parent && parent->IsChildOf(this)) throw InvalidOperationError("\"{}\" cannot be put below itself.", Name());
    if (parent && parent->Owner()->IsTemplate() != Owner()->IsTemplate()) {
        throw InvalidOperationError("\"{}\" cannot be moved into or out of a template.", Name());
    }

    // The world pose has to be read before `parent_` changes, because each of these getters climbs
    // through it.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = WorldScale();
    const Ref<Scene> scene = Owner()->GetScene();
    SceneObject* newParent = parent ? parent->owner_ : nullptr;
    if (keepWorldPose) {
        // Measured against the new parent first, so that the components which hear of the move find it complete.
        SceneObject* oldParent = std::exchange(owner_->parent_, newParent);
        // The setters measure against `owner_->parent_`, which is why the new parent is put there
        // for the moment.
        SetPosition(position);
        SetRotation(rotation);
        scale_ = parent ? DivideOrZero(scale, parent->WorldScale()) : scale;
        // The old parent goes back so that `MoveTo` makes the real change from the true starting
        // state.
        owner_->parent_ = oldParent;
    }
    owner_->MoveTo(newParent, scene.Get());
}

int Transform::ChildCount() const {
    return static_cast<int>(Owner()->Children().size());
}

Ref<Transform> Transform::GetChild(int index) const {
    return At(Owner()->Children(), index)->GetTransform();
}

Ref<Transform> Transform::Find(std::string_view path) const {
    const Ref<SceneObject> child = Owner()->FindChild(path);
    return child ? child->GetTransform() : nullptr;
}

bool Transform::IsChildOf(const Ref<Transform>& ancestor) const {
    for (const Transform* transform = this; transform; transform = transform->ParentTransform()) {
        if (ancestor == transform) return true;
    }
    return false;
}

int Transform::SiblingIndex() const {
    const auto* siblings = Owner()->Siblings();
    return siblings ? static_cast<int>(std::find(siblings->begin(), siblings->end(), owner_) - siblings->begin()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    const Ref<SceneObject> owner = Owner();
    auto* siblings = owner->Siblings();
    if (!siblings) return;
    std::erase(*siblings, owner);
    // The clamp uses the size after the removal: of three siblings two remain, so index 5 becomes
    // 2, the end.
    siblings->insert(siblings->begin() + std::clamp(index, 0, static_cast<int>(siblings->size())), owner);
    if (owner->parent_) owner->parent_->Notify(&SceneComponent::OnChildrenChanged);
}

void Transform::TearDown() {
    throw InvalidOperationError("The transform of \"{}\" goes only with its object.", Name());
}

const Transform* Transform::ParentTransform() const {
    return owner_ && owner_->parent_ ? owner_->parent_->GetTransform().Get() : nullptr;
}

} // namespace Engine
