#pragma once

#include "engine/java/java_bridge.h"

#include <cstdint>
#include <string>
#include <string_view>

// The platform's download helper, reached through the bridge as the class
// "com.tarn.nuvranativedownloader.DownloadHelper". It makes one downloader object per transfer, bound to a native
// argument object of the interface "com.tarn.nuvranativedownloader.IDownloadArg", which it reads by method name and
// tells of the result.
//
// Static members, as the bridge reaches them:
//   CreateDownloader(IDownloadArg) -> downloader      SetLimitSpeed(long bytesPerSecond; 0 or less: none)
//   CalcRealDownloadSize(String path, long size) -> long, the bytes still missing given the partial file there
//   TempMarkStr, TempExtension (String): how partial files are named, destination + mark + start + extension
//   StallTimeout (int seconds), RetryCountLimit (int): the defaults of every later transfer
// A downloader: StartDownLoad(), Abort(), TotalReceived() -> long, TopPriorityError() -> int, IsAborting() ->
// boolean, the field IsAbort (boolean), EnableSpeedLimit(boolean), SetOverrideRetryCountLimit(int),
// SetIsMultiThread(boolean), SetThreadLimit(int).
namespace Engine::Java::DownloadHelper {

inline constexpr std::string_view kClassName = "com.tarn.nuvranativedownloader.DownloadHelper";
inline constexpr std::string_view kArgInterface = "com.tarn.nuvranativedownloader.IDownloadArg";

/// The error bits that a downloader reports, its most important first in `TopPriorityError`.
enum Error : std::int32_t {
    kNone = 0,
    kNetError = 1,
    kIOException = 2,
    kException = 4,
    kCombineFile = 8,
    kMissingFile = 16,
    kHardDiskFull = 32,
    kMD5Error = 64,
};

/// The static side of the class, for the bridge's registry.
ClassDefinition Definition();

/// The values that the static fields hold now. Any thread.
struct Options {
    std::string tempMark = "_temp_";
    std::string tempExtension = ".temp";
    int stallSeconds = 30;
    int retryCountLimit = 2;
};
Options CurrentOptions();

/// The partial file of a transfer to `destPath` that starts at byte `from` of its source.
std::string PartialPath(const Options& options, std::string_view destPath, std::int64_t from);

} // namespace Engine::Java::DownloadHelper
