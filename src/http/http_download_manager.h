#pragma once

#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "http/download_arg.h"
#include "http/http_downloader.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarn::Framework::Http {

namespace NuvraHttpDownloader::Tool {
class LoopCaller;
}

/// A queue of file downloads with normal and urgent tasks, a budget of transfer threads, a fail list and a retry
/// list, progress figures and per-file completion callbacks. Each task drives one transfer of the platform's download
/// helper; the manager itself touches no file and no socket. It is ticked every 0.1 s of scaled time by its own
/// persistent scene object "loop caller(HttpDownloadManager)", which exists only while there is work. Main thread,
/// but for the helper's completion reports; no lock is taken.
class HttpDownloadManager {
public:
    using ErrorType = NuvraHttpDownloader::ErrorType;

    /// Called with the last component of the destination and the helper's error; true unregisters it.
    using Callback = Engine::Delegate<bool(std::string, ErrorType)>;

    enum class State : std::int32_t { None = 0, Running = 1, Abort = 2 };

    static constexpr std::string_view kLoopCallerName = "loop caller(HttpDownloadManager)";
    static constexpr std::int32_t kMaxThreads = 12;
    static constexpr float kTickSeconds = 0.1F;

    /// One queued or running download.
    class TaskExecuter {
    public:
        enum class TaskType : std::int32_t { Normal = 0, Urgent = 1, Normal2Urgent = 2 };
        enum class TaskState : std::int32_t { None = 0, Downloading = 1, Finish = 2 };

        TaskExecuter(const std::vector<std::string>& urlList, std::int64_t size, std::string md5, std::string destPath,
                     bool urgent, std::int64_t from, std::int64_t to);
        ~TaskExecuter();

        bool IsUrgent() const { return _type != TaskType::Normal; }
        TaskType Type() const { return _type; }
        bool IsSuccess() const { return _isSuccess; }
        bool IsFinish() const { return _state.load(std::memory_order_acquire) == TaskState::Finish; }
        const std::string& DestPath() const { return _destPath; }
        const std::string& MD5() const { return _md5; }
        std::int32_t Priority() const { return _priority; }
        void SetPriority(std::int32_t priority) { _priority = priority; }
        std::int64_t TotalReceived();
        bool IsAbort() { return _downloader->IsAbort(); }
        bool IsAborting() { return _downloader->IsAborting(); }
        ErrorType TopPriorityError() { return static_cast<ErrorType>(_downloader->TopPriorityError()); }

        void StartDownload();
        void EnableSpeedLimit(bool isLimit);
        void TurnToUrgent();
        void Abort() { _downloader->Abort(); }
        void RegistCallback(Callback callback) { _callback.push_back(std::move(callback)); }
        bool IsValuable() const { return !_callback.empty(); }
        void DoCallback();

        /// Higher priority first.
        bool operator<(const TaskExecuter& other) const { return _priority > other._priority; }

    private:
        void OnDownloadComplete(bool suc);

        std::vector<Callback> _callback;
        std::unique_ptr<NuvraHttpDownloader::HttpDownloader> _downloader;
        std::shared_ptr<NuvraHttpDownloader::DownloadArg> _arg;
        TaskType _type;
        std::atomic<TaskState> _state = TaskState::None;
        bool _isSuccess = false; ///< Written by the helper's thread before `_state` is published.
        std::int32_t _priority = 0;
        std::string _destPath;
        std::string _md5;
    };

    HttpDownloadManager() = default;
    HttpDownloadManager(const HttpDownloadManager&) = delete;
    HttpDownloadManager& operator=(const HttpDownloadManager&) = delete;
    ~HttpDownloadManager();

    void Download(const std::vector<std::string>& urlList, std::int64_t size, const std::string& md5,
                  const std::string& destPath, Callback callback);

    /// The bytes `from` through `to` inclusive when both are 0 or more, else the whole file; ahead of normal tasks.
    void DownloadUrgent(const std::vector<std::string>& urlList, std::int64_t size, const std::string& md5,
                        const std::string& destPath, Callback callback, std::int64_t from = -1, std::int64_t to = -1);

    void Start();
    void Abort();

    void SetThreadLimit(std::int32_t threadNum);
    void SetIsLimitSpeed(bool isLimit);
    static void SetLimitSpeed(std::int64_t speed);

    std::int32_t ThreadLimit() const { return _threadLimit; }
    bool IsDone() const { return _isDone; }
    std::int64_t RealNeedDownloadSize() const { return _realNeedDownloadSize; }
    std::int64_t CompleteSize() const;
    State CurrentState() const { return _curState; }

private:
    using Task = std::shared_ptr<TaskExecuter>;

    struct ByPriority {
        bool operator()(const Task& left, const Task& right) const { return *left < *right; }
    };

    void Enqueue(const Task& task);
    void Dequeue(const Task& task);
    Task FindRunning(const std::string& destPath) const;
    static Task TakeFrom(std::vector<Task>& list, const std::string& destPath);
    void MakeUrgent(const Task& task);
    void SendBackIfOverBudget(const Task& task);
    void TryAbrotNormalTaskForUrgent(int removeTarget);
    int CalcDownloadingThreadCount() const;

    void RegisterUpdate();
    void UnRegisterUpdate();
    void Update();
    void CheckDownloadingTaskFinished();
    void TryStartNewTask();
    static bool DeviceHasNetwork();

    State _curState = State::None;
    std::int32_t _threadLimit = 1;
    std::int64_t _realNeedDownloadSize = 0;
    std::int64_t _finishedTasksReceived = 0;
    std::vector<Task> _downloading;
    std::set<Task, ByPriority> _toDownloadQueue;
    std::map<std::string, Task> _toDownloadDict;
    std::vector<Task> _failList;
    std::vector<Task> _retryList;
    std::int32_t _normalPriority = 0;
    std::int32_t _urgentPriority = 2147483647;
    bool _isSpeedLimited = false;
    Engine::Ref<NuvraHttpDownloader::Tool::LoopCaller> _loopCaller;
    bool _isDone = false;
    bool _isRegisterUpdate = false;
    float timer = kTickSeconds;
    std::vector<Task> _tempCallbackList;
};

} // namespace Tarn::Framework::Http
