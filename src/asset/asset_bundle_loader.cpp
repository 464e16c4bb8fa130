/*
 * Turns asset requests into bundle loads and hands out shared handles, moving each request through
 * tables keyed by asset path or bundle name. Asynchronous requests put a handle in a loading table
 * and a task in a task table. The frame step moves finished bundles to the bundle cache first,
 * then starts or finishes the assets that wait for them, and runs the callbacks last. Synchronous
 * loads use the same tables and may run the passes themselves, so a pass can be nested in another
 * and must leave the tables consistent before it calls out.
 */
#include "asset/asset_bundle_loader.h"

#include "asset/asset_bundle_utils.h"

#include "core/filesystem/inner_package.h"
#include "engine/base/log.h"

namespace Tarn::Framework::Asset {
namespace {

constexpr std::size_t kCachedBundles = 512;
constexpr std::size_t kCachedAssets = 1024;
// Given to two tables, the handles and the tasks, since a bundle on its way has an entry under its
// name in both. The count for loading assets is shared in the same way.
constexpr std::size_t kLoadingBundles = 128;
constexpr std::size_t kLoadingAssets = 256;
constexpr std::size_t kScenes = 2;

[[noreturn]] void ThrowNotInMap(const std::string& path) {
    throw Engine::Error("AssetFromBundleLoader:Not Found path in ab:" + path);
}

} // namespace

// The collector reads its part of `setting` before `_setting` takes the rest by move. Members are
// initialised in the order the class declares them, so `_bundleGcStrategy` must stay declared
// ahead of `_setting`.
AssetBundleLoader::AssetBundleLoader(AssetBundleLoaderSetting setting,
                                     std::shared_ptr<IBundleDownloadService> downloadService)
    : _cachedBundleDict(kCachedBundles),
      _cachedAssetDict(kCachedAssets),
      _loadingBundleDict(kLoadingBundles),
      _loadingAssetDict(kLoadingAssets),
      _assetLoadTaskDict(kLoadingAssets),
      _bundleLoadTaskDict(kLoadingBundles),
      _sceneLoadTaskDict(kScenes),
      _loadedSceneBundleDict(kScenes),
      _bundleGcStrategy(std::make_unique<DefaultBundleCollector>(setting.defaultBundleCollectorSetting)),
      _setting(std::move(setting)),
      _downloadService(std::move(downloadService)) {
    // The reference is kept so that the destructor unregisters from the same core object that it
    // registered with.
    core_ = Core::TarnCore::Instance();
    core_->RegisterUpdate(Core::TarnCore::Callback(this, &AssetBundleLoader::Update));
}

AssetBundleLoader::~AssetBundleLoader() {
    // The callback is built from the same object and method as at registration, which is what
    // identifies the entry to remove. Left in the list, it would call into a destroyed loader.
    if (core_) core_->UnRegisterUpdate(Core::TarnCore::Callback(this, &AssetBundleLoader::Update));
}

// --- Asynchronous loads ---------------------------------------------------------------------------------------------

void AssetBundleLoader::LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                       Engine::Value param) {
    LoadAssetAsyncInternal(path, type, std::move(callback), std::move(param), Priority::Normal);
}

void AssetBundleLoader::LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                        Engine::Value param) {
    LoadAssetAsyncInternal(path, type, std::move(callback), std::move(param), Priority::High);
}

