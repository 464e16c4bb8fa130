/*
 * Runs the download of a sub-package: it works out which chunks are lacking, fetches them, queues
 * the finished ones for a worker that splits them into bundles, and reports progress.
 * DownloadSubpackage starts or resumes a run, and Update then acts on `_state` each frame, from
 * downloading through splitting to completion or abort. State, error and sizes are shared between
 * the main thread, the transfer callbacks and the worker, so the order in which they are stored
 * matters. Urgent requests for single bundles use the same download manager but leave the run's
 * state alone.
 */
#include "asset/download_service.h"

#include "asset/asset_bundle_utils.h"
#include "core/filesystem/file_util.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/path_util.h"
#include "core/filesystem/vfile_system.h"
#include "core/tarn_core.h"
#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/application.h"
#include "engine/scene/time.h"
#include "http/http_downloader.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace Tarn::Framework::Asset {
namespace {

namespace fs = std::filesystem;
using Http::NuvraHttpDownloader::HttpDownloader;

// In the background Update does its work at most once in this time. The factor 0.5 in the
// background speed formulas rests on it, so the two must change together.
constexpr float kBackgroundUpdateSeconds = 2;
constexpr float kDownloadSampleSeconds = 0.5F;
constexpr float kSplitSampleSeconds = 1;
constexpr std::size_t kSpeedWindow = 3;

/// Files of a folder with their real paths, in one separator form.
std::set<std::string> ListFiles(const std::string& folder, bool recursive) {
    std::set<std::string> files;
    std::error_code error;
    // A folder that does not exist gives an empty set and no exception, as on a first run.
    if (!fs::is_directory(folder, error)) return files;
    const auto add = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file(error)) files.insert(Framework::PathUtil::FormatPathSeparator(entry.path().string()));
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) add(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder, error)) add(entry);
    }
    return files;
}

std::string LastComponent(const std::string& path) {
    return fs::path(path).filename().string();
}

} // namespace

DownloadService::DownloadService(const AssetBundleLoaderSetting& setting)
    : _setting(setting), _bundleInfoContainer(SubPackageBundleInfoContainer::LoadSubPackageInfo()) {
    // Both handlers are kept as members because the same objects are needed again to unregister
    // them.
    _updateCallback = [this] { Update(); };
    _quitCallback = [this] { StopWorker(); };
    Engine::Application::OnQuit() += _quitCallback;
}

DownloadService::~DownloadService() {
    Engine::Application::OnQuit() -= _quitCallback;
    // The worker and the transfers use this object, so they have to end before its members are
    // destroyed.
    StopWorker();
    if (_updateRegistered) Core::TarnCore::Instance()->UnRegisterUpdate(_updateCallback);
}

void DownloadService::StopWorker() {
    {
        const std::lock_guard lock(_workerMutex);
        // Set under the lock, so that a thread waiting on this mutex cannot test the flag, miss
        // the wake-up and then go to sleep.
        _quitting = true;
    }
    _workerWake.notify_all();
    std::unique_lock lock(_workerMutex);
    // Blocks until the worker has cleared its running flag. A second call, from the destructor
    // after the quit handler, finds it cleared and returns at once.
    _workerWake.wait(lock, [this] { return !_workerRunning.load(); });
    lock.unlock();
    // The transfers end at once too, rather than when the process does.
    _downloadManager.reset();
}

Http::HttpDownloadManager& DownloadService::DownloadManager() {
    // Made on first use, and made anew if it is needed after StopWorker has dropped it.
    if (!_downloadManager) _downloadManager = std::make_unique<Http::HttpDownloadManager>();
    return *_downloadManager;
}

std::string DownloadService::GetTempChunkPath(std::string_view fileName) {
    const std::string folder = Core::FileSystem::OuterPackage::GetRealPath(kWorkFolder);
    return fileName.empty() ? folder : folder + "/" + std::string(fileName);
}

bool DownloadService::IsSubpackageReady() {
    return Core::FileSystem::VFileSystem::Exists(Core::FileSystem::VFileSystem::GetTarnSettingPath(kReadyTag));
}

