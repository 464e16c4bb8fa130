#pragma once

#include "http/download_arg.h"
#include "http/platform/platform_downloader.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tarn::Framework::Http::NuvraHttpDownloader {

/// The facade of one transfer: it makes the platform's downloader for its argument and forwards to it. Main thread.
class HttpDownloader {
public:
    explicit HttpDownloader(std::shared_ptr<const DownloadArg> arg);

    std::int64_t TotalReceived() { return _downloader->TotalReceived(); }
    bool IsAbort() { return _downloader->IsAbort(); }
    bool IsAborting() { return _downloader->IsAborting(); }
    std::int32_t TopPriorityError() { return _downloader->TopPriorityError(); }
    void EnableSpeedLimit(bool isLimit) { _downloader->EnableSpeedLimit(isLimit); }
    void SetOverrideRetryCountLimit(std::int32_t times) { _downloader->SetOverrideRetryCountLimit(times); }
    void StartDownLoad() { _downloader->StartDownLoad(); }
    void SetIsMultiThread(bool isMultiThread) { _downloader->SetIsMultiThread(isMultiThread); }
    void Abort() { _downloader->Abort(); }

    /// Only a limit above 0 is passed on.
    void SetThreadLimit(std::int32_t limit);

    static std::int64_t CalcRealDownloadSize(std::string_view destPath, std::int64_t targetSize);
    static void SetLimitSpeed(std::int64_t speed);

    /// Whether the last component of a path names a partial file of the helper; `fileName` is then the part before
    /// its first "_temp_" (the destination's file name), else empty.
    static bool TryGetFileNameWithoutExtensionFromTempFile(std::string_view tempFilePath, std::string& fileName);

private:
    std::unique_ptr<Platform::PlatformDownloader> _downloader;
};

} // namespace Tarn::Framework::Http::NuvraHttpDownloader