// Answers from the cache, or makes sure that a handle, an asset task and a bundle task exist for
// the path and leaves the rest to the frame passes. Requests for one pending path share a single
// task: three requests give one load and three callbacks. The type given by the first of them is
// the one the task loads with.
void AssetBundleLoader::LoadAssetAsyncInternal(const std::string& path, const Engine::Type* type,
                                               AssetLoadCallback callback, Engine::Value param, Priority loadPriority) {
    if (const std::shared_ptr<BundleAssetRef>* cached = _cachedAssetDict.Find(path)) {
        // Called here, not through the task, so that an error of the callback reaches the caller.
        const std::shared_ptr<IAssetRef> handle = *cached;
        // The local copy keeps the handle alive even if the callback loads again or clears the
        // cache, which could invalidate the pointer into the table.
        if (callback) callback(handle, std::move(param));
        return;
    }
    std::string bundleName;
    std::string assetName;
    // Checked before any table is touched, so an unknown path leaves no half-made entry behind.
    if (!AssetBundleUtils::TryGetAssetBundleName(path, bundleName, assetName)) ThrowNotInMap(path);

    if (!_loadingAssetDict.Contains(path)) {
        // The bundle's handle comes first: if making it throws, the asset has not entered the
        // loading table.
        const std::shared_ptr<BundleRef> bundleRef = CreateBundleRef(bundleName);
        auto loading = std::make_shared<BundleAssetRef>(path, bundleName, assetName, nullptr, bundleRef);
        loading->Retain(); // The loader's own reference, until the callbacks have run.
        _loadingAssetDict.Set(path, std::move(loading));
    }

    std::shared_ptr<BundleAssetLoadTask> task;
    if (const std::shared_ptr<BundleAssetLoadTask>* pending = _assetLoadTaskDict.Find(path)) {
        task = *pending;
        task->SetPriority(loadPriority);
        task->AddCallback(std::move(callback), std::move(param));
    } else {
        task = std::make_shared<BundleAssetLoadTask>(path, assetName, type, bundleName);
        task->AddCallback(std::move(callback), std::move(param));
        task->SetStep(BundleAssetLoadTask::LoadStep::WaitingBundle);
        task->SetPriority(loadPriority);
        _assetLoadTaskDict.Set(path, task);
    }

    // With the bundle not cached yet, the task stays at `WaitingBundle` and the asset pass picks
    // it up once the bundle arrives. The bundle task may exist already, started for another asset
    // or as a dependency.
    const std::shared_ptr<BundleRef>* loaded = _cachedBundleDict.Find(bundleName);
    if (!loaded) {
        if (!_bundleLoadTaskDict.Contains(bundleName)) CreateAssetBundleTask(bundleName);
        return;
    }
    // A joined task may be past this step already, and its load must not be started a second time.
    if (task->Step() == BundleAssetLoadTask::LoadStep::WaitingBundle) StartAssetLoad(*task, *loaded);
}

// Moves the task on only when the bundle gives a request. Without one the step stays
// `WaitingBundle`, and the asset pass takes that unchanged step as the sign of failure.
void AssetBundleLoader::StartAssetLoad(BundleAssetLoadTask& task, const std::shared_ptr<BundleRef>& bundleRef) {
    Engine::Ref<Engine::AssetRequest> request = bundleRef->LoadAssetAsync(task.AssetName(), task.AssetType());
    task.SetBundleRef(bundleRef);
    if (!request) return; // The asset pass ends it.
    task.SetStep(BundleAssetLoadTask::LoadStep::LoadingAsset);
    task.SetRequest(std::move(request));
}

// --- Handles and tasks ----------------------------------------------------------------------------------------------

std::shared_ptr<BundleRef> AssetBundleLoader::CreateBundleRef(const std::string& abName) {
    std::string path;
    AssetBundleUtils::TryGetAssetBundlePath(abName, path);
    if (path.empty()) throw Engine::Error("AssetBundleLoader:No Exits \"{}\"", abName);
    if (const std::shared_ptr<BundleRef>* loaded = _cachedBundleDict.Find(abName)) return *loaded;
    if (const std::shared_ptr<BundleRef>* loading = _loadingBundleDict.Find(abName)) return *loading;

    const std::vector<std::string>& dependencies = AssetBundleUtils::GetDirectDependencies(abName);
    std::shared_ptr<BundleRef> handle = BundleRef::Make(abName, *_bundleGcStrategy, dependencies.size());
    // Entered before the recursion, so that a cycle of dependencies ends.
    _loadingBundleDict.Set(abName, handle);
    for (const std::string& dependency : dependencies) handle->AddDepBundle(CreateBundleRef(dependency));
    return handle;
}

// Gives the pending task of a bundle or starts one, together with tasks for the dependencies that
// are not cached. The task enters the table before the recursion: if A needs B and B needs A, the
// inner call for A finds it there and returns.
std::shared_ptr<AssetBundleLoadTask> AssetBundleLoader::CreateAssetBundleTask(const std::string& abName) {
    if (const std::shared_ptr<AssetBundleLoadTask>* task = _bundleLoadTaskDict.Find(abName)) return *task;
    std::shared_ptr<AssetBundleLoadTask> task = AssetBundleLoadTask::Start(abName, _downloadService);
    _bundleLoadTaskDict.Set(abName, task);
    for (const std::string& dependency : AssetBundleUtils::GetDirectDependencies(abName)) {
        if (!_cachedBundleDict.Contains(dependency)) task->AddDepBundleTask(CreateAssetBundleTask(dependency));
    }
    return task;
}

// --- The frame step -------------------------------------------------------------------------------------------------