void DownloadService::SetLimitSpeed(double limitSpeed) {
    // Exactly -1 switches the limit off; any other value is taken as the limit, with its fraction
    // cut off.
    DownloadManager().SetIsLimitSpeed(limitSpeed != -1.0);
    Http::HttpDownloadManager::SetLimitSpeed(static_cast<std::int64_t>(limitSpeed));
}

void DownloadService::RaiseError(SubpackageError error) {
    SubpackageError stored = _subpackageError.load();
    // Keeps the highest error in enum order. When another thread gets in between, the failed
    // exchange reloads `stored` and the comparison runs again, so a milder error cannot overwrite
    // a graver one.
    while (error > stored && !_subpackageError.compare_exchange_weak(stored, error)) {
    }
}

void DownloadService::SetSubpackageError(SubpackageError error) {
    RaiseError(error);
}

void DownloadService::SetSubpackageError(ErrorType error) {
    switch (error) {
    case ErrorType::MissingFile:
        return RaiseError(SubpackageError::HttpStatusCode404Error);
    case ErrorType::HardDiskFull:
        return RaiseError(SubpackageError::HardDiskFullError);
    case ErrorType::MD5Error:
        return RaiseError(SubpackageError::MD5Error);
    default:
        // Whatever is not listed above becomes DownloadError, the one error after which
        // ProcessAbort resumes a background run by itself.
        return RaiseError(SubpackageError::DownloadError);
    }
}

std::int64_t DownloadService::Transferred() {
    return DownloadManager().CompleteSize();
}

void DownloadService::Report(std::int64_t completed, std::int64_t total, SubpackageState state, SubpackageError error) {
    if (OnDownloading) {
        OnDownloading(static_cast<double>(completed), static_cast<double>(total), static_cast<double>(_avgSpeed), state,
                      error);
    }
}

// --- Start, pause, retry
// -----------------------------------------------------------------------------------------------

void DownloadService::DownloadSubpackage(std::int32_t threadLimit, DownloadProgressCallback callback, double limitSpeed,
                                         bool isBackgroundDownloading) {
    _isBackgroundDownloading = isBackgroundDownloading;
    // A new callback replaces the earlier ones; an empty one leaves them in place, so a resume
    // need not pass it again.
    if (callback) {
        OnDownloading.Clear();
        OnDownloading += std::move(callback);
    }
    // A request for 0 or fewer threads becomes 1, and one above the limit becomes THREAD_LIMIT.
    DownloadManager().SetThreadLimit(std::clamp(threadLimit, 1, THREAD_LIMIT));
    SetLimitSpeed(limitSpeed);
    // The background speed is measured from here, so bytes moved before this call do not show up
    // as a burst.
    _bgLastCompletedSize = Transferred();

    const SubpackageState state = _state.load();
    // A run is over when its worker has stopped and Update is no longer registered. An abort with
    // either still there resumes the same run; an abort after the run has ended, as with missing
    // bundles, starts a new one.
    const bool runEnded = !_workerRunning.load() && !_updateRegistered;
    if ((state == SubpackageState::Abort || state == SubpackageState::Pause) && !runEnded) {
        RetryDownload();
        return;
    }
    if (state == SubpackageState::Idle || runEnded) {
        StartRun();
        return;
    }
    // Neither paused nor aborted, and the run is still alive: its list and queue stay as they are
    // and just the transfers are started.
    StartTransfers();
}

void DownloadService::StartTransfers() {
    // When the run has to wait, the queued transfers stay unstarted until
    // ProcessWaitLocalAreaNetwork starts them.
    if (CarrierDataRuleHolds()) {
        SwitchStateToWaitLocalAreaNetwork();
        return;
    }
    DownloadManager().Start();
    // The window is filled with the present count, so the first samples measure what comes from
    // now on and not everything since zero.
    _lastCompletedSizeQueue.assign(kSpeedWindow, Transferred());
}

