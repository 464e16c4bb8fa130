/*
 * Loads and unloads scenes that live in asset bundles and keeps one bundle reference for each
 * loaded scene path. Both ways of loading share a preparation step that resolves the path to a
 * bundle and a scene name and refuses a path that is in the scene table. The asynchronous way
 * leaves a task in a second table, which a repeated check moves forward until the task is done.
 * Unloading drops the table entry, the bundle and any unfinished task together, then has the
 * engine remove the scene.
 */
#include "asset/asset_bundle_loader.h"
#include "asset/asset_bundle_utils.h"

#include "engine/base/log.h"
#include "engine/scene/routine.h"

namespace Tarn::Framework::Asset {
namespace {

/// Reports an engine unload until it is done.
Engine::Routine ReportUnload(Engine::Ref<Engine::SceneOperation> operation, SceneLoadCallback callback,
                             Engine::Value param) {
    // The parameters are taken by value, so the coroutine frame keeps the operation, callback and
    // param alive between frames. The callback gets false once for each waiting frame and true
    // once at the end.
    while (!operation->IsDone()) {
        if (callback) callback(false, operation->Progress(), param);
        co_await Engine::NextFrame{};
    }
    if (callback) callback(true, operation->Progress(), param);
}

// For example "town/Main" gives "Main", and a name without a slash comes back unchanged.
std::string LastSegment(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

std::pair<std::string, std::string> AssetBundleLoader::PrepareSceneLoad(const std::string& path,
                                                                        Engine::SceneLoadMode loadMode) {
    std::string bundleName;
    std::string assetName;
    if (!AssetBundleUtils::TryGetAssetBundleName(path, bundleName, assetName)) {
        throw Engine::Error("AssetFromBundleLoader:Not Found path in ab:" + path);
    }
    if (loadMode == Engine::SceneLoadMode::Single) {
        // The loop walks a copy because the table is emptied before it. Emptying it also lets a
        // Single load name a scene that is loaded now, which the check below refuses in other
        // modes.
        const std::vector<std::pair<std::string, std::shared_ptr<BundleRef>>> loaded(_loadedSceneBundleDict.begin(),
                                                                                     _loadedSceneBundleDict.end());
        _loadedSceneBundleDict.Clear();
        for (const auto& [scenePath, handle] : loaded) {
            _cachedBundleDict.Remove(handle->BundleName());
            handle->Release();
            handle->UnloadBundle(true);
            CancelSceneLoad(scenePath);
        }
    }
    // Checked before a reference is taken, so that a failed load holds nothing.
    if (_loadedSceneBundleDict.Contains(path)) {
        throw Engine::InvalidOperationError("AssetBundleLoader: the scene \"{}\" is loaded already.", path);
    }
    return {std::move(bundleName), LastSegment(assetName)};
}

void AssetBundleLoader::LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) {
    const auto [bundleName, sceneName] = PrepareSceneLoad(path, loadMode);
    // The bundle is loaded before the table entry is made, so if this throws the path is not
    // marked as loaded and can be tried again.
    const std::shared_ptr<BundleRef> handle = LoadBundle(bundleName);
    handle->Retain();
    _loadedSceneBundleDict.Set(path, handle);
    Engine::SceneLoader::Load(sceneName, loadMode);
}

void AssetBundleLoader::LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode,
                                       SceneLoadCallback callback, Engine::Value param) {
    const auto [bundleName, sceneName] = PrepareSceneLoad(path, loadMode);
    const std::shared_ptr<BundleRef> handle = CreateBundleRef(bundleName);
    // A bundle that is loaded already needs no task: the scene load starts at its first step.
    std::shared_ptr<AssetBundleLoadTask> bundleTask;
    if (!_cachedBundleDict.Contains(bundleName)) bundleTask = CreateAssetBundleTask(bundleName);
    // The reference and the table entry are taken now, not at completion. A second load of the
    // path is therefore refused while this one runs, and an unload can already find the bundle.
    handle->Retain();
    _loadedSceneBundleDict.Set(path, handle);
    _sceneLoadTaskDict.Set(path, std::make_shared<SceneLoadTask>(sceneName, loadMode, std::move(param),
                                                                 std::move(bundleTask), std::move(callback)));
}

void AssetBundleLoader::CheckSceneLoadTask() {
    if (_sceneLoadTaskDict.Empty()) return;
    const std::vector<std::pair<std::string, std::shared_ptr<SceneLoadTask>>> tasks(_sceneLoadTaskDict.begin(),
                                                                                    _sceneLoadTaskDict.end());
    for (const auto& [path, task] : tasks) {
        const std::shared_ptr<SceneLoadTask>* current = _sceneLoadTaskDict.Find(path);
        // The pointer is compared as well as the path, since a callback may have cancelled this
        // task and queued a new one under the same path.
        if (!current || *current != task) continue; // Ended by a callback of this pass.
        task->UpdateLoadProgress();
        if (!task->IsDone()) continue;
        // Out of the table before its report, which may load the same path again. One completion per frame.
        _sceneLoadTaskDict.Remove(path);
        task->ExecuteCallBack();
        return;
    }
}

void AssetBundleLoader::UnloadSceneBundle(const std::string& path) {
    std::shared_ptr<BundleRef> handle;
    if (!_loadedSceneBundleDict.Remove(path, &handle)) {
        throw Engine::MissingKeyError(fmt::format("AssetBundleLoader: the scene \"{}\" is not loaded.", path));
    }
    _cachedBundleDict.Remove(handle->BundleName());
    handle->Release();
    handle->UnloadBundle(true);
    CancelSceneLoad(path);
}

void AssetBundleLoader::CancelSceneLoad(const std::string& path) {
    std::shared_ptr<SceneLoadTask> task;
    // No task is the normal case for a scene that has finished loading, so nothing is logged then.
    if (!_sceneLoadTaskDict.Remove(path, &task)) return;
    Engine::Log::Error("AssetBundleLoader: the load of the scene \"{}\" ends unfinished: it was unloaded.", path);
    task->Cancel();
}

void AssetBundleLoader::UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) {
    std::string bundleName;
    std::string assetName;
    if (!AssetBundleUtils::TryGetAssetBundleName(path, bundleName, assetName)) {
        throw Engine::Error("AssetFromBundleLoader:Not Found path in ab:" + path);
    }
    // Throws for a scene that is not loaded, before the engine is asked for anything.
    UnloadSceneBundle(path);
    const Engine::Ref<Engine::SceneOperation> operation = Engine::SceneLoader::UnloadAsync(LastSegment(assetName));
    if (operation) {
        Core::TarnCore::Instance()->StartRoutine(ReportUnload(operation, std::move(callback), std::move(param)));
        return;
    }
    // Without an operation there is nothing to wait for, so completion is reported at once, within
    // this call.
    if (callback) callback(true, 1.0F, param);
    Engine::Bundle::UnloadUnused();
}

} // namespace Tarn::Framework::Asset
