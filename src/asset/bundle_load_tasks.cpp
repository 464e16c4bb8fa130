/*
 * Turns bundle and asset loads into tasks whose end is found by polling.
 * `AssetBundleLoadTask::Start` opens the file, or asks for a download whose callback opens it
 * later; `IsDone` then reports done once the bundle and its dependencies, direct and indirect,
 * have finished. Done does not mean loaded: a failure also ends a task, and `GetAssetBundle` may
 * then give nothing. `BundleAssetLoadTask` follows one asset request and passes the result to its
 * waiting callbacks.
 */
#include "asset/bundle_load_tasks.h"

#include "asset/asset_bundle_utils.h"

#include "core/filesystem/inner_package.h"
#include "engine/base/log.h"

namespace Tarn::Framework::Asset {
namespace {

Engine::Ref<Engine::BundleRequest> OpenBundleAsync(const std::string& path) {
    const Core::FileSystem::InnerPackage::FileLocation location = Core::FileSystem::InnerPackage::TryGetFileEntry(path);
    return Engine::Bundle::OpenAsync(location.filePath, location.offset);
}

} // namespace

void AssetLoadCallbackData::Execute(const std::shared_ptr<IAssetRef>& assetRef) const {
    // An exception from one callback ends here, so `ExecuteCallBack` still reaches the callbacks
    // after it.
    try {
        if (_callback) _callback(assetRef, _param);
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
    }
}

void BundleAssetLoadTask::ExecuteCallBack(const std::shared_ptr<IAssetRef>& assetRef) {
    // The list is emptied before the first call, so a callback that adds another to this task does
    // not disturb the loop, and none runs twice.
    const std::vector<AssetLoadCallbackData> callbacks = std::exchange(_callbackList, {});
    for (const AssetLoadCallbackData& callback : callbacks) callback.Execute(assetRef);
}

bool BundleAssetLoadTask::IsDone() const {
    if (!_assetBundleRequest) return false;
    // Taking the asset makes the engine finish the request at once, found or not.
    if (_loadPriority == LoadPriority::Immediately) _assetBundleRequest->Complete();
    return _assetBundleRequest->IsDone();
}

void BundleAssetLoadTask::SetRequest(Engine::Ref<Engine::AssetRequest> request) {
    _assetBundleRequest = std::move(request);
    if (_assetBundleRequest) _assetBundleRequest->SetPriority(static_cast<int>(_loadPriority));
}

void BundleAssetLoadTask::SetPriority(LoadPriority priority) {
    _loadPriority = priority;
    if (_assetBundleRequest) _assetBundleRequest->SetPriority(static_cast<int>(priority));
}

std::shared_ptr<AssetBundleLoadTask> AssetBundleLoadTask::Start(
    std::string bundleName, std::shared_ptr<IBundleDownloadService> downloadService) {
    std::string path;
    const bool present = AssetBundleUtils::TryGetAssetBundlePath(bundleName, path);
    if (present && path.empty()) throw Engine::Error("AssetBundleLoader:No Exits \"{}\"", bundleName);
    auto task = std::make_shared<AssetBundleLoadTask>(std::move(bundleName), std::move(downloadService));
    if (present) {
        task->StartOpen(path);
    } else if (task->_downloadService) {
        // Set before the request, because the service may call back at once when it cannot start;
        // `FinishDownload` ignores a call while the flag is off.
        task->_isDownloading = true;
        // The callback holds the task weakly, so a download that ends after the last owner let go
        // is ignored.
        const std::weak_ptr<AssetBundleLoadTask> weak = task;
        task->_downloadService->AddUrgentBundleDownloadTask(
            task->_bundleName, [weak](const std::string& name, std::int32_t error) {
                if (const std::shared_ptr<AssetBundleLoadTask> alive = weak.lock()) alive->FinishDownload(name, error);
            });
    } else {
        // Without sub-package download the bundle cannot come, and the loads that wait for it fail with logs.
        Engine::Log::Error(
            "AssetBundleLoader: the bundle \"{}\" is in neither package, and there is no sub-package "
            "download.",
            task->_bundleName);
        task->_isDone = true;
        task->_bundleIsDone = true;
    }
    return task;
}

void AssetBundleLoadTask::StartOpen(const std::string& path) {
    _createRequest = OpenBundleAsync(path);
}

void AssetBundleLoadTask::FinishDownload(const std::string& bundleName, std::int32_t error) {
    if (!_isDownloading) return;
    _isDownloading = false;
    if (error != 0) {
        const std::string md5 = _downloadService ? _downloadService->BundleMd5(bundleName) : std::string();
        Engine::Log::Error("{}({}) download failed. [HttpError] {}", bundleName, md5, error);
        // With no open request, the failed task counts as done, so tasks that depend on it do not
        // wait for ever.
        _bundleIsDone = true;
        return;
    }
    StartOpen(AssetBundleUtils::GetAssetBundlePath(bundleName));
}

bool AssetBundleLoadTask::IsDone() {
    if (_isDone) return true;
    try {
        // The first unfinished bundle ends the check; once the whole set has finished, `_isDone`
        // spares later calls the walk.
        if (!CheckSelfIsDone(_checkDoneByAssetBundle)) return false;
        std::map<std::string, std::shared_ptr<AssetBundleLoadTask>> taskDict;
        GetDepBundleTask(taskDict);
        for (const auto& [name, task] : taskDict) {
            if (!task->CheckSelfIsDone(_checkDoneByAssetBundle)) return false;
        }
        _isDone = true;
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Error("AssetBundleLoadTask IsDone {}", _bundleName);
        Engine::Log::Error("{}", error.what());
        // An error also counts as done, or each later poll could meet it again.
        _isDone = true;
        return true;
    }
}

bool AssetBundleLoadTask::CheckSelfIsDone(bool isCheckAssetBundle) {
    if (_isDone || _bundleIsDone) return true;
    if (_isDownloading) return false;
    if (!_createRequest) {
        _bundleIsDone = true;
        return true;
    }
    // Taking the bundle finishes the load at once; a load that failed is then done too, with no bundle.
    if (isCheckAssetBundle) _createRequest->GetBundle();
    if (!_createRequest->IsDone()) return false;
    _bundleIsDone = true;
    return true;
}

void AssetBundleLoadTask::GetDepBundleTask(std::map<std::string, std::shared_ptr<AssetBundleLoadTask>>& taskDict) {
    for (const std::shared_ptr<AssetBundleLoadTask>& dependency : _depLoadTask) {
        // The name is entered before the descent, so a shared dependency is walked once and a
        // cycle ends. If A needs B and C, and both need D, the table for A gets B, C and D once
        // each.
        if (!taskDict.emplace(dependency->_bundleName, dependency).second) continue;
        dependency->GetDepBundleTask(taskDict);
    }
}

Engine::Ref<Engine::Bundle> AssetBundleLoadTask::GetAssetBundle() const {
    return _createRequest ? _createRequest->GetBundle() : nullptr;
}

float AssetBundleLoadTask::LoadProgress() const {
    // The task's own bundle and each direct dependency have equal shares. With two dependencies at
    // 0.5 and 0 and the own bundle at 1, the result is (1 + 0.5 + 0) / 3 = 0.5.
    const float parts = static_cast<float>(_depLoadTask.size() + 1);
    float own = 0;
    if (_createRequest) {
        own = _createRequest->Progress();
    } else if (_isDone || _bundleIsDone) {
        own = 1;
    }
    float progress = own / parts;
    for (const std::shared_ptr<AssetBundleLoadTask>& dependency : _depLoadTask) {
        progress += dependency->LoadProgress() / parts;
    }
    return progress;
}

bool AssetBundleLoadTask::WaitsForDownload() const {
    if (_isDone) return false;
    if (_isDownloading) return true;
    std::map<std::string, std::shared_ptr<AssetBundleLoadTask>> taskDict;
    // The walk is not declared const, but it changes nothing except `taskDict`.
    const_cast<AssetBundleLoadTask*>(this)->GetDepBundleTask(taskDict);
    for (const auto& [name, task] : taskDict) {
        if (task->_isDownloading) return true;
    }
    return false;
}

} // namespace Tarn::Framework::Asset