void DownloadService::StartRun() {
    // The flag keeps Update from being registered twice.
    if (!_updateRegistered) {
        Core::TarnCore::Instance()->RegisterUpdate(_updateCallback);
        _updateRegistered = true;
    }
    _chunkSplitTaskQueue = std::make_shared<SplitQueue>();
    _lastCompletedSizeQueue.clear();
    _downloadSequence.clear();
    InitVariable();
    // InitDownloadList and AddChunkDownload look paths up with `at`, which throws on an unknown
    // name, so the table is filled before either runs.
    _outerPaths.clear();
    for (const auto& [name, bundle] : _bundleInfoContainer.Info().BundleInfoDic) {
        _outerPaths.emplace(name, AssetBundleUtils::GetAssetBundleOuterPackagePath(name));
    }

    // The order counts: the list must exist before AddDownloadTask queues its chunks. Whole chunks
    // left in the work folder by an earlier run are not on it and go straight to the split queue.
    InitDownloadList();
    AddDownloadTask();
    AddLocalChunkSplitTask();
    // The chunk index is built here, before the worker reads it.
    _bundleInfoContainer.Chunk2Bundles();
    _quitting = false;
    // Set before the post, so that a StopWorker coming right after also waits for a worker that is
    // posted but has not begun.
    _workerRunning = true;
    // The worker holds its own share of the queue, which therefore outlives the reset in Finish.
    Engine::ThreadPool::Post([this, queue = _chunkSplitTaskQueue] { UpdateSplitQueue(*queue); });
    _state = SubpackageState::Downloading;

    // Nothing to fetch. The sizes are set to 1 of 1, so a listener that divides them gets 1 and
    // not 0/0, and the run still passes through splitting, since local chunks may be waiting for
    // it.
    if (_downloadSequence.empty()) {
        _totalSize = 1;
        _splitingCompletedSize = 1;
        FinishDownload();
        return;
    }
    StartTransfers();
}

void DownloadService::InitVariable() {
    _avgSpeed = 0;
    _subpackageError = SubpackageError::None;
    _splitingCompletedSize = 0;
    _time = 0;
}

void DownloadService::Pause() {
    if (_state.load() != SubpackageState::Downloading) return;
    // The state changes before the abort. OnDownloadComplete takes a failure seriously only while
    // downloading, so errors that the abort itself causes are logged and do not fail the run.
    _state = SubpackageState::Pause;
    Report(Transferred() + _completedChunksSize, _totalSize, SubpackageState::Pause, SubpackageError::Pause);
    DownloadManager().Abort();
}

void DownloadService::RetryDownload() {
    // The old error has to go first: RaiseError only ever raises, so a leftover one would hide a
    // milder one from the new attempt.
    InitVariable();
    // A chunk that the worker gave up on is fetched anew.
    if (_chunkSplitTaskQueue) {
        for (const std::string& chunk : _chunkSplitTaskQueue->TakeGivenUp()) AddChunkDownload(chunk);
    }
    // Set before the transfers start, so that a transfer failing right away is handled as an error
    // of this attempt.
    _state = SubpackageState::Downloading;
    DownloadManager().Start();
    _lastCompletedSizeQueue.assign(kSpeedWindow, Transferred());
}

bool DownloadService::CarrierDataRuleHolds() const {
    // Holds only for a background run on carrier data with the setting off. A foreground run goes
    // on over carrier data whatever the setting says.
    return _isBackgroundDownloading && !_setting.useCarrierDataNetworkDownloading &&
           Engine::Application::Current().reachability == Engine::Reachability::Carrier;
}

bool DownloadService::NetworkAllowsDownload() const {
    // Unlike the rule above, this ignores the background flag and is also false without any
    // network, so a waiting run keeps waiting when it is offline.
    const Engine::Reachability reachability = Engine::Application::Current().reachability;
    return reachability == Engine::Reachability::Local ||
           (reachability == Engine::Reachability::Carrier && _setting.useCarrierDataNetworkDownloading);
}

void DownloadService::SwitchStateToWaitLocalAreaNetwork() {
    // Sets and reports the state only. Where transfers are already running, as in
    // UpdateDownloadingInfo, the caller aborts them afterwards.
    _state = SubpackageState::WaitLocalAreaNetwork;
    Report(Transferred() + _completedChunksSize, _totalSize, SubpackageState::WaitLocalAreaNetwork,
           SubpackageError::NetworkChange);
}

