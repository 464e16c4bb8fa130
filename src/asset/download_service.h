#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/bundle_download_service.h"
#include "asset/i_resource_loader.h"
#include "asset/lzma_decoder.h"
#include "asset/subpackage_bundle_info.h"
#include "asset/subpackage_state.h"
#include "engine/base/delegate.h"
#include "http/http_download_manager.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarn::Framework::Asset {

/// Brings the sub-package onto the device. A download run, started and resumed by the scripts, fetches the chunk files
/// that still hold a missing bundle into the work folder "_DownloadServiceTemp" of the outer package, has one split
/// worker cut them into bundle files, reports progress, state and error to one progress callback, and ends by writing
/// the ready tag once every bundle of the table is in place. Urgent downloads fetch one bundle out of its chunk with
/// a ranged request for the bundle loader. Everything runs on the main thread but the split worker, which shares the
/// state, the error, the split queue and three counters with it. The setting must outlive the service.
class DownloadService final : public IBundleDownloadService {
public:
    using ErrorType = Http::NuvraHttpDownloader::ErrorType;

    static constexpr std::string_view kWorkFolder = "_DownloadServiceTemp";
    static constexpr std::string_view kReadyTag = "SubpackageReadyTag";
    static constexpr std::string_view kTempChunkExtension = ".tempChunk";
    static constexpr std::string_view kChunkExtension = ".bundleChunk";

    /// Loads the sub-package table; a reader error propagates.
    explicit DownloadService(const AssetBundleLoaderSetting& setting);
    ~DownloadService() override;

    void DownloadSubpackage(std::int32_t threadLimit, DownloadProgressCallback callback, double limitSpeed,
                            bool isBackgroundDownloading) override;
    bool IsSubpackageReady() override;
    void Pause() override;

    /// Fetches one bundle at once. A bundle that the table lacks, or that lies in a compressed chunk, is reported on
    /// the next frame with an error; a second request while one is in flight throws `Engine::InvalidOperationError`.
    void AddUrgentBundleDownloadTask(const std::string& bundleName, FinishCallback callback) override;
    std::string BundleMd5(const std::string& bundleName) override;

    void RegisterOnDownloadingEvent(DownloadProgressCallback callback) { OnDownloading += std::move(callback); }
    void UnRegisterAllOnDownloadingEvent() { OnDownloading.Clear(); }
    void SetLimitSpeed(double limitSpeed);
    void SetSubpackageError(ErrorType error);
    void SetSubpackageError(SubpackageError error);

    Http::HttpDownloadManager& DownloadManager();
    SubpackageState State() const { return _state.load(); }
    SubpackageError Error() const { return _subpackageError.load(); }

    /// The real path of a file of the work folder; the folder itself for the empty name.
    static std::string GetTempChunkPath(std::string_view fileName);

private:
    /// The split queue of one run, shared with its worker: names with the number of failed splits.
    struct SplitQueue {
        std::mutex mutex;
        std::deque<std::pair<std::string, int>> items;
        std::vector<std::string> givenUp; ///< Chunks that failed too often and were deleted, to be fetched anew.

        void Push(std::string name, int failures = 0);
        bool TryTake(std::pair<std::string, int>& item);
        std::vector<std::string> Snapshot();
        bool Empty();
        void GiveUp(std::string name);
        std::vector<std::string> TakeGivenUp();
    };

    // The run, on the main thread.
    void StartRun();
    /// Starts the transfers, unless the carrier-data rule makes the run wait for a local network.
    void StartTransfers();
    void InitVariable();
    void InitDownloadList();
    std::vector<std::string> GetDownloadedChunk() const;
    std::int64_t GetDownloadedUnitSize() const;
    void AddDownloadTask();
    void AddChunkDownload(const std::string& chunkName);
    void AddLocalChunkSplitTask();
    void Update();
    void UpdateDownloadingInfo();
    void UpdateDownloadAvgSpeed(bool background);
    void UpdateSplitAvgSpeed(bool background);
    void FinishDownload();
    void UpdateSplitingInfo();
    void CheckError();
    void Finish(bool success);
    void ProcessAbort();
    void ProcessWaitLocalAreaNetwork();
    void SwitchStateToWaitLocalAreaNetwork();
    void RetryDownload();
    bool CarrierDataRuleHolds() const;
    bool NetworkAllowsDownload() const;
    std::vector<std::string> MissingBundles() const;
    std::vector<std::string> RemoteUrls(const std::string& fileName) const;
    void Report(std::int64_t completed, std::int64_t total, SubpackageState state, SubpackageError error);
    std::int64_t Transferred();
    bool OnDownloadComplete(const std::string& chunkName, bool oneBundle, ErrorType httpError);
    bool DownloadUrgentCallback(const std::string& bundleName, ErrorType error);
    void RaiseError(SubpackageError error);
    void StopWorker();

    // The split worker, on its thread; the task that runs it keeps the queue alive.
    void UpdateSplitQueue(SplitQueue& queue);
    std::int64_t GetSplitTotalSize(SplitQueue& queue, const SubPackageChunkInfo& info);
    std::int64_t SplitSize(const std::string& chunkName);
    void ProcessChunk(const std::string& chunkName, BundleCompressMethod compressMethod);
    void ProcessLzmaChunk(const std::string& chunkName);
    void SplitChunk(const std::string& chunkTempFileName);
    bool SplitFailed(SplitQueue& queue, const std::string& chunkName, int failures, const std::exception& error);
    bool IsUrgentlyDownloading(const std::string& bundleName);
    bool ShouldStop() const;
    bool Rest();

    const AssetBundleLoaderSetting& _setting;
    const std::int32_t THREAD_LIMIT = 24;
    std::unique_ptr<Http::HttpDownloadManager> _downloadManager;
    SubPackageBundleInfoContainer _bundleInfoContainer;
    std::map<std::string, FinishCallback, std::less<>> _urgentDownloadingBundles;
    std::mutex _urgentMutex; ///< Guards the urgent table, which the worker asks.
    std::atomic<SubpackageState> _state = SubpackageState::Idle;
    std::atomic<SubpackageError> _subpackageError = SubpackageError::None;
    std::unique_ptr<LzmaDecoder> _decoder; ///< The worker's.
    Engine::Event<double, double, double, SubpackageState, SubpackageError> OnDownloading;
    std::vector<std::string> _downloadSequence;
    std::shared_ptr<SplitQueue> _chunkSplitTaskQueue;
    std::map<std::string, std::string, std::less<>> _outerPaths; ///< Bundle to outer path, fixed for a run.
    std::atomic<std::int64_t> _totalSize = 0;
    std::int64_t _downloadTotal = 0; ///< The total of the download phase, for a run that had nothing to split.
    std::int64_t _avgSpeed = 0;
    std::int64_t _completedChunksSize = 0;
    std::atomic<std::int64_t> _splitingCompletedSize = 0;
    float _time = 0;
    std::deque<std::int64_t> _lastCompletedSizeQueue;
    bool _isBackgroundDownloading = false;
    float updateTime = 0;
    std::atomic<std::int64_t> _bgLastCompletedSize = 0;
    bool _updateRegistered = false;
    Engine::Action _updateCallback;
    Engine::Action _quitCallback;

    std::mutex _workerMutex;
    std::condition_variable _workerWake;
    std::atomic<bool> _workerRunning = false;
    std::atomic<bool> _quitting = false;
};

} // namespace Tarn::Framework::Asset
