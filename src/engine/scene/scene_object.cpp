/*
 * Keeps a tree in which parents and scenes hold lists of `Ref`, while children point back with
 * bare pointers. Moves go through `MoveTo`, which relinks the object, reports a new parent and
 * then calls `RefreshActive` to wake or disable the branch. The cached `activeInHierarchy_` flags
 * are brought up to date for a whole branch before its components are synced. Destruction runs the
 * components' last steps first and unlinks the objects only afterwards.
 */
#include "engine/scene/scene_object.h"

#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace Engine {
namespace {

// Depth first: A with children B and C, and D below B, gives A, B, D, C. The starting object is
// listed even if it is switched off.
void AppendSubtree(const Ref<SceneObject>& object, bool includeInactive, std::vector<Ref<SceneObject>>& objects) {
    if (!object) return;
    objects.push_back(object);
    for (const Ref<SceneObject>& child : object->Children()) {
        if (includeInactive || child->ActiveSelf()) AppendSubtree(child, includeInactive, objects);
    }
}

} // namespace

int LayerFromName(std::string_view name) {
    if (name == "Default") return kDefaultLayer;
    if (name == "UI") return kUiLayer;
    return name == "UIScene" ? kUiSceneLayer : -1;
}

Ref<SceneObject> SceneObject::New(std::string name) {
    Ref<SceneObject> object = NewTemplate(std::move(name));
    Scene::Active()->Add(object);
    return object;
}

Ref<SceneObject> SceneObject::NewTemplate(std::string name) {
    return Make<SceneObject>(std::move(name));
}

Ref<SceneObject> SceneObject::Find(std::string_view path) {
    const std::string_view first = path.substr(0, path.find('/'));
    // For "A/B" this leaves "B". For a plain "A" the `min` limits the offset to 1, giving the
    // empty path, which `FindChild` answers with the object itself; an offset of 2 would make
    // `substr` throw.
    const std::string_view rest = path.substr(std::min(first.size() + 1, path.size()));
    for (const Ref<SceneObject>& object : Scene::ActiveObjects()) {
        if (object->Name() != first) continue;
        Ref<SceneObject> found = object->FindChild(rest);
        // `FindChild` also walks inactive objects, hence the check; on failure a later object of
        // the same name is tried.
        if (found && found->ActiveInHierarchy()) return found;
    }
    return nullptr;
}

SceneObject::SceneObject(std::string name) {
    Object::SetName(std::move(name));
    // `GetTransform` relies on slot 0 holding a transform from here on.
    components_.emplace_back(Make<Transform>())->owner_ = this;
}

// Only a template can come here with living components or children: its last reference has gone.
SceneObject::~SceneObject() {
    for (const Ref<SceneComponent>& component : components_) {
        if (!component) continue;
        // A `Ref` elsewhere may keep the component beyond this object, and it must not be left
        // with a bare pointer to it.
        component->owner_ = nullptr;
        component->MarkDestroyed();
    }
    for (const Ref<SceneObject>& child : children_) {
        if (child) child->parent_ = nullptr;
    }
}

Ref<Transform> SceneObject::GetTransform() const {
    return static_cast<Transform*>(components_.front().Get());
}

Ref<Scene> SceneObject::GetScene() const {
    return parent_ ? parent_->GetScene() : scene_;
}

bool SceneObject::IsTemplate() const {
    return !GetScene();
}

void SceneObject::KeepAcrossScenes() {
    if (scene_) Scene::Persistent()->Add(this);
}

void SceneObject::SetActive(bool active) {
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) throw ArgumentError("There is no layer {}.", layer);
    layer_ = layer;
}

Ref<SceneComponent> SceneObject::AddComponent(const Type& type) {
    Ref<SceneComponent> component = type.Create().As<SceneComponent>();
    if (!component) throw ArgumentError("{} is not a scene component.", type.Name());
    component->owner_ = this;

    if (const Ref<Transform> replacement = component.As<Transform>()) {
        Ref<Transform> present = GetTransform();
        if (type.IsInstance(*present)) return present;
        TypeOf<Transform>().CopyFields(static_cast<Object*>(present.Get()), static_cast<Object*>(replacement.Get()),
                                       {});
        // The new transform takes the slot before the old one retires, so `GetTransform` already
        // gives it during the old one's last steps.
        components_.front() = component;
        present->Retire();
        present->MarkDestroyed();
    } else {
        components_.push_back(component);
    }
    component->Sync();
    return component;
}