// --- What to fetch
// -----------------------------------------------------------------------------------------------------

std::vector<std::string> DownloadService::GetDownloadedChunk() const {
    std::vector<std::string> chunks;
    for (const std::string& path : ListFiles(GetTempChunkPath(""), false)) {
        const std::string name = LastComponent(path);
        // Partial files end in `.temp`, so they are passed over here and counted by
        // GetDownloadedUnitSize.
        if (!name.ends_with(kChunkExtension)) continue;
        if (!_bundleInfoContainer.TryGetChunkInfo(name)) {
            Engine::Log::Error("Can't find chunk \"{}\" in ChunkInfo.", name);
            continue;
        }
        chunks.push_back(name);
    }
    return chunks;
}

void DownloadService::InitDownloadList() {
    const std::vector<std::string> downloaded = GetDownloadedChunk();
    const std::string bundleFolder = AssetBundleUtils::GetAssetBundleOuterPackagePath("");
    Engine::CreateFolders(bundleFolder);
    const std::set<std::string> present = ListFiles(bundleFolder, true);

    for (const std::string& name : _bundleInfoContainer.BundleSequence()) {
        const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(name);
        if (!bundle) continue;
        // ListFiles returns paths in one separator form, so this one is brought to the same form;
        // otherwise a bundle in place would look missing.
        if (present.contains(Framework::PathUtil::FormatPathSeparator(_outerPaths.at(name)))) continue;
        if (bundle->ChunkFile.empty()) {
            Engine::Log::Error("The chunk name of bundle \"{}\" is null or empty.", name);
            continue;
        }
        if (std::find(downloaded.begin(), downloaded.end(), bundle->ChunkFile) != downloaded.end()) continue;
        // Several bundles can share a chunk, which is listed once, at its first missing bundle.
        // With bundles a and b in chunk 1 and c in chunk 2, the list is 1, 2.
        if (std::find(_downloadSequence.begin(), _downloadSequence.end(), bundle->ChunkFile) ==
            _downloadSequence.end()) {
            _downloadSequence.push_back(bundle->ChunkFile);
        }
    }
    _totalSize = _bundleInfoContainer.ChunkTotalSize();
    std::int64_t needed = 0;
    for (const std::string& chunk : _downloadSequence) {
        if (const SubPackageChunkInfo* info = _bundleInfoContainer.TryGetChunkInfo(chunk)) needed += info->fileSize;
    }
    // What counts as done before the run begins. With a total of 100, 30 still needed and 5 of
    // these in partial files, it is 75; the reports add the transferred bytes to it.
    _completedChunksSize = _totalSize - needed + GetDownloadedUnitSize();
}

std::int64_t DownloadService::GetDownloadedUnitSize() const {
    if (_downloadSequence.empty()) return 0;
    std::int64_t size = 0;
    // A chunk of one bundle is fetched into the bundle's folder, and its partial file lies there.
    const auto& chunk2Bundles = _bundleInfoContainer.Chunk2Bundles();
    for (const std::string& chunk : _downloadSequence) {
        const auto found = chunk2Bundles.find(chunk);
        // Chunks shared by several bundles are fetched into the work folder, which the second loop
        // covers. That loop also finds a chunk of one bundle that still needs splitting.
        if (found == chunk2Bundles.end() || found->second.size() != 1) continue;
        const fs::path bundle = _outerPaths.at(found->second.front());
        for (const std::string& path : ListFiles(bundle.parent_path().string(), false)) {
            std::string owner;
            // A folder can hold partial files of several bundles, so the name recovered from the
            // file must match this bundle.
            if (!path.ends_with(".temp") || !HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile(path, owner) ||
                owner != bundle.filename().string()) {
                continue;
            }
            std::error_code error;
            const auto bytes = fs::file_size(path, error);
            if (!error) size += static_cast<std::int64_t>(bytes);
        }
    }
    for (const std::string& path : ListFiles(GetTempChunkPath(""), false)) {
        std::string chunk;
        if (!path.ends_with(".temp") || !HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile(path, chunk)) {
            continue;
        }
        // Partial files of chunks that are not needed stay out of the sum, since the caller adds
        // it to a total reduced by the listed chunks only.
        if (std::find(_downloadSequence.begin(), _downloadSequence.end(), chunk) == _downloadSequence.end()) continue;
        std::error_code error;
        const auto bytes = fs::file_size(path, error);
        // A file whose size cannot be read counts as 0 bytes.
        if (!error) size += static_cast<std::int64_t>(bytes);
    }
    return size;
}

