#pragma once

#include "engine/scene/scene_object.h"

#include <string>
#include <vector>

namespace Engine {

/// A set of root objects that come and go together. It is loaded from `New` until it is destroyed, which destroys them.
class Scene final : public Object {
public:
    static Ref<Scene> New(std::string name);

    /// The loaded scenes, oldest first, without the persistent one.
    static std::vector<Ref<Scene>> Loaded();

    /// The scene that receives new objects: the one chosen, else the oldest, else a new empty one.
    static Ref<Scene> Active();
    static void SetActive(const Ref<Scene>& scene);

    /// Holds the objects that are kept across scenes.
    static Ref<Scene> Persistent();

    /// The active objects of all scenes, the persistent one last, each object before its children.
    static std::vector<Ref<SceneObject>> ActiveObjects();

    /// Destroys all scenes, the persistent one last.
    static void DestroyAll();

    explicit Scene(std::string name) { Object::SetName(std::move(name)); }

    const std::vector<Ref<SceneObject>>& Roots() const { return roots_; }

    /// Makes the object a root of this scene. A template thereby stops being one, and wakes.
    void Add(const Ref<SceneObject>& object);

private:
    friend class SceneObject;

    void OnDestroy() override;

    std::vector<Ref<SceneObject>> roots_;
};

} // namespace Engine
