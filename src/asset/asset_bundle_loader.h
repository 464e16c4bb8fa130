#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/bundle_collector.h"
#include "asset/bundle_download_service.h"
#include "asset/bundle_load_tasks.h"
#include "asset/i_resource_loader.h"
#include "asset/scene_load_task.h"

#include "core/tarn_core.h"

#include <memory>
#include <string>

namespace Tarn::Framework::Asset {

/// Serves assets and scenes from the bundles that the asset map names. A request maps the asset path to its bundle,
/// makes the handles of that bundle and, recursively, of its dependencies and atlas bundles, loads them from the
/// installation package at their byte offset or from the outer package, then loads the asset and calls every waiting
/// callback with its handle. The loader holds one reference on a pending asset until its callbacks have run; what
/// nobody holds then is unloaded by the collector at the end of that frame's step. Repeated requests are answered from
/// the asset cache.
///
/// A bundle that neither package holds is asked of the download service, when there is one. Every wait that cannot end
/// at once (a synchronous load of an asset that waits for a download, or that cannot be found) ends with an error in
/// the log, and every waiting callback is called exactly once, also when callbacks load again from inside a pass.
///
/// It steps once per frame on `TarnCore`'s update list, from construction to destruction. Main thread only.
class AssetBundleLoader final : public IResourceLoader {
public:
    explicit AssetBundleLoader(AssetBundleLoaderSetting setting,
                               std::shared_ptr<IBundleDownloadService> downloadService = nullptr);
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;
    ~AssetBundleLoader() override;

    /// The cached handle, or the asset loaded at once; nothing, with an error in the log, when the asset map lacks the
    /// path or the asset cannot be had now. Not retained for the caller.
    std::shared_ptr<IAssetRef> LoadAsset(const std::string& path, const Engine::Type* type) override;

    /// Throws `Engine::Error` "AssetFromBundleLoader:Not Found path in ab:" + path for a path that the asset map lacks.
    /// A cached asset is handed to the callback inside this call.
    void LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                        Engine::Value param) override;
    void LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                         Engine::Value param) override;

    /// Scenes: their bundle is held while the scene is loaded and goes, with its objects, when the scene is replaced
    /// or unloaded; a load still pending then ends with its final report. Loading a path that is loaded, or
    /// unloading one that is not, throws and changes nothing.
    void LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) override;
    void LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                        Engine::Value param) override;
    void UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) override;

    void UnloadAsset() override;
    void UnloadAll(bool unloadAllLoadedObjects) override;
    void DownloadSubpackage(std::int32_t maxDownloadingTask, DownloadProgressCallback downloadingProgressCallback,
                            double limitSpeed, bool isBackgroundDownloading) override;
    bool IsSubpackageReady() override;
    void PauseDownloading() override;

    /// The frame step: the bundle, asset and scene passes, then, with `gc`, the collection.
    void InternalUpdate(bool gc);
    void CheckBundleLoadTask();
    void CheckAssetLoadTask();
    void CheckSceneLoadTask();

    /// Loads a bundle and its dependencies at once, finishing a pending load in place. Never downloads: a bundle that
    /// is in neither package, or that waits for a download, gives a handle without bundle.
    std::shared_ptr<BundleRef> LoadBundle(const std::string& abName);
    std::shared_ptr<BundleRef> CreateBundleRef(const std::string& abName);
    std::shared_ptr<AssetBundleLoadTask> CreateAssetBundleTask(const std::string& abName);

    const BundleTable& CachedBundles() const { return _cachedBundleDict; }
    const BundleTable& LoadingBundles() const { return _loadingBundleDict; }
    const AssetTable& CachedAssets() const { return _cachedAssetDict; }
    const AssetTable& LoadingAssets() const { return _loadingAssetDict; }
    const OrderedTable<std::shared_ptr<BundleAssetLoadTask>>& AssetTasks() const { return _assetLoadTaskDict; }
    const OrderedTable<std::shared_ptr<AssetBundleLoadTask>>& BundleTasks() const { return _bundleLoadTaskDict; }
    const BundleTable& LoadedSceneBundles() const { return _loadedSceneBundleDict; }

private:
    using Priority = BundleAssetLoadTask::LoadPriority;

    void Update() { InternalUpdate(true); }
    void LoadAssetAsyncInternal(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                Engine::Value param, Priority loadPriority);
    void StartAssetLoad(BundleAssetLoadTask& task, const std::shared_ptr<BundleRef>& bundleRef);
    void CompleteAssets(const std::vector<std::shared_ptr<IAssetRef>>& completed);
    std::shared_ptr<IAssetRef> WaitForPendingAsset(const std::string& path, const std::string& bundleName);
    /// The common first steps of the scene loads: the bundle and scene names, and the single mode's unloading.
    std::pair<std::string, std::string> PrepareSceneLoad(const std::string& path, Engine::SceneLoadMode loadMode);
    void UnloadSceneBundle(const std::string& path);
    /// Ends a pending load of a scene that is unloaded or replaced, with its final report.
    void CancelSceneLoad(const std::string& path);
    bool WarnWithoutDownloadService() const;

    BundleTable _cachedBundleDict;
    AssetTable _cachedAssetDict;
    BundleTable _loadingBundleDict;
    AssetTable _loadingAssetDict;
    OrderedTable<std::shared_ptr<BundleAssetLoadTask>> _assetLoadTaskDict;
    OrderedTable<std::shared_ptr<AssetBundleLoadTask>> _bundleLoadTaskDict;
    OrderedTable<std::shared_ptr<SceneLoadTask>> _sceneLoadTaskDict;
    BundleTable _loadedSceneBundleDict;
    std::unique_ptr<IBundleCollector> _bundleGcStrategy;
    AssetBundleLoaderSetting _setting;
    std::shared_ptr<IBundleDownloadService> _downloadService;
    Engine::Ref<Core::TarnCore> core_;
};

} // namespace Tarn::Framework::Asset
