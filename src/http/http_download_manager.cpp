#include "http/http_download_manager.h"

#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "http/loop_caller.h"

#include <algorithm>

namespace Tarn::Framework::Http {

using NuvraHttpDownloader::DownloadArg;
using NuvraHttpDownloader::DownloadType;
using NuvraHttpDownloader::HttpDownloader;

namespace {

constexpr std::int32_t kUrgentRetryCountLimit = 6;
constexpr std::int32_t kUrgentThreadLimit = 2;
constexpr int kLastUrgentStartCount = 10;
constexpr std::size_t kFailListLimit = 3;

std::string LastComponent(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// --- Tasks
// ------------------------------------------------------------------------------------------------------------

HttpDownloadManager::TaskExecuter::TaskExecuter(const std::vector<std::string>& urlList, std::int64_t size,
                                                std::string md5, std::string destPath, bool urgent, std::int64_t from,
                                                std::int64_t to)
    : _type(urgent ? TaskType::Urgent : TaskType::Normal), _destPath(std::move(destPath)), _md5(std::move(md5)) {
    auto arg =
        std::make_shared<DownloadArg>(from >= 0 && to >= 0 ? DownloadType::PartialFile : DownloadType::WholeFile);
    arg->sourceUrls = urlList;
    arg->destPath = _destPath;
    arg->isMultiThread = urgent;
    arg->threadLimit = urgent ? kUrgentThreadLimit : 1;
    arg->targetSize = size;
    arg->fromIndex = from;
    arg->toIndex = to;
    arg->md5 = _md5;
    arg->callback = [this](bool suc) { OnDownloadComplete(suc); };
    _arg = arg;
    _downloader = std::make_unique<HttpDownloader>(_arg);
    if (urgent) {
        _downloader->EnableSpeedLimit(false);
        _downloader->SetOverrideRetryCountLimit(kUrgentRetryCountLimit);
    }
}

HttpDownloadManager::TaskExecuter::~TaskExecuter() {
    // The transfer reports into this task from its own thread: it goes, and its thread ends, first.
    _downloader.reset();
}

std::int64_t HttpDownloadManager::TaskExecuter::TotalReceived() {
    return _state.load(std::memory_order_acquire) == TaskState::None ? 0 : _downloader->TotalReceived();
}

void HttpDownloadManager::TaskExecuter::StartDownload() {
    _state.store(TaskState::Downloading, std::memory_order_release);
    _downloader->StartDownLoad();
}

void HttpDownloadManager::TaskExecuter::EnableSpeedLimit(bool isLimit) {
    if (_type == TaskType::Normal) _downloader->EnableSpeedLimit(isLimit);
}

void HttpDownloadManager::TaskExecuter::TurnToUrgent() {
    if (_type != TaskType::Normal) return;
    _type = TaskType::Normal2Urgent;
    _downloader->SetThreadLimit(kUrgentThreadLimit);
    _downloader->SetIsMultiThread(true);
    _downloader->EnableSpeedLimit(false);
    _downloader->SetOverrideRetryCountLimit(kUrgentRetryCountLimit);
}

void HttpDownloadManager::TaskExecuter::OnDownloadComplete(bool suc) {
    _isSuccess = suc;
    _state.store(TaskState::Finish, std::memory_order_release);
}

void HttpDownloadManager::TaskExecuter::DoCallback() {
    if (_callback.empty()) return;
    const std::string fileName = LastComponent(_arg->destPath);
    const ErrorType error = TopPriorityError();
    const std::vector<Callback> callbacks = _callback;
    for (const Callback& callback : callbacks) {
        if (callback(fileName, error)) {
            const auto found = std::find(_callback.begin(), _callback.end(), callback);
            if (found != _callback.end()) _callback.erase(found);
        }
    }
}

// --- Requests
// ---------------------------------------------------------------------------------------------------------

HttpDownloadManager::~HttpDownloadManager() {
    UnRegisterUpdate();
}

void HttpDownloadManager::Enqueue(const Task& task) {
    _toDownloadQueue.insert(task);
    _toDownloadDict[task->DestPath()] = task;
}

void HttpDownloadManager::Dequeue(const Task& task) {
    _toDownloadQueue.erase(task);
    _toDownloadDict.erase(task->DestPath());
}

HttpDownloadManager::Task HttpDownloadManager::FindRunning(const std::string& destPath) const {
    const auto found = std::find_if(_downloading.begin(), _downloading.end(),
                                    [&](const Task& task) { return task->DestPath() == destPath; });
    return found == _downloading.end() ? nullptr : *found;
}

HttpDownloadManager::Task HttpDownloadManager::TakeFrom(std::vector<Task>& list, const std::string& destPath) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Task& task) { return task->DestPath() == destPath; });
    if (found == list.end()) return nullptr;
    Task task = *found;
    list.erase(found);
    return task;
}

