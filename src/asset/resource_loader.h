#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/bundle_load_tasks.h"
#include "asset/i_resource_loader.h"
#include "asset/ordered_table.h"

#include "core/tarn_core.h"
#include "engine/content/bundle.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Tarn::Framework::Asset {

/// An asset of the built-in resources folder. Its count is not checked and unloads nothing: a handle at zero or below
/// is forgotten by the collector's next pass, while the engine keeps the object for as long as it is used.
class ResourceAssetRef final : public IAssetRef {
public:
    ResourceAssetRef(std::string name, std::string assetPath, Engine::Ref<Engine::Object> assetObject)
        : _assetObject(std::move(assetObject)), _name(std::move(name)), _assetPath(std::move(assetPath)) {}

    void Retain() override { ++_refCount; }
    void Release() override { --_refCount; }
    std::int32_t RefCount() const override { return _refCount; }
    Engine::Ref<Engine::Object> AssetObject() const override { return _assetObject; }
    const std::string& AssetName() const override { return _name; }
    const std::string& AssetPath() const override { return _assetPath; }

private:
    Engine::Ref<Engine::Object> _assetObject;
    std::string _name;
    std::string _assetPath;
    std::int32_t _refCount = 0;
};

using ResourceAssetTable = OrderedTable<std::shared_ptr<ResourceAssetRef>>;

/// One asynchronous load of the resources folder and the callbacks that wait for it.
class ResourceAssetLoadTask {
public:
    ResourceAssetLoadTask(std::string assetPath, const Engine::Type* type)
        : _assetPath(std::move(assetPath)), _type(type) {}

    void Start();
    bool IsDone() const { return _request && _request->IsDone(); }
    Engine::Ref<Engine::Object> AssetObject() const { return _request ? _request->Asset() : nullptr; }
    const std::string& AssetPath() const { return _assetPath; }
    void AddCallback(AssetLoadCallback callback, Engine::Value param) {
        _callbackList.emplace_back(std::move(callback), std::move(param));
    }
    /// Each callback in the order added; one that throws is logged and the next still runs.
    void ExecuteCallBack(const std::shared_ptr<IAssetRef>& assetRef);

private:
    std::string _assetPath;
    const Engine::Type* _type;
    std::vector<AssetLoadCallbackData> _callbackList;
    Engine::Ref<Engine::AssetRequest> _request;
};

/// Forgets cached handles that nobody holds.
class IResourceCollector {
public:
    virtual ~IResourceCollector() = default;
    virtual void Collect(ResourceAssetTable& cachedAssetDict) = 0;
    virtual void CollectAll(ResourceAssetTable& cachedAssetDict) = 0;
};

/// A pass every 30th call of `Collect`, or at once with `CollectAll`: handles at zero or below leave the cache.
class DefaultResourceCollector final : public IResourceCollector {
public:
    static constexpr int kCallsPerPass = 30;

    void Collect(ResourceAssetTable& cachedAssetDict) override;
    void CollectAll(ResourceAssetTable& cachedAssetDict) override;

private:
    void Pass(ResourceAssetTable& cachedAssetDict);

    int count = 0;
    std::vector<std::shared_ptr<ResourceAssetRef>> unloadAssetList;
};

/// Serves every asset from the built-in resources folder, by path, when the settings choose no bundles. One handle per
/// path; at most `MaxLoadingNum` asynchronous loads run at once and the others wait in order. It takes no reference of
/// its own: a caller that keeps an asset retains it. Scenes load by name, with an optional path prefix. There is no
/// sub-package download. It steps once per frame on `TarnCore`'s update list. Main thread only.
class ResourceLoader final : public IResourceLoader {
public:
    explicit ResourceLoader(ResourceLoaderSetting setting);
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;
    ~ResourceLoader() override;

    /// The cached handle, or the asset loaded at once; nothing, with an error in the log, when the folder lacks it.
    std::shared_ptr<IAssetRef> LoadAsset(const std::string& path, const Engine::Type* type) override;
    void LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                        Engine::Value param) override;
    /// The same as `LoadAssetAsync`: this loader has no priorities.
    void LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                         Engine::Value param) override;
    void LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) override;
    /// A scene that the engine cannot start to load is reported at once as done, with progress 0 and an error log.
    void LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                        Engine::Value param) override;
    void UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) override;
    void UnloadAsset() override;
    void UnloadAll(bool unloadAllLoadedObjects) override;
    void DownloadSubpackage(std::int32_t maxDownloadingTask, DownloadProgressCallback downloadingProgressCallback,
                            double limitSpeed, bool isBackgroundDownloading) override;
    bool IsSubpackageReady() override;
    void PauseDownloading() override;

    std::string TryAddPathPrefix(const std::string& path) const;
    void Update();
    void CheckAssetLoadTask();

    const ResourceAssetTable& CachedAssets() const { return _cachedAssetDict; }
    int ParallelLoadCount() const { return _parallelLoadCount; }
    std::size_t WaitingLoadCount() const { return _assetToLoadTaskQueue.size(); }

private:
    std::shared_ptr<ResourceAssetRef> CachedOrNew(const std::string& path, Engine::Ref<Engine::Object> asset);

    ResourceAssetTable _cachedAssetDict;
    OrderedTable<std::shared_ptr<ResourceAssetLoadTask>> _assetLoadTaskDict;
    std::deque<std::shared_ptr<ResourceAssetLoadTask>> _assetToLoadTaskQueue;
    int _parallelLoadCount = 0;
    std::unique_ptr<IResourceCollector> _resourceCollector;
    ResourceLoaderSetting _setting;
    Engine::Ref<Core::TarnCore> core_;
};

} // namespace Tarn::Framework::Asset
