// The split worker of the download service: one thread-pool task per run, which cuts the downloaded chunks into
// bundle files. It shares the state, the error, the split queue and the two split counters with the main thread, and
// calls nothing of the transfer layer: a failure is told through the state and the error.

#include "asset/download_service.h"

#include "core/filesystem/disk_utils.h"
#include "core/filesystem/file_util.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/log.h"

#include <chrono>
#include <filesystem>
#include <utility>

namespace Tarn::Framework::Asset {
namespace {

namespace fs = std::filesystem;

// Queueing a chunk does not wake the worker, so this also bounds how long a new chunk or a changed
// state goes unnoticed.
constexpr auto kIdleSleep = std::chrono::milliseconds(200);
constexpr std::size_t kCopyBlock = std::size_t{64} * 1024;

/// A chunk that fails this often in one run is given up: its files go, and the next run fetches it anew.
constexpr int kSplitAttempts = 3;

} // namespace

// Appends at the back, so a chunk that failed is retried only after the chunks already waiting.
void DownloadService::SplitQueue::Push(std::string name, int failures) {
    const std::lock_guard lock(mutex);
    items.emplace_back(std::move(name), failures);
}

// Never waits: an empty queue gives false and leaves the item as it was.
bool DownloadService::SplitQueue::TryTake(std::pair<std::string, int>& item) {
    const std::lock_guard lock(mutex);
    if (items.empty()) return false;
    item = std::move(items.front());
    items.pop_front();
    return true;
}

// Copies the names under the lock, so the caller can add up sizes without holding up a push.
std::vector<std::string> DownloadService::SplitQueue::Snapshot() {
    const std::lock_guard lock(mutex);
    std::vector<std::string> names;
    for (const auto& [name, failures] : items) names.push_back(name);
    return names;
}

bool DownloadService::SplitQueue::Empty() {
    const std::lock_guard lock(mutex);
    return items.empty();
}

void DownloadService::SplitQueue::GiveUp(std::string name) {
    const std::lock_guard lock(mutex);
    givenUp.push_back(std::move(name));
}

// The exchange leaves an empty list behind, so each given-up name is handed out once.
std::vector<std::string> DownloadService::SplitQueue::TakeGivenUp() {
    const std::lock_guard lock(mutex);
    return std::exchange(givenUp, {});
}

// Covers quitting only; a pause shows as the Idle state and is tested separately.
bool DownloadService::ShouldStop() const {
    return _quitting.load();
}

// Sleeps up to kIdleSleep and returns false as soon as quitting is set. The predicate keeps a
// spurious wake from ending the sleep early.
bool DownloadService::Rest() {
    std::unique_lock lock(_workerMutex);
    return !_workerWake.wait_for(lock, kIdleSleep, [this] { return _quitting.load(); });
}

bool DownloadService::IsUrgentlyDownloading(const std::string& bundleName) {
    const std::lock_guard lock(_urgentMutex);
    return _urgentDownloadingBundles.contains(bundleName);
}

// The worker's loop. It takes one chunk at a time, splits it and goes straight to the next; it
// rests only when nothing could be taken or a split failed. It leaves on quit, on a state of
// Complete, or after the last chunk, when it sets Complete itself.
void DownloadService::UpdateSplitQueue(SplitQueue& queue) {
    // Clears the running flag on every way out, exceptions included. Holding the mutex while doing
    // so keeps a thread that waits on the condition variable for this flag from missing the
    // notification.
    struct Leave {
        DownloadService& service;
        ~Leave() {
            const std::lock_guard lock(service._workerMutex);
            service._workerRunning = false;
            service._workerWake.notify_all();
        }
    } leave{*this};

    if (_state.load() == SubpackageState::Complete) return;
    for (;;) {
        if (ShouldStop()) return;
        std::pair<std::string, int> item;
        // The state is tested before the take, so that in Idle the chunk stays in the queue
        // instead of being lost.
        if (_state.load() != SubpackageState::Idle && queue.TryTake(item)) {
            const auto& [chunkName, failures] = item;
            const SubPackageChunkInfo* info = _bundleInfoContainer.TryGetChunkInfo(chunkName);
            if (!info) continue;
            // A total of -1 means that the split work has not been measured yet. The completed
            // count is reset before the new total is published, and the chunk in hand is passed
            // along because it has already left the queue.
            if (_totalSize.load() == -1) {
                _splitingCompletedSize.exchange(0);
                _totalSize.exchange(GetSplitTotalSize(queue, *info));
            }
            try {
                ProcessChunk(chunkName, info->compressMethod);
                continue;
            } catch (const std::exception& error) {
                // False means quitting. Otherwise control falls through to the rest below, so a
                // failing chunk is not retried in a tight loop.
                if (!SplitFailed(queue, chunkName, failures, error)) return;
            }
        }
        // An empty queue alone does not end the run: in any state but Spliting, more chunks may
        // still be queued.
        if (queue.Empty() && _state.load() == SubpackageState::Spliting) break;
        if (!Rest()) return;
        if (_state.load() == SubpackageState::Complete) return;
    }
    std::error_code ignored;
    // The empty name gives the work folder itself. Its removal comes before the state changes, and
    // an error here does not keep the run from completing.
    fs::remove_all(GetTempChunkPath(""), ignored);
    _state = SubpackageState::Complete;
}

// Requeues or gives up the chunk, then publishes state and error. Returns false only when
// quitting, in which case queue, state and error stay untouched.
bool DownloadService::SplitFailed(SplitQueue& queue, const std::string& chunkName, int failures,
                                  const std::exception& error) {
    Engine::Log::Error("Split chunk \"{}\" failed: {}", chunkName, error.what());
    if (ShouldStop()) return false;
    const auto* io = dynamic_cast<const Engine::IoError*>(&error);
    const SubpackageError raised =
        io && DiskUtils::IsHardDiskFull(*io) ? SubpackageError::HardDiskFullError : SubpackageError::DecodeError;
    // With three attempts, a chunk taken with 0 failures returns with 1, then with 2; the third
    // failure gives 2 + 1 = 3 and ends in the other branch.
    if (failures + 1 < kSplitAttempts) {
        queue.Push(chunkName, failures + 1);
    } else {
        // The chunk goes with its decoded copy, so that the next run downloads it again.
        std::error_code ignored;
        fs::remove(GetTempChunkPath(chunkName), ignored);
        fs::remove(GetTempChunkPath(chunkName + std::string(kTempChunkExtension)), ignored);
        queue.GiveUp(chunkName);
    }
    // The state goes first: the main thread waits while the error is still none.
    _state = SubpackageState::SplitingError;
    RaiseError(raised);
    return true;
}

// Measures a chunk in the bytes that splitting will count: the file size for an uncompressed
// chunk, the sum of its bundle sizes for a compressed one, whose file is not as large as what
// comes out. Unknown chunks and bundles add 0.
std::int64_t DownloadService::SplitSize(const std::string& chunkName) {
    const SubPackageChunkInfo* chunk = _bundleInfoContainer.TryGetChunkInfo(chunkName);
    if (!chunk) {
        Engine::Log::Error("[FinishDownload] Can't get chunk info.");
        return 0;
    }
    if (chunk->compressMethod == BundleCompressMethod::None) return chunk->fileSize;
    std::int64_t size = 0;
    const auto& index = _bundleInfoContainer.Chunk2Bundles();
    if (const auto found = index.find(chunkName); found != index.end()) {
        for (const std::string& name : found->second) {
            if (const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(name)) {
                size += bundle->BundleSize;
            } else {
                Engine::Log::Info("Can't get info of bundle \"{}\".", name);
            }
        }
    }
    return size;
}

// Adds the chunk in hand to those still queued: 300 and 200 waiting plus 100 in hand give 600. A
// sum of 0 becomes 1, so the total is never zero.
std::int64_t DownloadService::GetSplitTotalSize(SplitQueue& queue, const SubPackageChunkInfo& info) {
    std::int64_t total = 0;
    for (const std::string& name : queue.Snapshot()) total += SplitSize(name);
    total += SplitSize(info.fileName);
    return total == 0 ? 1 : total;
}

void DownloadService::ProcessChunk(const std::string& chunkName, BundleCompressMethod compressMethod) {
    switch (compressMethod) {
    case BundleCompressMethod::None:
        SplitChunk(chunkName);
        return;
    case BundleCompressMethod::Lzma:
        ProcessLzmaChunk(chunkName);
        SplitChunk(chunkName + std::string(kTempChunkExtension));
        // Only now, with its bundles out, may the downloaded chunk go: a failed split is retried from it.
        Core::FileUtil::DeleteFile(GetTempChunkPath(chunkName));
        return;
    case BundleCompressMethod::Zip:
        break;
    }
    // The exception reaches the worker's loop and counts as a failed split like any other.
    throw Engine::FormatError("The chunk \"{}\" is stored with Zip, which the client cannot decode.", chunkName);
}

void DownloadService::ProcessLzmaChunk(const std::string& chunkName) {
    if (!_decoder) _decoder = std::make_unique<LzmaDecoder>();
    const std::string output = GetTempChunkPath(chunkName + std::string(kTempChunkExtension));
    // A stopped decode leaves a partial output, so it throws here to keep the split from running
    // on it.
    if (!_decoder->Decode(GetTempChunkPath(chunkName), output, [this] { return ShouldStop(); })) {
        throw Engine::Error("The split stopped at quit.");
    }
}

void DownloadService::SplitChunk(const std::string& chunkTempFileName) {
    std::string chunkName = chunkTempFileName;
    // The bundle index knows chunks by their plain name, so "a.tempChunk" is looked up as "a".
    for (std::size_t at; (at = chunkName.find(kTempChunkExtension)) != std::string::npos;) {
        chunkName.erase(at, kTempChunkExtension.size());
    }
    const std::string chunkPath = GetTempChunkPath(chunkTempFileName);
    const auto& index = _bundleInfoContainer.Chunk2Bundles();
    const auto listed = index.find(chunkName);
    {
        // The enclosing block closes this file before the chunk is deleted at the end.
        const Engine::File chunk(chunkPath, Engine::File::Mode::Read);
        std::vector<std::uint8_t> buffer(kCopyBlock);
        const std::vector<std::string> none;
        for (const std::string& name : listed == index.end() ? none : listed->second) {
            if (_state.load() == SubpackageState::Idle || ShouldStop()) return;
            const SubPackageBundleInfo* bundle = _bundleInfoContainer.TryGetBundleInfo(name);
            if (!bundle) {
                Engine::Log::Error("SplitChunk: Can't find file \"{}\" in bundle list.", name);
                continue;
            }
            // A bundle without a path makes at() throw, which fails the whole chunk.
            const std::string& outerPath = _outerPaths.at(name);
            // A skipped bundle still counts with its full size, since the measured total includes
            // it.
            if (IsUrgentlyDownloading(name) || fs::exists(outerPath)) {
                _splitingCompletedSize.fetch_add(bundle->BundleSize);
                continue;
            }
            // The data is written under a temporary name beside the target, so the final name
            // appears only once the bundle is whole.
            const std::string tempPath = outerPath + std::string(kTempChunkExtension);
            Core::FileUtil::EnsureFolder(tempPath);
            {
                Engine::File out(tempPath, Engine::File::Mode::Create);
                std::int64_t copied = 0;
                while (copied < bundle->BundleSize) {
                    if (ShouldStop()) {
                        out.SetLength(0);
                        Core::FileUtil::DeleteFile(tempPath);
                        throw Engine::Error("The split stopped at quit.");
                    }
                    // A bundle of 150000 bytes is copied in blocks of 65536, 65536 and 18928
                    // bytes.
                    const auto want = static_cast<std::size_t>(
                        std::min<std::int64_t>(bundle->BundleSize - copied, static_cast<std::int64_t>(buffer.size())));
                    const std::size_t read = chunk.ReadAt(bundle->ChunkFrom + copied, std::span(buffer.data(), want));
                    _splitingCompletedSize.fetch_add(static_cast<std::int64_t>(read));
                    // Only a read of nothing ends the copy early; a short read just leads to
                    // another round.
                    if (read == 0) {
                        Engine::Log::Error("SplitChunk: read bundle \"{}\" from chunk failed.", name);
                        break;
                    }
                    out.WriteAt(copied, std::span<const std::uint8_t>(buffer.data(), read));
                    copied += static_cast<std::int64_t>(read);
                }
                if (copied < bundle->BundleSize) {
                    // An incomplete bundle never takes the bundle's name.
                    Core::FileUtil::DeleteFile(tempPath);
                    throw Engine::FormatError("The chunk \"{}\" ends inside bundle \"{}\".", chunkName, name);
                }
            }
            // Checked again because an urgent download may have delivered the bundle during the
            // copy; its file wins.
            if (fs::exists(outerPath)) {
                Engine::Log::Error("SplitChunk: the bundle \"{}\" appeared meanwhile and is left as it is.", name);
                Core::FileUtil::DeleteFile(tempPath);
                continue;
            }
            Engine::RenameFile(tempPath, outerPath);
        }
    }
    Core::FileUtil::DeleteFile(chunkPath);
}

} // namespace Tarn::Framework::Asset