void HttpDownloadManager::MakeUrgent(const Task& task) {
    if (task->Type() != TaskExecuter::TaskType::Normal) return;
    task->TurnToUrgent();
    task->SetPriority(_urgentPriority--);
}

void HttpDownloadManager::SendBackIfOverBudget(const Task& task) {
    if (CalcDownloadingThreadCount() <= kMaxThreads) return;
    task->Abort();
    _finishedTasksReceived += task->TotalReceived();
    Enqueue(task);
    _downloading.erase(std::find(_downloading.begin(), _downloading.end(), task));
}

void HttpDownloadManager::Download(const std::vector<std::string>& urlList, std::int64_t size, const std::string& md5,
                                   const std::string& destPath, Callback callback) {
    if (const Task running = FindRunning(destPath)) {
        MakeUrgent(running);
        running->RegistCallback(std::move(callback));
        SendBackIfOverBudget(running);
        return;
    }
    if (const auto queued = _toDownloadDict.find(destPath); queued != _toDownloadDict.end()) {
        if (queued->second->MD5() == md5) queued->second->RegistCallback(std::move(callback));
    } else if (Task retried = TakeFrom(_retryList, destPath)) {
        retried->RegistCallback(std::move(callback));
        Enqueue(retried);
    } else if (Task failed = TakeFrom(_failList, destPath)) {
        failed->RegistCallback(std::move(callback));
        Enqueue(failed);
    } else {
        auto task = std::make_shared<TaskExecuter>(urlList, size, md5, destPath, false, -1, -1);
        task->RegistCallback(std::move(callback));
        task->SetPriority(_normalPriority--);
        Enqueue(task);
        _realNeedDownloadSize += HttpDownloader::CalcRealDownloadSize(destPath, size);
    }
    RegisterUpdate();
}

void HttpDownloadManager::DownloadUrgent(const std::vector<std::string>& urlList, std::int64_t size,
                                         const std::string& md5, const std::string& destPath, Callback callback,
                                         std::int64_t from, std::int64_t to) {
    if (const Task running = FindRunning(destPath)) {
        if (running->Type() == TaskExecuter::TaskType::Normal) {
            MakeUrgent(running);
            TryAbrotNormalTaskForUrgent(1);
        }
        running->RegistCallback(std::move(callback));
        SendBackIfOverBudget(running);
        return;
    }
    const auto queued = _toDownloadDict.find(destPath);
    Task listed;
    if (queued != _toDownloadDict.end()) {
        const Task task = queued->second;
        if (task->Type() == TaskExecuter::TaskType::Normal) {
            Dequeue(task);
            MakeUrgent(task);
            Enqueue(task);
        }
        task->RegistCallback(std::move(callback));
    } else if ((listed = TakeFrom(_retryList, destPath)) || (listed = TakeFrom(_failList, destPath))) {
        MakeUrgent(listed);
        listed->RegistCallback(std::move(callback));
        Enqueue(listed);
    } else {
        auto task = std::make_shared<TaskExecuter>(urlList, size, md5, destPath, true, from, to);
        task->RegistCallback(std::move(callback));
        task->SetPriority(_urgentPriority--);
        Enqueue(task);
    }
    TryAbrotNormalTaskForUrgent(2);
    RegisterUpdate();
}

