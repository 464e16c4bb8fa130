#pragma once

#include "asset/bundle_download_service.h"
#include "asset/bundle_ref.h"
#include "asset/i_resource_loader.h"

#include "engine/content/bundle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The work items of the bundle loader: one asynchronous asset load with its waiting callbacks, and one bundle load
// (or download) with the loads of the dependencies that were not loaded when it was made. Main thread only.

namespace Tarn::Framework::Asset {

/// One waiting callback and the value handed back to it.
struct AssetLoadCallbackData {
    AssetLoadCallbackData(AssetLoadCallback callback, Engine::Value param)
        : _callback(std::move(callback)), _param(std::move(param)) {}

    /// Calls back; an error that the callback throws is logged and goes no further.
    void Execute(const std::shared_ptr<IAssetRef>& assetRef) const;

    AssetLoadCallback _callback;
    Engine::Value _param;
};

class BundleAssetLoadTask {
public:
    enum class LoadStep { WaitingBundle = 0, LoadingAsset = 1, Finish = 2 };
    enum class LoadPriority { Normal = 0, High = 1, Immediately = 2 };

    BundleAssetLoadTask(std::string assetPath, std::string assetName, const Engine::Type* type, std::string bundleName)
        : _assetName(std::move(assetName)),
          _bundleName(std::move(bundleName)),
          _assetPath(std::move(assetPath)),
          _type(type) {
        _callbackList.reserve(1);
    }

    void AddCallback(AssetLoadCallback callback, Engine::Value param) {
        _callbackList.emplace_back(std::move(callback), std::move(param));
    }

    /// Calls every waiting callback in the order they came, each once, and empties the list.
    void ExecuteCallBack(const std::shared_ptr<IAssetRef>& assetRef);

    /// The engine request is done; with `Immediately`, it is made to finish now.
    bool IsDone() const;

    const std::shared_ptr<BundleRef>& GetBundleRef() const { return _bundleRef; }
    void SetBundleRef(std::shared_ptr<BundleRef> bundleRef) { _bundleRef = std::move(bundleRef); }
    const Engine::Ref<Engine::AssetRequest>& Request() const { return _assetBundleRequest; }
    /// Keeps the request and gives it the task's priority.
    void SetRequest(Engine::Ref<Engine::AssetRequest> request);
    LoadStep Step() const { return _step; }
    void SetStep(LoadStep step) { _step = step; }
    LoadPriority Priority() const { return _loadPriority; }
    /// Also the engine request's priority, when there is one.
    void SetPriority(LoadPriority priority);
    const std::string& AssetName() const { return _assetName; }
    const std::string& BundleName() const { return _bundleName; }
    const Engine::Type* AssetType() const { return _type; }
    const std::string& AssetPath() const { return _assetPath; }
    std::size_t CallbackCount() const { return _callbackList.size(); }

private:
    std::shared_ptr<BundleRef> _bundleRef;
    Engine::Ref<Engine::AssetRequest> _assetBundleRequest;
    std::string _assetName;
    std::string _bundleName;
    std::string _assetPath;
    const Engine::Type* _type;
    LoadStep _step = LoadStep::WaitingBundle;
    LoadPriority _loadPriority = LoadPriority::Normal;
    std::vector<AssetLoadCallbackData> _callbackList;
};

class AssetBundleLoadTask : public std::enable_shared_from_this<AssetBundleLoadTask> {
public:
    /// Starts the load: from the installation package at the bundle's byte offset, from the outer package, or through
    /// the download service. A bundle that neither package holds, without download service, is done at once without
    /// bundle. Throws `Engine::Error` "AssetBundleLoader:No Exits ..." when the bundle's path comes out empty.
    static std::shared_ptr<AssetBundleLoadTask> Start(std::string bundleName,
                                                      std::shared_ptr<IBundleDownloadService> downloadService);

    const std::string& BundleName() const { return _bundleName; }
    void AddDepBundleTask(std::shared_ptr<AssetBundleLoadTask> depTask) { _depLoadTask.push_back(std::move(depTask)); }

    /// From now on completion is tested by taking the bundle, which finishes the engine's load at once.
    void SetCheckDoneByAssetBundle() { _checkDoneByAssetBundle = true; }

    /// This bundle's own load and those of its whole dependency tree have ended. An error while testing is logged
    /// and ends the task.
    bool IsDone();
    bool CheckSelfIsDone(bool isCheckAssetBundle);

    /// Every task of the dependency tree, each bundle once, depth first.
    void GetDepBundleTask(std::map<std::string, std::shared_ptr<AssetBundleLoadTask>>& taskDict);

    /// The loaded bundle, or nothing without request or when the engine could not load it.
    Engine::Ref<Engine::Bundle> GetAssetBundle() const;
    float LoadProgress() const;

    /// Whether this task, or one in its tree, waits for a download that has not called back.
    bool WaitsForDownload() const;

    /// The download service's answer: the bundle is loaded from its outer path, or the task ends without bundle.
    void FinishDownload(const std::string& bundleName, std::int32_t error);

    AssetBundleLoadTask(std::string bundleName, std::shared_ptr<IBundleDownloadService> downloadService)
        : _bundleName(std::move(bundleName)), _downloadService(std::move(downloadService)) {}

private:
    void StartOpen(const std::string& path);

    std::string _bundleName;
    std::vector<std::shared_ptr<AssetBundleLoadTask>> _depLoadTask;
    Engine::Ref<Engine::BundleRequest> _createRequest;
    bool _isDone = false;
    bool _bundleIsDone = false;
    bool _checkDoneByAssetBundle = false;
    bool _isDownloading = false;
    std::shared_ptr<IBundleDownloadService> _downloadService;
};

} // namespace Tarn::Framework::Asset