std::vector<std::string> DownloadService::RemoteUrls(const std::string& fileName) const {
    std::vector<std::string> urls;
    // Without a remote address the list is empty.
    if (!_setting.remoteURL) return urls;
    for (const std::string& base : _setting.remoteURL.Items()) {
        std::string url = base;
        // Bases with and without a closing slash give the same address: `res` and `res/` both lead
        // to `res/name`.
        if (!url.ends_with('/')) url += '/';
        urls.push_back(url += fileName);
    }
    return urls;
}

void DownloadService::AddDownloadTask() {
    for (const std::string& chunkName : _downloadSequence) AddChunkDownload(chunkName);
}

void DownloadService::AddChunkDownload(const std::string& chunkName) {
    const SubPackageChunkInfo* chunk = _bundleInfoContainer.TryGetChunkInfo(chunkName);
    if (!chunk) {
        Engine::Log::Error("Can't get info of chunk \"{}\".", chunkName);
        return;
    }
    // A chunk of one bundle that is the bundle itself lands as the bundle's file and is never split.
    const auto& chunk2Bundles = _bundleInfoContainer.Chunk2Bundles();
    std::string destination = GetTempChunkPath(chunkName);
    bool oneBundle = false;
    if (const auto found = chunk2Bundles.find(chunkName); found != chunk2Bundles.end() && found->second.size() == 1) {
        const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(found->second.front());
        // An uncompressed chunk with one bundle is that bundle byte for byte, and equal MD5 values
        // show the same for any other method. In the remaining cases the chunk goes to the work
        // folder to be split.
        if (chunk->compressMethod == BundleCompressMethod::None || (bundle && bundle->BundleMd5 == chunk->md5)) {
            destination = _outerPaths.at(found->second.front());
            oneBundle = true;
        }
    }
    // The name and the flag are copied into the callback, which runs after this call has returned.
    // The flag keeps a chunk that is already a finished bundle out of the split queue.
    DownloadManager().Download(RemoteUrls(chunkName), chunk->fileSize, chunk->md5, destination,
                               [this, chunkName, oneBundle](const std::string&, ErrorType error) {
                                   return OnDownloadComplete(chunkName, oneBundle, error);
                               });
}

void DownloadService::AddLocalChunkSplitTask() {
    for (const std::string& path : ListFiles(GetTempChunkPath(""), false)) {
        const std::string name = LastComponent(path);
        if (name.ends_with(kChunkExtension)) _chunkSplitTaskQueue->Push(name);
    }
}

// --- The update
// ----------------------------------------------------------------------------------------------------------

void DownloadService::Update() {
    if (_isBackgroundDownloading) {
        // Frame times add up until 2 seconds are reached; the frames before that return without
        // touching the state.
        updateTime += Engine::Time::DeltaTime();
        if (updateTime < kBackgroundUpdateSeconds) return;
        updateTime = 0;
    }
    switch (_state.load()) {
    case SubpackageState::Downloading:
        return UpdateDownloadingInfo();
    case SubpackageState::WaitLocalAreaNetwork:
        return ProcessWaitLocalAreaNetwork();
    case SubpackageState::DownloadingError:
    case SubpackageState::SplitingError:
        return CheckError();
    case SubpackageState::Spliting:
        return UpdateSplitingInfo();
    case SubpackageState::Abort:
        return ProcessAbort();
    case SubpackageState::Complete:
        return Finish(true);
    case SubpackageState::Idle:
    case SubpackageState::Pause:
        return;
    }
}

