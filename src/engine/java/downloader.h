#pragma once

#include "engine/java/download_helper.h"
#include "engine/java/java_bridge.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Java::DownloadHelper {

/// One transfer of the download helper, bound to its argument object. Each run reads the argument, then fetches the
/// wanted bytes on a thread of its own: the sources in turn, a bounded number of rounds, resuming the partial file,
/// and ends by checking size and MD5 and renaming the partial file over the destination in one step. The argument
/// hears `OnComplete` once for every run that was not aborted. The methods are for one calling thread; the
/// destructor aborts the run and waits for its thread.
class Downloader final : public ObjectBody {
public:
    Downloader(std::shared_ptr<Proxy> arg, Options options);
    ~Downloader() override;

    Value Invoke(std::string_view method, Arguments arguments) override;
    Value Field(std::string_view name) const override;

private:
    /// What the argument asks for, read once per run.
    struct Job {
        std::vector<std::string> urls;
        std::string destPath;
        std::int64_t targetSize = -1;
        bool split = false;
        std::int64_t from = -1;
        std::int64_t to = -1;
        std::string md5;
    };

    void Start();
    void Abort();
    void Run();
    Job ReadJob();
    std::int32_t Fetch(const Job& job);
    std::int32_t FetchOnce(const Job& job, const std::string& partialPath, const std::string& url);
    std::int32_t Finish(const Job& job, const std::string& partialPath) const;
    bool AlreadyThere(const Job& job) const;

    /// Waits so long unless an abort comes first; false when it did.
    bool Rest(std::chrono::milliseconds duration);

    std::shared_ptr<Proxy> arg_;
    Options options_;
    std::thread worker_;

    std::atomic<bool> abort_ = false;
    std::atomic<bool> running_ = false;
    std::atomic<bool> reported_ = false; ///< The run has called `OnComplete`.
    std::atomic<bool> speedLimited_ = false;
    std::atomic<int> retryCountLimit_;
    std::atomic<std::int64_t> received_ = 0;
    std::atomic<std::int32_t> topError_ = 0;

    std::mutex wakeMutex_; ///< Guards `multi_` and the rests between rounds.
    std::condition_variable wake_;
    void* multi_ = nullptr;
};

} // namespace Engine::Java::DownloadHelper
