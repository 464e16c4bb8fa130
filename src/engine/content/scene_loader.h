#pragma once

#include "engine/content/load_operation.h"

#include "engine/scene/scene.h"

namespace Engine {

enum class SceneLoadMode {
    Single,   ///< The new scene replaces every loaded one.
    Additive, ///< The new scene joins those loaded.
};

/// The asynchronous load or unload of a scene.
class SceneOperation final : public LoadOperation {
public:
    /// The scene loaded, once done; nothing for an unload or a load that failed.
    const Ref<Scene>& GetScene() const { return scene_; }

private:
    friend class SceneLoader;

    void TakeUp() override { finish_(*this); }

    Delegate<void(SceneOperation&)> finish_;
    Ref<Scene> scene_;
};

/// Loads scenes from the scene assets of the loaded bundles, or else of the resources folder, and unloads them. A
/// scene asset is {"roots": [template, ...]}; the scene takes the asset's name, and a path such as "Scenes/Battle"
/// finds the asset named "Battle" or "Scenes/Battle". Main thread only.
class SceneLoader {
public:
    /// Nothing, with an error in the log, when no scene asset has that path or it cannot be built.
    static Ref<Scene> Load(const std::string& path, SceneLoadMode mode = SceneLoadMode::Single);

    /// Nothing, with an error in the log, when no scene asset has that path. A single load replaces the loaded scenes
    /// when its scene is ready.
    static Ref<SceneOperation> LoadAsync(const std::string& path, SceneLoadMode mode = SceneLoadMode::Single,
                                         int priority = 0);

    /// Unloads the loaded scene of that name or path at the next frame's loading step; nothing when none is loaded.
    static Ref<SceneOperation> UnloadAsync(const std::string& path);

    /// The loaded scene of that name or path, or nothing.
    static Ref<Scene> Find(std::string_view path);
};

} // namespace Engine
