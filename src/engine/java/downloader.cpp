/*
 * Runs one download on a worker thread and reports its result to the argument object. Start resets
 * the shared flags and launches Run, which reads the job and hands it to Fetch; that tries the
 * sources in rounds, with FetchOnce filling the partial file and Finish checking and renaming it.
 * A code of 0 means success, a positive one a failure and -1 an abort, which is not reported.
 * Abort sets one flag and wakes the worker from either a rest between rounds or an HTTP wait.
 */
#include "engine/java/downloader.h"

#include "engine/base/file.h"
#include "engine/base/log.h"
#include "engine/java/http_attempt.h"
#include "engine/java/md5.h"

#include <cerrno>
#include <filesystem>

namespace Engine::Java::DownloadHelper {
namespace {

constexpr auto kRestPerRound = std::chrono::milliseconds(250);

/// The error that matters most of those seen: the highest bit.
std::int32_t MoreImportant(std::int32_t seen, std::int32_t error) {
    // Each code is a single bit, so the greater number is the higher bit.
    return error > seen ? error : seen;
}

std::int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // -1 never equals the target size of a valid job, so an unreadable file counts as a mismatch.
    return error ? -1 : static_cast<std::int64_t>(size);
}

} // namespace

Downloader::Downloader(std::shared_ptr<Proxy> arg, Options options)
    : arg_(std::move(arg)), options_(std::move(options)), retryCountLimit_(options_.retryCountLimit) {}

Downloader::~Downloader() {
    Abort();
    // Destroying a thread that is still joinable would terminate the process.
    if (worker_.joinable()) worker_.join();
}

Value Downloader::Invoke(std::string_view method, Arguments arguments) {
    const auto argument = [&]<class T>(std::type_identity<T>) {
        if (arguments.size() != 1) throw JavaException("java.lang.IllegalArgumentException: {}", method);
        return ValueAs<T>(arguments[0], method);
    };
    if (method == "StartDownLoad") {
        Start();
    } else if (method == "Abort") {
        Abort();
    } else if (method == "TotalReceived") {
        return received_.load();
    } else if (method == "TopPriorityError") {
        return topError_.load();
    } else if (method == "IsAborting") {
        // True only while an aborted run is still winding down.
        return abort_.load() && running_.load();
    } else if (method == "EnableSpeedLimit") {
        speedLimited_ = argument(std::type_identity<bool>());
    } else if (method == "SetOverrideRetryCountLimit") {
        // A limit of 0 still allows one round, since the limit counts the repeats.
        retryCountLimit_ = std::max(argument(std::type_identity<std::int32_t>()), 0);
    } else if (method == "SetIsMultiThread" || method == "SetThreadLimit") {
        // One connection serves each transfer; these are hints that the helper may ignore.
    } else {
        throw JavaException("java.lang.NoSuchMethodError: Downloader.{}", method);
    }
    return {};
}

Value Downloader::Field(std::string_view name) const {
    if (name == "IsAbort") return abort_.load();
    throw JavaException("java.lang.NoSuchFieldError: Downloader.{}", name);
}

void Downloader::Start() {
    // A run that has reported is as good as over: its thread only has to end.
    if (running_ && !reported_) return;
    // The old thread must be joined before worker_ is assigned again, and before the reset below,
    // which its last writes would otherwise disturb.
    if (worker_.joinable()) worker_.join();
    reported_ = false;
    abort_ = false;
    received_ = 0;
    topError_ = 0;
    running_ = true;
    worker_ = std::thread([this] { Run(); });
}

void Downloader::Abort() {
    // The lock closes the gap in Rest between testing the flag and falling asleep, where a
    // notification would be lost. It also keeps multi_ from being withdrawn and freed while it is
    // being woken.
    const std::lock_guard lock(wakeMutex_);
    abort_ = true;
    WakeHttpAttempt(multi_);
    wake_.notify_all();
}

bool Downloader::Rest(std::chrono::milliseconds duration) {
    std::unique_lock lock(wakeMutex_);
    return !wake_.wait_for(lock, duration, [this] { return abort_.load(); });
}

Downloader::Job Downloader::ReadJob() {
    Proxy& arg = *arg_;
    const auto get = [&]<class T>(std::string_view method, std::type_identity<T>) {
        return ValueAs<T>(arg.Invoke(method, {}), method);
    };
    Job job;
    job.urls = get("GetSourceUrls", std::type_identity<std::vector<std::string>>());
    job.destPath = get("GetDestPath", std::type_identity<std::string>());
    job.targetSize = get("GetTargetSize", std::type_identity<std::int64_t>());
    job.split = get("GetSplitFile", std::type_identity<bool>());
    job.from = get("GetFromIndex", std::type_identity<std::int64_t>());
    job.to = get("GetToIndex", std::type_identity<std::int64_t>());
    job.md5 = get("GetMD5", std::type_identity<std::string>());
    // This only switches the limit on: a false answer leaves an earlier EnableSpeedLimit(true) in
    // force.
    if (get("IsLimitSpeed", std::type_identity<bool>())) speedLimited_.store(true);
    return job;
}

