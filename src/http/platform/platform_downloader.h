#pragma once

#include "http/download_arg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform {

/// What one transfer offers the download queue, whatever carries it out. Main thread.
class PlatformDownloader {
public:
    virtual ~PlatformDownloader() = default;

    virtual void EnableSpeedLimit(bool isLimit) = 0;
    virtual std::int32_t TopPriorityError() = 0;
    virtual std::int64_t TotalReceived() = 0;
    virtual bool IsAbort() = 0;
    virtual bool IsAborting() = 0;
    virtual void StartDownLoad() = 0;
    virtual void Abort() = 0;
    virtual void SetOverrideRetryCountLimit(std::int32_t times) = 0;
    virtual void SetIsMultiThread(bool isMultiThread) = 0;
    virtual void SetThreadLimit(std::int32_t threadlimit) = 0;

    /// The path with the platform's separator: here every backslash becomes a slash.
    static std::string FormatPathSeparator(std::string_view path);

protected:
    explicit PlatformDownloader(std::shared_ptr<const DownloadArg> arg) : arg_(std::move(arg)) {}

    const std::shared_ptr<const DownloadArg>& Arg() const { return arg_; }

private:
    std::shared_ptr<const DownloadArg> arg_;
};

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform
