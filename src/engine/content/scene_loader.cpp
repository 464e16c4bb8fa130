/*
 * Finds a scene asset by path, reads its JSON and builds a scene from the templates in it. The
 * blocking and the asynchronous load share the lookup and the build; they differ in where the
 * reading happens, on the caller's thread or in a load job. Building and destroying scenes stay on
 * the main thread, in the asynchronous case inside the operation's finish_ callback. The path each
 * scene was asked for is remembered by instance id, so that Find can match it later.
 */
#include "engine/content/scene_loader.h"

#include "engine/content/resources.h"

#include "engine/base/log.h"
#include "engine/scene/template.h"

#include <map>

namespace Engine {
namespace {

/// The path that each loaded scene was asked for, by its instance id.
std::map<int, std::string> scenePaths;

std::optional<SceneSource> FindSource(std::string_view path) {
    // Loaded bundles come before the resources folder, and the first match wins, so a bundle can
    // stand in for a built-in scene.
    for (const Ref<Bundle>& bundle : Bundle::Loaded()) {
        if (std::optional<SceneSource> source = bundle->FindScene(path)) return source;
    }
    const Ref<Bundle> folder = Resources::Folder();
    return folder ? folder->FindScene(path) : std::nullopt;
}

/// Builds the scene, or logs why it cannot and leaves nothing behind.
Ref<Scene> Build(const SceneSource& source, const std::string& path, const Json& json, SceneLoadMode mode) {
    if (mode == SceneLoadMode::Single) {
        for (const Ref<Scene>& scene : Scene::Loaded()) DestroyImmediate(scene);
    }
    Ref<Scene> scene = Scene::New(source.name);
    try {
        // An asset without "roots" gives an empty scene, not an error.
        if (const std::optional<Json> roots = json.Find("roots")) {
            for (const Json& root : roots->Elements()) scene->Add(LoadTemplate(root, source.assets));
        }
    } catch (const Error& error) {
        Log::Error("The scene {} cannot be loaded: {}", path, error.what());
        DestroyImmediate(scene);
        return nullptr;
    }
    // Recorded only after each root has loaded, so a scene that failed leaves no entry.
    scenePaths[scene.InstanceId()] = path;
    if (mode == SceneLoadMode::Single) Scene::SetActive(scene);
    return scene;
}

} // namespace

Ref<Scene> SceneLoader::Load(const std::string& path, SceneLoadMode mode) {
    const std::optional<SceneSource> source = FindSource(path);
    if (!source) {
        Log::Error("No scene asset of a loaded bundle or of the resources folder has the path {}.", path);
        return nullptr;
    }
    const BundleEntry& entry = source->table->entries[source->entry];
    AssetKind::Prepared json;
    try {
        // Reading and parsing come before Build, so a failure here leaves the loaded scenes alone,
        // even for a single load.
        json = PrepareJson(source->table->ReadEntry(entry), entry.name);
    } catch (const Error& error) {
        Log::Error("The scene {} cannot be loaded: {}", path, error.what());
        return nullptr;
    }
    return Build(*source, path, PreparedJson(json), mode);
}

Ref<SceneOperation> SceneLoader::LoadAsync(const std::string& path, SceneLoadMode mode, int priority) {
    std::optional<SceneSource> source = FindSource(path);
    if (!source) {
        Log::Error("No scene asset of a loaded bundle or of the resources folder has the path {}.", path);
        return nullptr;
    }
    auto operation = Make<SceneOperation>();
    // Shared by both callbacks: the job fills it on the loading thread, and finish_ reads it once
    // the job has finished.
    auto read = std::make_shared<AssetKind::Prepared>();
    // Copied before the source is moved into finish_ below. The job's own reference keeps the
    // table alive while it waits and reads.
    const std::shared_ptr<const BundleTable> table = source->table;
    const std::size_t entry = source->entry;
    operation->finish_ = [source = std::move(*source), path, mode, read](SceneOperation& self) {
        if (self.Failure()) {
            try {
                // Rethrown only to get at the message; the operation still becomes done, with no
                // scene.
                std::rethrow_exception(self.Failure());
            } catch (const std::exception& error) {
                Log::Error("The scene {} cannot be loaded: {}", path, error.what());
            }
            return;
        }
        self.scene_ = Build(source, path, PreparedJson(*read), mode);
    };
    operation->Start(
        [table, entry, read](LoadJob&) {
            const BundleEntry& scene = table->entries[entry];
            *read = PrepareJson(table->ReadEntry(scene), scene.name);
        },
        priority);
    return operation;
}

Ref<SceneOperation> SceneLoader::UnloadAsync(const std::string& path) {
    if (!Find(path)) return nullptr;
    auto operation = Make<SceneOperation>();
    operation->finish_ = [path](SceneOperation&) {
        // Looked up again, as the scene may have gone between the call and the loading step.
        if (const Ref<Scene> scene = Find(path)) {
            scenePaths.erase(scene.InstanceId());
            DestroyImmediate(scene);
        }
    };
    operation->Start(nullptr, 0);
    return operation;
}

Ref<Scene> SceneLoader::Find(std::string_view path) {
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept;
    // "Scenes/Battle" gives "Battle".
    const std::string_view last = path.substr(path.rfind('/') + 1);
    for (const Ref<Scene>& scene : Scene::Loaded()) {
        const auto asked = scenePaths.find(scene.InstanceId());
        if (scene->Name() == path || scene->Name() == last || (asked != scenePaths.end() && asked->second == path)) {
            return scene;
        }
    }
    return nullptr;
}

} // namespace Engine