void DownloadService::UpdateDownloadingInfo() {
    // Tested on each pass, since the device can change from a local network to carrier data in the
    // middle of a run.
    if (CarrierDataRuleHolds()) {
        SwitchStateToWaitLocalAreaNetwork();
        DownloadManager().Abort();
        return;
    }
    UpdateDownloadAvgSpeed(_isBackgroundDownloading);
    Report(Transferred() + _completedChunksSize, _totalSize, SubpackageState::Downloading, SubpackageError::None);
    if (DownloadManager().IsDone()) FinishDownload();
}

void DownloadService::UpdateDownloadAvgSpeed(bool background) {
    const std::int64_t transferred = Transferred();
    if (background) {
        // Passes are about 2 seconds apart, so half the gain is the speed per second: 4,000,000
        // bytes since the last pass give 2,000,000.
        _avgSpeed = static_cast<std::int64_t>(static_cast<float>(transferred - _bgLastCompletedSize) * 0.5F);
        _bgLastCompletedSize = transferred;
        return;
    }
    _time += Engine::Time::DeltaTime();
    // An empty window returns here too, which keeps the division below from dividing by zero.
    if (_time <= kDownloadSampleSeconds || _lastCompletedSizeQueue.empty()) return;
    const auto count = static_cast<std::int64_t>(_lastCompletedSizeQueue.size());
    const std::int64_t oldest = _lastCompletedSizeQueue.front();
    _lastCompletedSizeQueue.pop_front();
    // The oldest of three samples is about 1.5 seconds old. A gain of 3,000,000 bytes is 1,000,000
    // per sample, and two samples make a second, so the speed is 2,000,000.
    _avgSpeed = static_cast<std::int64_t>(static_cast<float>((transferred - oldest) / count) * 2);
    _lastCompletedSizeQueue.push_back(transferred);
    _time = 0;
}

void DownloadService::UpdateSplitAvgSpeed(bool background) {
    const std::int64_t split = _splitingCompletedSize;
    if (background) {
        _avgSpeed = static_cast<std::int64_t>(static_cast<float>(split - _bgLastCompletedSize) * 0.5F);
        _bgLastCompletedSize = split;
        return;
    }
    _time += Engine::Time::DeltaTime();
    if (_time <= kSplitSampleSeconds || _lastCompletedSizeQueue.empty()) return;
    const auto count = static_cast<std::int64_t>(_lastCompletedSizeQueue.size());
    const std::int64_t oldest = _lastCompletedSizeQueue.front();
    _lastCompletedSizeQueue.pop_front();
    // Samples are a second apart here, so the gain per sample is already the speed: 9,000,000
    // bytes over three samples give 3,000,000.
    _avgSpeed = (split - oldest) / count;
    _lastCompletedSizeQueue.push_back(split);
    _time = 0;
}

void DownloadService::FinishDownload() {
    // Kept because `_totalSize` is about to become -1; Finish falls back on it when no split total
    // has replaced that mark.
    if (_totalSize >= 0) _downloadTotal = _totalSize;
    Report(_totalSize, _totalSize, _state.load(), SubpackageError::None);
    // Splitting counts its own bytes, so the speed window and the background mark start over from
    // 0 and not from the transferred size.
    _lastCompletedSizeQueue.assign(kSpeedWindow, 0);
    _bgLastCompletedSize = 0;
    // The worker reads the total once it sees the new state, so the total goes first.
    _totalSize = -1;
    _state = SubpackageState::Spliting;
}

void DownloadService::UpdateSplitingInfo() {
    const std::int64_t total = _totalSize;
    // -1 means that the split total is not known yet, and nothing is reported until it is.
    if (total == -1) return;
    UpdateSplitAvgSpeed(_isBackgroundDownloading);
    Report(_splitingCompletedSize, total, SubpackageState::Spliting, SubpackageError::None);
}

