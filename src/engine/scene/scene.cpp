/*
 * Keeps the loaded scenes, the chosen active one and a persistent scene that is made on demand and
 * stays outside the loaded list. Destroying a scene removes it from this shared state first and
 * then destroys its root objects one by one.
 */
#include "engine/scene/scene.h"

namespace Engine {
namespace {

std::vector<Ref<Scene>> loaded;
Ref<Scene> chosen;
Ref<Scene> persistent;

} // namespace

Ref<Scene> Scene::New(std::string name) {
    return loaded.emplace_back(Make<Scene>(std::move(name)));
}

std::vector<Ref<Scene>> Scene::Loaded() {
    return loaded;
}

Ref<Scene> Scene::Active() {
    if (chosen) return chosen;
    // Without a chosen scene the one loaded earliest serves, and with none at all a new one is
    // made, so the result is not null.
    return loaded.empty() ? New("Untitled") : loaded.front();
}

void Scene::SetActive(const Ref<Scene>& scene) {
    chosen = scene;
}

Ref<Scene> Scene::Persistent() {
    if (!persistent) persistent = Make<Scene>("Persistent");
    return persistent;
}

std::vector<Ref<SceneObject>> Scene::ActiveObjects() {
    std::vector<Ref<Scene>> scenes = loaded;
    // Added by hand because the loaded list does not contain it; its objects come last.
    scenes.push_back(Persistent());
    std::vector<Ref<SceneObject>> objects;
    for (const Ref<Scene>& scene : scenes) {
        for (const Ref<SceneObject>& root : scene->roots_) {
            if (!root->ActiveSelf()) continue;
            const std::vector<Ref<SceneObject>> branch = root->Subtree(false);
            objects.insert(objects.end(), branch.begin(), branch.end());
        }
    }
    return objects;
}

// Goes from the newest loaded scene to the oldest, then to the persistent one, and looks at the
// state afresh each time.
void Scene::DestroyAll() {
    // A destroy step may make an object, and with it a scene.
    while (!loaded.empty() || persistent) DestroyImmediate(loaded.empty() ? persistent : loaded.back());
}

void Scene::Add(const Ref<SceneObject>& object) {
    object->MoveTo(nullptr, this);
}

void Scene::OnDestroy() {
    std::erase(loaded, this);
    if (chosen == this) chosen = nullptr;
    while (!roots_.empty()) {
        // A copy, since the entry in the list may go while the object is destroyed.
        const Ref<SceneObject> root = roots_.front();
        DestroyImmediate(root);
        // Still there when its own destroy step is what destroys this scene.
        if (root && root->scene_ == this) root->Detach();
    }
}

} // namespace Engine