void HttpDownloadManager::TryAbrotNormalTaskForUrgent(int removeTarget) {
    int removed = 0;
    for (auto i = _downloading.size(); i-- > 0 && removed < removeTarget;) {
        const Task task = _downloading[i];
        if (task->Type() != TaskExecuter::TaskType::Normal) continue;
        task->Abort();
        _finishedTasksReceived += task->TotalReceived();
        Enqueue(task);
        _downloading.erase(_downloading.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
    }
}

void HttpDownloadManager::Start() {
    _isDone = false;
    for (const Task& task : _retryList) {
        if (task->IsValuable()) Enqueue(task);
    }
    _retryList.clear();
    _curState = State::Running;
    RegisterUpdate();
}

void HttpDownloadManager::Abort() {
    if (_curState == State::Abort) return;
    _curState = State::Abort;
    for (auto i = _downloading.size(); i-- > 0;) {
        const Task task = _downloading[i];
        if (task->Type() != TaskExecuter::TaskType::Normal) continue;
        task->Abort();
        _finishedTasksReceived += task->TotalReceived();
        _retryList.push_back(task);
        _downloading.erase(_downloading.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HttpDownloadManager::SetThreadLimit(std::int32_t threadNum) {
    _threadLimit = std::min(threadNum, kMaxThreads);
}

void HttpDownloadManager::SetIsLimitSpeed(bool isLimit) {
    _isSpeedLimited = isLimit;
    for (const Task& task : _downloading) task->EnableSpeedLimit(isLimit);
}

void HttpDownloadManager::SetLimitSpeed(std::int64_t speed) {
    HttpDownloader::SetLimitSpeed(speed);
}

std::int64_t HttpDownloadManager::CompleteSize() const {
    std::int64_t running = 0;
    if (_curState == State::Running) {
        for (const Task& task : _downloading) {
            if (task->Type() != TaskExecuter::TaskType::Urgent) running += task->TotalReceived();
        }
    }
    return std::min(_realNeedDownloadSize, _finishedTasksReceived + running);
}

int HttpDownloadManager::CalcDownloadingThreadCount() const {
    int count = 0;
    for (const Task& task : _downloading) count += task->IsUrgent() ? 2 : 1;
    return count;
}

// --- Ticking
// ----------------------------------------------------------------------------------------------------------

void HttpDownloadManager::RegisterUpdate() {
    if (_isRegisterUpdate) return;
    _isRegisterUpdate = true;
    timer = kTickSeconds;
    if (!_loopCaller) {
        const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New(std::string(kLoopCallerName));
        _loopCaller = object->AddComponent<NuvraHttpDownloader::Tool::LoopCaller>();
    }
    _loopCaller->action = [this] { Update(); };
}

void HttpDownloadManager::UnRegisterUpdate() {
    if (!_isRegisterUpdate) return;
    _isRegisterUpdate = false;
    if (_loopCaller) {
        _loopCaller->action = nullptr;
        Engine::Destroy(_loopCaller->Owner());
    }
    _loopCaller = nullptr;
}

void HttpDownloadManager::Update() {
    timer += Engine::Time::DeltaTime();
    if (timer < kTickSeconds) return;
    timer = 0;
    CheckDownloadingTaskFinished();
    TryStartNewTask();
}

bool HttpDownloadManager::DeviceHasNetwork() {
    return Engine::Application::Current().reachability != Engine::Reachability::None;
}

void HttpDownloadManager::CheckDownloadingTaskFinished() {
    if (_downloading.empty()) return;
    _tempCallbackList.clear();
    const auto append = [](std::vector<Task>& to, const std::vector<Task>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (auto i = _downloading.size(); i-- > 0;) {
        const Task task = _downloading[i];
        if (!task->IsFinish()) continue;
        if (task->Type() != TaskExecuter::TaskType::Urgent) _finishedTasksReceived += task->TotalReceived();
        _downloading.erase(_downloading.begin() + static_cast<std::ptrdiff_t>(i));
        if (task->IsSuccess()) {
            _tempCallbackList.push_back(task);
            for (const Task& failed : _failList) Enqueue(failed);
            _failList.clear();
            continue;
        }
        if (task->TopPriorityError() == ErrorType::NetError && DeviceHasNetwork()) {
            _failList.push_back(task);
            _tempCallbackList.push_back(task);
            const auto limit =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(_threadLimit, 0)), kFailListLimit);
            const bool othersPending = !_toDownloadQueue.empty() || !_downloading.empty();
            if (_failList.size() < limit && othersPending) continue;
            append(_retryList, _failList);
            append(_tempCallbackList, _failList);
            _failList.clear();
            continue;
        }
        append(_retryList, _failList);
        append(_tempCallbackList, _failList);
        _retryList.push_back(task);
        _tempCallbackList.push_back(task);
        _failList.clear();
    }
    const std::vector<Task> callbacks = std::exchange(_tempCallbackList, {});
    for (const Task& task : callbacks) task->DoCallback();
}

void HttpDownloadManager::TryStartNewTask() {
    if (_toDownloadQueue.empty()) {
        if (_downloading.empty()) {
            _curState = State::None;
            _isDone = true;
            UnRegisterUpdate();
        }
        return;
    }
    const int threads = CalcDownloadingThreadCount();
    const Task first = *_toDownloadQueue.begin();
    const bool windingDown = first->IsAbort() && first->IsAborting();
    const bool fits =
        first->IsUrgent() ? threads <= kLastUrgentStartCount : threads < _threadLimit && _curState == State::Running;
    if (!windingDown && fits) {
        Dequeue(first);
        _downloading.push_back(first);
        first->EnableSpeedLimit(_isSpeedLimited);
        first->StartDownload();
    }
    if (_curState == State::Abort && _downloading.empty() && !_toDownloadQueue.empty() &&
        (*_toDownloadQueue.begin())->Type() == TaskExecuter::TaskType::Normal) {
        UnRegisterUpdate();
    }
}

} // namespace Tarn::Framework::Http