void DownloadService::ProcessWaitLocalAreaNetwork() {
    if (!NetworkAllowsDownload()) return;
    // The transfers were queued when the run began or were aborted on entering the wait, so
    // changing the state and starting the manager is enough.
    _state = SubpackageState::Downloading;
    DownloadManager().Start();
}

void DownloadService::CheckError() {
    // The thread that set the state stores the error right after.
    if (_subpackageError.load() == SubpackageError::None) return;
    Finish(false);
}

void DownloadService::ProcessAbort() {
    // Only a background run that failed with DownloadError resumes by itself. After a full disk,
    // an MD5 mismatch or a missing file it stays aborted until DownloadSubpackage is called again.
    if (!_isBackgroundDownloading || _subpackageError.load() != SubpackageError::DownloadError) return;
    if (CarrierDataRuleHolds()) {
        SwitchStateToWaitLocalAreaNetwork();
    } else if (NetworkAllowsDownload()) {
        RetryDownload();
    }
}

std::vector<std::string> DownloadService::MissingBundles() const {
    std::vector<std::string> missing;
    for (const std::string& name : _bundleInfoContainer.BundleSequence()) {
        std::string path;
        if (!AssetBundleUtils::TryGetAssetBundlePath(name, path)) missing.push_back(name);
    }
    return missing;
}

void DownloadService::Finish(bool success) {
    if (!success) {
        const SubpackageError error = _subpackageError.load();
        // Read before the state becomes Abort below, since it decides whether the report gives
        // split bytes or downloaded bytes.
        const bool splitFailed = _state.load() == SubpackageState::SplitingError;
        // The worker leaves the transfers to this thread.
        DownloadManager().Abort();
        // A DownloadError in the background goes unreported, because ProcessAbort will try to
        // resume; other errors reach the listener.
        if (splitFailed) {
            Report(_splitingCompletedSize, _totalSize, SubpackageState::Abort, error);
        } else if (!(_isBackgroundDownloading && error == SubpackageError::DownloadError)) {
            Report(Transferred() + _completedChunksSize, _totalSize, SubpackageState::Abort, error);
        }
        _state = SubpackageState::Abort;
        return;
    }

    // The total is still -1 if splitting never set one. The saved download total then stands in,
    // at least 1, so the last report has no negative or zero total.
    const std::int64_t total = _totalSize < 0 ? std::max<std::int64_t>(_downloadTotal, 1) : _totalSize.load();
    const std::vector<std::string> missing = MissingBundles();
    Core::TarnCore::Instance()->UnRegisterUpdate(_updateCallback);
    // Once the worker has stopped too, DownloadSubpackage sees the run as ended and builds a fresh
    // list.
    _updateRegistered = false;
    _lastCompletedSizeQueue.clear();
    _downloadSequence.clear();
    _chunkSplitTaskQueue.reset();
    if (!missing.empty()) {
        // A bundle that is not in place keeps the sub-package from being ready; the next run fetches its chunk.
        Engine::Log::Error("The sub-package run ended without bundle \"{}\" ({} missing).", missing.front(),
                           missing.size());
        // The handlers are kept on this path, unlike after success, so a new run started without a
        // callback still reports to them.
        RaiseError(SubpackageError::MissingError);
        _state = SubpackageState::Abort;
        Report(_splitingCompletedSize, total, SubpackageState::Abort, _subpackageError.load());
        return;
    }
    // The tag is written only after the check for missing bundles has passed, and an existing one
    // is left alone.
    if (!IsSubpackageReady()) {
        Core::FileUtil::CreateFileWithText(
            Core::FileSystem::OuterPackage::GetRealPath(Core::FileSystem::VFileSystem::GetTarnSettingPath(kReadyTag)),
            kReadyTag);
    }
    Report(total, total, SubpackageState::Complete, SubpackageError::None);
    OnDownloading.Clear();
    _state = SubpackageState::Idle;
}

// --- Transfer callbacks
// -------------------------------------------------------------------------------------------------

