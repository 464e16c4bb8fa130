#pragma once

#include <cstdint>

namespace Tarn::Framework::Asset {

/// Where the sub-package download stands, as scripts see it.
enum class SubpackageState : std::int32_t {
    Idle = 0,
    Downloading = 1,
    WaitLocalAreaNetwork = 2,
    DownloadingError = 3,
    SplitingError = 4,
    Pause = 5,
    Spliting = 6,
    Abort = 7,
    Complete = 8,
};

/// Why the sub-package download stopped, as scripts see it.
enum class SubpackageError : std::int32_t {
    None = 0,
    Pause = 1,
    NetworkChange = 2,
    DecodeError = 3,
    MD5Error = 4,
    DownloadError = 5,
    HttpStatusCode404Error = 6,
    HardDiskFullError = 7,
    MissingError = 8,
};

} // namespace Tarn::Framework::Asset