void Downloader::Run() {
    // Stands when reading the job or fetching throws.
    std::int32_t error = kException;
    try {
        error = Fetch(ReadJob());
    } catch (const std::exception& failure) {
        Log::Error("Download helper: {}", failure.what());
    }
    if (error >= 0) {
        topError_ = error;
        if (!abort_) {
            // Set before the callback, so that a Start following the report is not turned away
            // while this thread is still ending.
            reported_ = true;
            const Value result[] = {Value(error == kNone)};
            RunLogged([&] { arg_->Invoke("OnComplete", result); });
        }
    }
    running_ = false;
}

std::int32_t Downloader::Fetch(const Job& job) {
    // The range of a split job includes both ends: from 100 to 199 needs a target size of 100.
    const bool valid = !job.urls.empty() && !job.destPath.empty() && job.targetSize >= 0 &&
                       (!job.split || (job.from >= 0 && job.to - job.from + 1 == job.targetSize));
    if (!valid) return kException;
    if (AlreadyThere(job)) return kNone;

    // The start is part of the name, so parts of one destination that begin at different bytes
    // keep separate partial files.
    const std::string partialPath = PartialPath(options_, job.destPath, job.split ? job.from : 0);
    std::int32_t seen = kNone;
    for (int round = 0; round <= retryCountLimit_; ++round) {
        bool everyoneLacksIt = true;
        for (const std::string& url : job.urls) {
            if (abort_) return -1;
            std::int32_t error = FetchOnce(job, partialPath, url);
            if (error == kNone) error = Finish(job, partialPath);
            // Leaves on success and on an abort (-1) alike; only positive codes move on to the
            // next source.
            if (error <= kNone) return error;
            seen = MoreImportant(seen, error);
            // Another source would meet the same full disk.
            if (error == kHardDiskFull) return seen;
            everyoneLacksIt = everyoneLacksIt && error == kMissingFile;
        }
        // Once every source of a round has answered that the file is missing, further rounds are
        // pointless.
        if (everyoneLacksIt) return seen;
        // The rests grow by 250 ms: with a limit of 2 there are three rounds, with 250 ms after
        // the first, 500 ms after the second and none after the last.
        if (round < retryCountLimit_ && !Rest(kRestPerRound * (round + 1))) return -1;
    }
    return seen;
}

std::int32_t Downloader::FetchOnce(const Job& job, const std::string& partialPath, const std::string& url) {
    try {
        CreateFolders(std::filesystem::path(partialPath).parent_path().string());
        File partial(partialPath, File::Mode::Update);
        std::int64_t have = partial.Length();
        // More bytes than the target cannot be the beginning of it, so the file starts over.
        if (have > job.targetSize) {
            partial.SetLength(0);
            have = 0;
        }
        // A complete partial file goes straight to Finish. This also keeps an empty range out of
        // the request below, which needs at least one wanted byte.
        if (have == job.targetSize) return kNone;
        // For a split part from byte 100 with a target of 100 and 40 bytes on disk, this asks for
        // 60 bytes at source offset 140 and writes them from file offset 40.
        HttpAttempt attempt{
            .url = url,
            .partial = &partial,
            .have = have,
            .want = job.targetSize - have,
            .sourceOffset = (job.split ? job.from : 0) + have,
            .rangeOfSource = job.split,
            .stallSeconds = options_.stallSeconds,
            .abort = &abort_,
            .speedLimited = &speedLimited_,
            .received = &received_,
            .publishWaker =
                [this](void* multi) {
                    const std::lock_guard lock(wakeMutex_);
                    multi_ = multi;
                },
        };
        const std::int32_t error = RunHttpAttempt(attempt);
        // A partial file that holds nothing is no progress to keep.
        if (error != kNone && partial.Length() == 0) std::filesystem::remove(partialPath);
        return error;
    } catch (const IoError& error) {
        return error.Code() == ENOSPC || error.Code() == EDQUOT || error.Code() == EFBIG ? kHardDiskFull : kIOException;
    }
}

std::int32_t Downloader::Finish(const Job& job, const std::string& partialPath) const {
    try {
        if (FileSize(partialPath) != job.targetSize) return kNetError;
        if (!job.md5.empty() && !SameDigest(FileMd5(partialPath), job.md5)) {
            // Wrong bytes must not be resumed: the next round starts over.
            std::filesystem::remove(partialPath);
            return kMD5Error;
        }
        // Synced before the rename, so that the destination does not take its name before its
        // bytes are on disk.
        File(partialPath, File::Mode::Update).Sync();
    } catch (const IoError&) {
        return kIOException;
    }
    try {
        RenameFile(partialPath, job.destPath);
    } catch (const IoError& error) {
        return error.Code() == ENOSPC ? kHardDiskFull : kCombineFile;
    }
    return kNone;
}

bool Downloader::AlreadyThere(const Job& job) const {
    if (FileSize(job.destPath) != job.targetSize) return false;
    try {
        // Without an MD5, an equal size proves nothing, so the file is fetched again.
        return job.md5.empty() ? false : SameDigest(FileMd5(job.destPath), job.md5);
    } catch (const IoError&) {
        return false;
    }
}

} // namespace Engine::Java::DownloadHelper