Ref<SceneComponent> SceneObject::GetComponent(const Type& type) const {
    for (const Ref<SceneComponent>& component : components_) {
        if (component && type.IsInstance(*component)) return component;
    }
    return nullptr;
}

Ref<SceneObject> SceneObject::FindChild(std::string_view path) const {
    if (path.empty()) return const_cast<SceneObject*>(this);
    const std::string_view first = path.substr(0, path.find('/'));
    for (const Ref<SceneObject>& child : children_) {
        if (child->Name() != first) continue;
        // With two children named A, of which only the second has a B, "A/B" is still found: a
        // failed branch moves on to the next.
        if (Ref<SceneObject> found = child->FindChild(path.substr(std::min(first.size() + 1, path.size()))))
            return found;
    }
    return nullptr;
}

std::vector<Ref<SceneObject>> SceneObject::Subtree(bool includeInactive) const {
    std::vector<Ref<SceneObject>> objects;
    AppendSubtree(const_cast<SceneObject*>(this), includeInactive, objects);
    return objects;
}

void SceneObject::TearDown() {
    // All destroy steps run on a whole hierarchy. They may add to it, so go round until nothing is new.
    for (bool again = true; std::exchange(again, false);) {
        for (const Ref<SceneComponent>& component : SubtreeComponents()) {
            if (!component || component->retired_) continue;
            component->Retire();
            again = true;
        }
    }
    // One of those steps may have destroyed this object already.
    if (IsDestroyed()) return;

    const Ref<SceneObject> parent = parent_;
    Detach();
    // Collected while `children_` still links the branch, which the next loop cuts.
    for (const Ref<SceneComponent>& component : SubtreeComponents()) component->MarkDestroyed();
    for (const Ref<SceneObject>& object : Subtree()) {
        object->activeInHierarchy_ = false;
        object->children_.clear();
        object->MarkDestroyed();
    }
    if (parent) parent->Notify(&SceneComponent::OnChildrenChanged);
}

std::vector<Ref<SceneObject>>* SceneObject::Siblings() const {
    if (parent_) return &parent_->children_;
    return scene_ ? &scene_->roots_ : nullptr;
}

void SceneObject::MoveTo(SceneObject* parent, Scene* scene) {
    // Between `Detach` and `push_back` no list holds the object, so this `Ref` keeps it alive.
    const Ref<SceneObject> self = this;
    const Ref<SceneObject> oldParent = parent_;
    Detach();
    parent_ = parent;
    scene_ = parent ? nullptr : scene;
    if (auto* siblings = Siblings()) siblings->push_back(self);

    // Comes before `RefreshActive`, so components that first wake through this move are not told
    // of a new parent. A root that only changes scene has no parent before or after, so nothing is
    // sent.
    if (oldParent != parent) {
        for (const Ref<SceneObject>& object : Subtree()) {
            if (object) object->Notify(&SceneComponent::OnParentChanged);
        }
    }
    RefreshActive();
    if (oldParent) oldParent->Notify(&SceneComponent::OnChildrenChanged);
    if (parent) parent->Notify(&SceneComponent::OnChildrenChanged);
}

void SceneObject::Detach() {
    // `Siblings` reads the two pointers, so they are cleared after it.
    if (auto* siblings = Siblings()) std::erase(*siblings, this);
    parent_ = nullptr;
    scene_ = nullptr;
}

void SceneObject::RefreshActive() {
    const auto shouldBeActive = [](const SceneObject& object) {
        return object.activeSelf_ && (object.parent_ ? object.parent_->activeInHierarchy_ : object.scene_ != nullptr);
    };
    // The flags below depend on this one, so if it stands, so do they.
    if (activeInHierarchy_ == shouldBeActive(*this)) return;

    // The whole branch changes before any component hears of it.
    for (const Ref<SceneObject>& object : Subtree()) object->activeInHierarchy_ = shouldBeActive(*object);
    for (const Ref<SceneComponent>& component : SubtreeComponents()) {
        if (component) component->Sync();
    }
}

void SceneObject::Notify(void (SceneComponent::*step)()) const {
    // Walks a copy, since a step may add or remove components.
    for (const Ref<SceneComponent>& component : std::vector(components_)) {
        if (component && component->awake_ && !component->retired_) RunLogged([&] { ((*component).*step)(); });
    }
}

std::vector<Ref<SceneComponent>> SceneObject::SubtreeComponents() const {
    return GetComponentsInChildren<SceneComponent>(true);
}

} // namespace Engine