void AssetBundleLoader::InternalUpdate(bool gc) {
    // Bundles go first, so that an asset whose bundle has just arrived can start in the same
    // frame. The collection goes last, after the callbacks have had their chance to retain what
    // they were given.
    CheckBundleLoadTask();
    CheckAssetLoadTask();
    CheckSceneLoadTask();
    if (gc) _bundleGcStrategy->Collect(_cachedBundleDict, _cachedAssetDict);
}

void AssetBundleLoader::CheckBundleLoadTask() {
    if (_bundleLoadTaskDict.Empty()) return;
    // A list of this pass's own: a pass may run inside another, from a callback's synchronous load.
    std::vector<std::shared_ptr<AssetBundleLoadTask>> completed;
    // Finished tasks are gathered before any is completed, because completing one removes it from
    // the table walked here.
    for (const std::shared_ptr<AssetBundleLoadTask>& task : _bundleLoadTaskDict.Values()) {
        if (task->IsDone()) completed.push_back(task);
    }
    for (const std::shared_ptr<AssetBundleLoadTask>& task : completed) {
        const std::string& name = task->BundleName();
        const std::shared_ptr<AssetBundleLoadTask>* current = _bundleLoadTaskDict.Find(name);
        if (!current || *current != task) continue; // Completed by a nested pass.
        _bundleLoadTaskDict.Remove(name);
        std::shared_ptr<BundleRef> handle;
        // Without a handle in the loading table there is nothing to fill or to cache.
        if (!_loadingBundleDict.Remove(name, &handle)) continue;
        handle->SetAssetBundle(task->GetAssetBundle());
        // One given up while it loaded (its scene was unloaded meanwhile) is checked again, so that it does not stay.
        if (handle->RefCount() == 0) _bundleGcStrategy->OnRefCountToZero(handle);
        _cachedBundleDict.Set(name, std::move(handle));
    }
}

// Moves each pending asset from `WaitingBundle` through `LoadingAsset` to `Finish`. A task at
// `Finish` matches neither branch, so a nested pass skips it and leaves its callbacks to the pass
// that finished it.
void AssetBundleLoader::CheckAssetLoadTask() {
    if (_assetLoadTaskDict.Empty()) return;
    using Step = BundleAssetLoadTask::LoadStep;
    std::vector<std::shared_ptr<IAssetRef>> completed;
    for (const std::shared_ptr<BundleAssetLoadTask>& task : _assetLoadTaskDict.Values()) {
        const std::string& path = task->AssetPath();
        const std::shared_ptr<BundleAssetRef>* loading = _loadingAssetDict.Find(path);
        if (!loading) continue;
        if (task->Step() == Step::WaitingBundle) {
            const std::shared_ptr<BundleRef>* bundle = _cachedBundleDict.Find(task->BundleName());
            if (!bundle) continue;
            // A synchronous caller is waiting, so the asset is loaded in this call instead of
            // through a request. The handle comes from the bundle, and the one in the loading
            // table is merely released later.
            if (task->Priority() == Priority::Immediately) {
                task->SetStep(Step::Finish);
                std::shared_ptr<BundleAssetRef> handle =
                    (*bundle)->LoadAssetRef(path, task->AssetName(), task->AssetType());
                // A failed load is not cached, so a later request tries again. The callbacks get a
                // handle with neither asset nor bundle.
                if (handle && handle->AssetObject()) {
                    _cachedAssetDict.Set(path, handle);
                    completed.push_back(std::move(handle));
                } else {
                    completed.push_back(std::make_shared<BundleAssetRef>(path, task->BundleName(), task->AssetName(),
                                                                         nullptr, nullptr));
                }
                continue;
            }
            StartAssetLoad(*task, *bundle);
            // The step has not moved, so the bundle gave no request. The pending handle, still
            // without an asset, goes to the callbacks as the result.
            if (task->Step() == Step::WaitingBundle) {
                task->SetStep(Step::Finish);
                completed.push_back(*loading);
            }
        } else if (task->Step() == Step::LoadingAsset && task->IsDone()) {
            const std::shared_ptr<BundleAssetRef> handle = *loading;
            handle->SetAssetObject(task->Request()->Asset());
            task->SetStep(Step::Finish);
            if (task->GetBundleRef()) task->GetBundleRef()->AddBundleAssetRef(handle);
            _cachedAssetDict.Set(path, handle);
            completed.push_back(handle);
        }
    }
    // Callbacks run only after the walk, as they may request assets and so change the table being
    // walked.
    CompleteAssets(completed);
}

