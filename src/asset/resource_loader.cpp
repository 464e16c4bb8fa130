/*
 * Loads assets by path from the engine's resources folder and keeps one handle for each path in a
 * cache. An asynchronous request for a path that is neither cached nor pending gets a task, which
 * starts at once or waits in a queue when the limit is reached. The frame step turns finished
 * tasks into cached handles, runs their callbacks, starts waiting tasks and then lets the
 * collector drop handles without references. Scene operations go round the cache and are polled by
 * a routine instead.
 */
#include "asset/resource_loader.h"

#include "engine/base/log.h"
#include "engine/content/resources.h"
#include "engine/content/scene_loader.h"
#include "engine/scene/routine.h"

namespace Tarn::Framework::Asset {
namespace {

constexpr std::string_view kNoDownloads = "Please use bundle loader to download subpackage.";

void LogNotFound(const std::string& path) {
    Engine::Log::Error("Asset not found! Please check asset path: {}", path);
}

/// Reports a scene operation until it is done.
Engine::Routine SceneProcessCoroutine(Engine::Ref<Engine::SceneOperation> operation, SceneLoadCallback callback,
                                      Engine::Value param) {
    // The routine outlives the call that started it, so it owns its arguments by value. A frame
    // gives one report: an operation that is done at the first look gets just the final one.
    for (;;) {
        if (operation->IsDone()) {
            if (callback) callback(true, operation->Progress(), param);
            co_return;
        }
        if (callback) callback(false, operation->Progress(), param);
        co_await Engine::NextFrame{};
    }
}

} // namespace

void ResourceAssetLoadTask::Start() {
    _request = Engine::Resources::LoadAsync(_assetPath, _type);
}

void ResourceAssetLoadTask::ExecuteCallBack(const std::shared_ptr<IAssetRef>& assetRef) {
    // The list is emptied before the first call, so a callback runs once and one added meanwhile
    // cannot disturb the walk.
    const std::vector<AssetLoadCallbackData> callbacks = std::exchange(_callbackList, {});
    for (const AssetLoadCallbackData& callback : callbacks) callback.Execute(assetRef);
}

void DefaultResourceCollector::Collect(ResourceAssetTable& cachedAssetDict) {
    // The counter reaches 30 on the 30th call, which runs the pass and starts again from 0; the 29
    // calls before it return here.
    if (++count < kCallsPerPass) return;
    count = 0;
    Pass(cachedAssetDict);
}

void DefaultResourceCollector::CollectAll(ResourceAssetTable& cachedAssetDict) {
    Pass(cachedAssetDict);
}

void DefaultResourceCollector::Pass(ResourceAssetTable& cachedAssetDict) {
    unloadAssetList.clear();
    // Removal waits until the walk is over, because it would erase the list node that the loop
    // stands on. The second list also keeps each handle, and with it the path passed to `Remove`,
    // alive.
    for (const auto& [path, handle] : cachedAssetDict) {
        if (handle->RefCount() <= 0) unloadAssetList.push_back(handle);
    }
    for (const std::shared_ptr<ResourceAssetRef>& handle : unloadAssetList) cachedAssetDict.Remove(handle->AssetPath());
    unloadAssetList.clear();
}

ResourceLoader::ResourceLoader(ResourceLoaderSetting setting)
    : _resourceCollector(std::make_unique<DefaultResourceCollector>()), _setting(std::move(setting)) {
    core_ = Core::TarnCore::Instance();
    core_->RegisterUpdate(Core::TarnCore::Callback(this, &ResourceLoader::Update));
}

ResourceLoader::~ResourceLoader() {
    if (core_) core_->UnRegisterUpdate(Core::TarnCore::Callback(this, &ResourceLoader::Update));
}

std::shared_ptr<ResourceAssetRef> ResourceLoader::CachedOrNew(const std::string& path,
                                                              Engine::Ref<Engine::Object> asset) {
    // A direct load may have cached the path while an asynchronous one was running. The first
    // handle then wins, so that users of the path share one count.
    if (const std::shared_ptr<ResourceAssetRef>* cached = _cachedAssetDict.Find(path)) return *cached;
    auto handle = std::make_shared<ResourceAssetRef>(path, path, std::move(asset));
    _cachedAssetDict.Set(path, handle);
    return handle;
}

std::shared_ptr<IAssetRef> ResourceLoader::LoadAsset(const std::string& path, const Engine::Type* type) {
    if (const std::shared_ptr<ResourceAssetRef>* cached = _cachedAssetDict.Find(path)) return *cached;
    Engine::Ref<Engine::Object> asset = Engine::Resources::Load(path, type);
    if (!asset) {
        LogNotFound(path);
        return nullptr;
    }
    return CachedOrNew(path, std::move(asset));
}

void ResourceLoader::LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                    Engine::Value param) {
    if (const std::shared_ptr<ResourceAssetRef>* cached = _cachedAssetDict.Find(path)) {
        const std::shared_ptr<IAssetRef> handle = *cached;
        if (callback) callback(handle, std::move(param));
        return;
    }
    if (const std::shared_ptr<ResourceAssetLoadTask>* pending = _assetLoadTaskDict.Find(path)) {
        (*pending)->AddCallback(std::move(callback), std::move(param));
        return;
    }
    auto task = std::make_shared<ResourceAssetLoadTask>(path, type);
    task->AddCallback(std::move(callback), std::move(param));
    _assetLoadTaskDict.Set(path, task);
    // The task is already in the table, so later requests for the path join it even while it
    // waits. With a limit of 2 and two loads running, a third is queued; a limit of 0 or less
    // queues nothing.
    if (_setting.MaxLoadingNum > 0 && _parallelLoadCount >= _setting.MaxLoadingNum) {
        _assetToLoadTaskQueue.push_back(std::move(task));
        return;
    }
    ++_parallelLoadCount;
    task->Start();
}