bool DownloadService::OnDownloadComplete(const std::string& chunkName, bool oneBundle, ErrorType httpError) {
    if (httpError != ErrorType::None) {
        Engine::Log::Error("Download file \"{}\" from remote failed. Error: {}", chunkName,
                           Http::NuvraHttpDownloader::ToString(httpError));
        // Only the first failure changes the state. The abort below can make other transfers fail
        // too, and these find the state changed and are just logged.
        if (_state.load() == SubpackageState::Downloading) {
            _state = SubpackageState::DownloadingError;
            DownloadManager().Abort();
            // Stored after the state, which is why CheckError waits while the error is still None.
            SetSubpackageError(httpError);
        }
        return false;
    }
    // The chunk lies in the work folder and still has to be split; one that landed as its bundle's
    // file is finished.
    if (!oneBundle && chunkName.ends_with(kChunkExtension) && _chunkSplitTaskQueue) {
        _chunkSplitTaskQueue->Push(chunkName);
    }
    return false;
}

void DownloadService::AddUrgentBundleDownloadTask(const std::string& bundleName, FinishCallback callback) {
    const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(bundleName);
    const SubPackageChunkInfo* chunk = bundle ? _bundleInfoContainer.TryGetChunkInfo(bundle->ChunkFile) : nullptr;
    // An urgent download fetches just the bundle's byte range, which is usable by itself only when
    // the chunk is not compressed.
    if (!bundle || !chunk || chunk->compressMethod != BundleCompressMethod::None) {
        // A range of a compressed chunk is no part of the bundle; the loader still hears of it, on the next frame.
        const ErrorType error = bundle ? ErrorType::Exception : ErrorType::MissingFile;
        Engine::Log::Error("The bundle \"{}\" cannot be downloaded at once: {}.", bundleName,
                           bundle ? "its chunk is compressed" : "the sub-package table lacks it");
        // Posted as a main-thread task and not called here, so the requester is not called back in
        // the middle of its own request.
        Core::TarnCore::Instance()->AddMainThreadTask(
            [callback, bundleName, error] { callback(bundleName, static_cast<std::int32_t>(error)); });
        return;
    }
    {
        const std::lock_guard lock(_urgentMutex);
        // One request per bundle at a time; a second one throws until the first has been answered.
        if (_urgentDownloadingBundles.contains(bundleName)) {
            throw Engine::InvalidOperationError("UrgentDownloadingBundles already contains bundle \"{}\".", bundleName);
        }
        // Stored before the transfer starts, since DownloadUrgentCallback looks it up and may run
        // soon after.
        _urgentDownloadingBundles.emplace(bundleName, std::move(callback));
    }
    // The range includes its last byte: a bundle of 500 bytes at offset 1000 takes bytes 1000 to
    // 1499. Size and MD5 are those of the bundle, not of the whole chunk.
    DownloadManager().DownloadUrgent(
        RemoteUrls(bundle->ChunkFile), bundle->BundleSize, bundle->BundleMd5,
        AssetBundleUtils::GetAssetBundleOuterPackagePath(bundleName),
        [this, bundleName](const std::string&, ErrorType error) { return DownloadUrgentCallback(bundleName, error); },
        bundle->ChunkFrom, bundle->ChunkFrom + bundle->BundleSize - 1);
}

bool DownloadService::DownloadUrgentCallback(const std::string& bundleName, ErrorType error) {
    FinishCallback callback;
    {
        const std::lock_guard lock(_urgentMutex);
        const auto found = _urgentDownloadingBundles.find(bundleName);
        if (found == _urgentDownloadingBundles.end()) {
            Engine::Log::Error("Can't find bundle \"{}\" in UrgentDownloadingBundles.", bundleName);
            return true;
        }
        // Taken out under the lock but called after it is released, so the callback can request
        // another urgent bundle, even the same one, without a deadlock or the duplicate error.
        callback = std::move(found->second);
        _urgentDownloadingBundles.erase(found);
    }
    callback(bundleName, static_cast<std::int32_t>(error));
    return true;
}

std::string DownloadService::BundleMd5(const std::string& bundleName) {
    const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(bundleName);
    // An unknown bundle gives an empty string and no error.
    return bundle ? bundle->BundleMd5 : std::string();
}

} // namespace Tarn::Framework::Asset