void AssetBundleLoader::CompleteAssets(const std::vector<std::shared_ptr<IAssetRef>>& completed) {
    for (const std::shared_ptr<IAssetRef>& handle : completed) {
        const std::string path = handle->AssetPath();
        std::shared_ptr<BundleAssetRef> own;
        std::shared_ptr<BundleAssetLoadTask> task;
        _loadingAssetDict.Remove(path, &own);
        _assetLoadTaskDict.Remove(path, &task);
        // Both are out of the tables before any callback runs: a request made from a callback starts anew, and a
        // nested pass cannot complete this one twice.
        if (task) task->ExecuteCallBack(handle);
        // The loader's reference goes after the callbacks. Had it gone before, the count could
        // reach zero while a callback was still about to retain the handle.
        if (own) own->Release();
    }
}

// --- Synchronous loads ----------------------------------------------------------------------------------------------

std::shared_ptr<IAssetRef> AssetBundleLoader::LoadAsset(const std::string& path, const Engine::Type* type) {
    if (const std::shared_ptr<BundleAssetRef>* cached = _cachedAssetDict.Find(path)) return *cached;
    std::string bundleName;
    std::string assetName;
    if (!AssetBundleUtils::TryGetAssetBundleName(path, bundleName, assetName)) {
        Engine::Log::Error("AssetFromBundleLoader:Not Found asset: {}", path);
        return nullptr;
    }
    if (const std::shared_ptr<BundleAssetLoadTask>* task = _assetLoadTaskDict.Find(path)) {
        (*task)->SetPriority(Priority::Immediately);
        if (const std::shared_ptr<AssetBundleLoadTask>* bundleTask = _bundleLoadTaskDict.Find(bundleName)) {
            (*bundleTask)->SetCheckDoneByAssetBundle();
        }
        return WaitForPendingAsset(path, bundleName);
    }
    // `LoadBundle` throws for an unknown bundle or one that waits for a download. Here both become
    // log lines and an empty result.
    try {
        const std::shared_ptr<BundleRef> bundle = LoadBundle(bundleName);
        std::shared_ptr<BundleAssetRef> handle = bundle->LoadAssetRef(path, assetName, type);
        if (handle) _cachedAssetDict.Set(path, handle);
        return handle;
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        Engine::Log::Error("Load asset \"{}\" failed.", assetName);
        return nullptr;
    }
}

// Runs the bundle and asset passes until the pending load settles. If the bundle can finish at
// once, round 0 caches it in the first pass, loads the asset in the second and returns it from the
// cache.
std::shared_ptr<IAssetRef> AssetBundleLoader::WaitForPendingAsset(const std::string& path,
                                                                  const std::string& bundleName) {
    // With the priority raised, each round either ends the asset's load or shows that it cannot end now; the bound
    // only guards against a state that no round changes.
    constexpr int kMostRounds = 8;
    for (int round = 0; round < kMostRounds; ++round) {
        CheckBundleLoadTask();
        CheckAssetLoadTask();
        if (const std::shared_ptr<BundleAssetRef>* cached = _cachedAssetDict.Find(path)) return *cached;
        const std::shared_ptr<BundleAssetLoadTask>* task = _assetLoadTaskDict.Find(path);
        if (!task) {
            // Its callbacks have run with a handle without asset.
            Engine::Log::Error("Load asset \"{}\" failed: the bundle \"{}\" does not hold it.", path, bundleName);
            return nullptr;
        }
        // The cache was checked above, so this load finished without a cached asset, and the outer
        // pass has yet to run its callbacks.
        if ((*task)->Step() == BundleAssetLoadTask::LoadStep::Finish) {
            Engine::Log::Error("Load asset \"{}\" failed: its load is ending in a pass that is still running.", path);
            return nullptr;
        }
        // Both passes have run and the bundle is still not cached, so another round would change
        // nothing.
        if (!_cachedBundleDict.Contains(bundleName)) {
            // The callbacks stay with the task, which goes on when the download calls back.
            Engine::Log::Error("Load asset \"{}\" failed: the bundle \"{}\" waits for a download.", path, bundleName);
            return nullptr;
        }
    }
    // Reached after eight rounds, 0 to 7. The task stays in its table, so later frames go on with
    // it and its callbacks are not lost.
    Engine::Log::Error("Load asset \"{}\" failed: its load does not end.", path);
    return nullptr;
}