void ResourceLoader::LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                     Engine::Value param) {
    LoadAssetAsync(path, type, std::move(callback), std::move(param));
}

void ResourceLoader::Update() {
    CheckAssetLoadTask();
    _resourceCollector->Collect(_cachedAssetDict);
}

void ResourceLoader::CheckAssetLoadTask() {
    if (_assetLoadTaskDict.Empty()) return;
    std::vector<std::shared_ptr<ResourceAssetLoadTask>> finished;
    for (const std::shared_ptr<ResourceAssetLoadTask>& task : _assetLoadTaskDict.Values()) {
        if (!task->IsDone()) continue;
        if (!task->AssetObject()) LogNotFound(task->AssetPath());
        finished.push_back(task);
    }
    for (const std::shared_ptr<ResourceAssetLoadTask>& task : finished) {
        // The task leaves the table first: a callback that asks for the same path again then finds
        // the cached handle or, after a failure, gets a new task instead of joining this finished
        // one.
        _assetLoadTaskDict.Remove(task->AssetPath());
        Engine::Ref<Engine::Object> asset = task->AssetObject();
        const std::shared_ptr<IAssetRef> handle = asset ? CachedOrNew(task->AssetPath(), std::move(asset)) : nullptr;
        task->ExecuteCallBack(handle);
    }
    // Only started tasks can be done, so each one here was counted. With a limit of 2, two running
    // and one finished, the count falls to 1 and one waiting task starts. Loads that the callbacks
    // above have queued are in line too.
    _parallelLoadCount -= static_cast<int>(finished.size());
    if (finished.empty()) return;
    while (_parallelLoadCount < _setting.MaxLoadingNum && !_assetToLoadTaskQueue.empty()) {
        const std::shared_ptr<ResourceAssetLoadTask> task = std::move(_assetToLoadTaskQueue.front());
        _assetToLoadTaskQueue.pop_front();
        task->Start();
        ++_parallelLoadCount;
    }
}

std::string ResourceLoader::TryAddPathPrefix(const std::string& path) const {
    return _setting.AddScenePathPrefix ? _setting.ScenePathPrefix + path : path;
}

void ResourceLoader::LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) {
    Engine::SceneLoader::Load(TryAddPathPrefix(path), loadMode);
}

void ResourceLoader::LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                                    Engine::Value param) {
    const Engine::Ref<Engine::SceneOperation> operation =
        Engine::SceneLoader::LoadAsync(TryAddPathPrefix(path), loadMode);
    if (!operation) {
        Engine::Log::Error("ResourceLoader: the scene \"{}\" could not be loaded.", TryAddPathPrefix(path));
        if (callback) callback(true, 0.0F, param);
        return;
    }
    Core::TarnCore::Instance()->StartRoutine(SceneProcessCoroutine(operation, std::move(callback), std::move(param)));
}

void ResourceLoader::UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) {
    const Engine::Ref<Engine::SceneOperation> operation = Engine::SceneLoader::UnloadAsync(TryAddPathPrefix(path));
    // Without an operation the unload is reported as finished with progress 1, where a load that
    // cannot start reports 0.
    if (!operation) {
        if (callback) callback(true, 1.0F, param);
        return;
    }
    Core::TarnCore::Instance()->StartRoutine(SceneProcessCoroutine(operation, std::move(callback), std::move(param)));
}

void ResourceLoader::UnloadAsset() {
    // Cached handles hold their objects, so the unreferenced ones must go before the engine looks
    // for unused objects.
    _resourceCollector->CollectAll(_cachedAssetDict);
    Engine::Resources::UnloadUnused();
}

void ResourceLoader::UnloadAll(bool) {}

void ResourceLoader::DownloadSubpackage(std::int32_t, DownloadProgressCallback, double, bool) {
    Engine::Log::Error("{}", kNoDownloads);
}

bool ResourceLoader::IsSubpackageReady() {
    Engine::Log::Error("{}", kNoDownloads);
    return true;
}

void ResourceLoader::PauseDownloading() {
    Engine::Log::Error("{}", kNoDownloads);
}

} // namespace Tarn::Framework::Asset
