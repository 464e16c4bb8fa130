#pragma once

#include "engine/scene/scene_component.h"
#include "engine/scene/transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kUiLayer = 5;
inline constexpr int kUiSceneLayer = 16;

/// The layer named "Default", "UI" or "UIScene"; -1 for any other name.
int LayerFromName(std::string_view name);

/// A named node of the hierarchy that carries components, the first of which is its transform. Its parent or its scene
/// owns it, so it lasts until it is destroyed. A hierarchy that is in no scene is a template, and never wakes.
class SceneObject final : public Object {
public:
    /// A new, active root of the active scene.
    static Ref<SceneObject> New(std::string name = "SceneObject");

    /// An empty template.
    static Ref<SceneObject> NewTemplate(std::string name);

    /// The first active object with this name in any scene; "A/B" is the child B of such an A.
    static Ref<SceneObject> Find(std::string_view path);

    explicit SceneObject(std::string name);
    ~SceneObject() override;

    Ref<Transform> GetTransform() const;

    /// Nothing for a template.
    Ref<Scene> GetScene() const;
    bool IsTemplate() const;

    /// Moves a root to the scene that is never unloaded. For a child it does nothing.
    void KeepAcrossScenes();

    bool ActiveSelf() const { return activeSelf_; }

    /// Whether it is in a scene, and it and everything above it are active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }

    /// Throws `ArgumentError` for a number that is no layer.
    void SetLayer(int layer);

    /// On an active object the component wakes before this returns. A kind of transform replaces the present one,
    /// unless that is of this kind already.
    Ref<SceneComponent> AddComponent(const Type& type);

    template <class T>
    Ref<T> AddComponent() {
        return AddComponent(TypeOf<T>()).template As<T>();
    }

    template <class T>
    Ref<T> GetOrAddComponent() {
        const Ref<T> present = GetComponent<T>();
        return present ? present : AddComponent<T>();
    }

    /// In the order in which they were added. Copy it before calling anything that may add or destroy one.
    const std::vector<Ref<SceneComponent>>& Components() const { return components_; }

    Ref<SceneComponent> GetComponent(const Type& type) const;

    template <class T>
    Found<T> GetComponent() const {
        for (const Ref<SceneComponent>& component : components_) {
            if (T* match = dynamic_cast<T*>(component.Get())) return match;
        }
        return nullptr;
    }

    template <class T>
    std::vector<Found<T>> GetComponents() const {
        std::vector<Found<T>> found;
        AppendComponents<T>(found);
        return found;
    }

    /// Searches `Subtree(includeInactive)`.
    template <class T>
    Found<T> GetComponentInChildren(bool includeInactive = false) const {
        for (const Ref<SceneObject>& object : Subtree(includeInactive)) {
            if (Found<T> match = object->GetComponent<T>()) return match;
        }
        return nullptr;
    }

    template <class T>
    std::vector<Found<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Found<T>> found;
        for (const Ref<SceneObject>& object : Subtree(includeInactive)) object->AppendComponents<T>(found);
        return found;
    }

    /// Searches this object and then those above it, active or not.
    template <class T>
    Found<T> GetComponentInParent() const {
        for (const SceneObject* object = this; object; object = object->parent_) {
            if (Found<T> match = object->GetComponent<T>()) return match;
        }
        return nullptr;
    }

    Ref<SceneObject> Parent() const { return parent_; }

    /// Copy it before calling anything that may change the hierarchy.
    const std::vector<Ref<SceneObject>>& Children() const { return children_; }

    /// The descendant at a path of names, active or not; this object for the empty path.
    Ref<SceneObject> FindChild(std::string_view path) const;

    /// This object and its descendants, each before its children; without `includeInactive`, less the branches below it
    /// that are switched off.
    std::vector<Ref<SceneObject>> Subtree(bool includeInactive = true) const;

private:
    friend class Scene;
    friend class SceneComponent;
    friend class Transform;

    template <class T>
    void AppendComponents(std::vector<Found<T>>& found) const {
        for (const Ref<SceneComponent>& component : components_) {
            if (T* match = dynamic_cast<T*>(component.Get())) found.push_back(match);
        }
    }

    void TearDown() override;

    /// The list that holds this object: its parent's children, its scene's roots, or none for a template's root.
    std::vector<Ref<SceneObject>>* Siblings() const;

    /// Makes it the last child of `parent`, or else the last root of `scene`, and tells the components.
    void MoveTo(SceneObject* parent, Scene* scene);
    void Detach();
    void RefreshActive();
    void Notify(void (SceneComponent::*step)()) const;
    std::vector<Ref<SceneComponent>> SubtreeComponents() const;

    std::vector<Ref<SceneComponent>> components_;
    std::vector<Ref<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr; ///< Set on roots only.
    int layer_ = kDefaultLayer;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <class T>
Found<T> SceneComponent::GetComponent() const {
    return Owner()->GetComponent<T>();
}

} // namespace Engine