// Finishes a pending task first, then looks in the cache, and only then opens the bundle itself.
// By that order a bundle that is already on its way is not opened a second time.
std::shared_ptr<BundleRef> AssetBundleLoader::LoadBundle(const std::string& abName) {
    const std::string path = AssetBundleUtils::GetAssetBundlePath(abName);
    if (path.empty()) throw Engine::Error("AssetBundleLoader:No Exits \"{}\"", abName);
    // The task is looked up again each round, because the pass below removes it from the table
    // when it completes.
    while (const std::shared_ptr<AssetBundleLoadTask>* task = _bundleLoadTaskDict.Find(abName)) {
        (*task)->SetCheckDoneByAssetBundle();
        if ((*task)->WaitsForDownload()) {
            throw Engine::Error("AssetBundleLoader: the bundle \"{}\" waits for a download and cannot be loaded now.",
                                abName);
        }
        CheckBundleLoadTask();
    }
    if (const std::shared_ptr<BundleRef>* loaded = _cachedBundleDict.Find(abName)) return *loaded;

    const std::vector<std::string> dependencies = AssetBundleUtils::GetDirectDependencies(abName);
    const Core::FileSystem::InnerPackage::FileLocation location = Core::FileSystem::InnerPackage::TryGetFileEntry(path);
    std::string present;
    Engine::Ref<Engine::Bundle> bundle;
    // A bundle found in neither package still gets a handle, with no bundle in it, so the loads
    // that depend on it can go on.
    if (AssetBundleUtils::TryGetAssetBundlePath(abName, present)) {
        bundle = Engine::Bundle::Open(location.filePath, location.offset);
    } else {
        Engine::Log::Error("AssetBundleLoader: the bundle \"{}\" is in neither package.", abName);
    }
    std::shared_ptr<BundleRef> handle;
    if (_loadingBundleDict.Remove(abName, &handle)) {
        // A handle made for a request whose task could not be made holds its dependencies already: they are loaded
        // in place too, not held a second time.
        handle->SetAssetBundle(std::move(bundle));
        // Cached before the dependencies are loaded, so that a dependency leading back here finds
        // this handle instead of recursing for ever.
        _cachedBundleDict.Set(abName, handle);
        for (const std::string& dependency : dependencies) {
            if (!_cachedBundleDict.Contains(dependency)) LoadBundle(dependency);
        }
        return handle;
    }
    handle = BundleRef::Make(abName, std::move(bundle), *_bundleGcStrategy, dependencies.size());
    // In the cache before the loop for the same reason: if A needs B and B needs A, loading B
    // finds A here and adds it as a dependency.
    _cachedBundleDict.Set(abName, handle);
    for (const std::string& dependency : dependencies) {
        // Looked up afresh for each dependency, since the recursive load of an earlier one may
        // have cached this one too.
        const std::shared_ptr<BundleRef>* loaded = _cachedBundleDict.Find(dependency);
        handle->AddDepBundle(loaded ? *loaded : LoadBundle(dependency));
    }
    return handle;
}

// --- Unloading and downloads ----------------------------------------------------------------------------------------

void AssetBundleLoader::UnloadAsset() {
    // The collector works through the handles before the engine looks for unused bundles, so what
    // it lets go can count as unused.
    _bundleGcStrategy->CollectAll(_cachedBundleDict, _cachedAssetDict);
    Engine::Bundle::UnloadUnused();
}

// Empties the two caches without regard to reference counts. A handle that someone still holds
// outlives the clearing, but its bundle has been told to unload. Pending loads keep their table
// entries and can fill the caches again.
void AssetBundleLoader::UnloadAll(bool unloadAllLoadedObjects) {
    for (const std::shared_ptr<BundleRef>& handle : _cachedBundleDict.Values()) {
        handle->UnloadBundle(unloadAllLoadedObjects);
    }
    _cachedBundleDict.Clear();
    _cachedAssetDict.Clear();
}

// True means that there is no service and the caller must stop, because `_downloadService` is
// null.
bool AssetBundleLoader::WarnWithoutDownloadService() const {
    if (_downloadService) return false;
    Engine::Log::Warning("The setting \"useSubpackage\" is false, please check it.");
    return true;
}

void AssetBundleLoader::DownloadSubpackage(std::int32_t maxDownloadingTask,
                                           DownloadProgressCallback downloadingProgressCallback, double limitSpeed,
                                           bool isBackgroundDownloading) {
    if (WarnWithoutDownloadService()) return;
    _downloadService->DownloadSubpackage(maxDownloadingTask, std::move(downloadingProgressCallback), limitSpeed,
                                         isBackgroundDownloading);
}

bool AssetBundleLoader::IsSubpackageReady() {
    // With no download service there is nothing to wait for, so the subpackage counts as ready and
    // a caller that polls this does not wait for ever.
    if (WarnWithoutDownloadService()) return true;
    return _downloadService->IsSubpackageReady();
}

void AssetBundleLoader::PauseDownloading() {
    if (WarnWithoutDownloadService()) return;
    _downloadService->Pause();
}

} // namespace Tarn::Framework::Asset
