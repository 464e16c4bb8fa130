#pragma once

#include <cstdint>
#include <string>

namespace Tarn::Framework::Http::NuvraHttpDownloader {

/// The error of a finished transfer as the download helper reports it: one value, its most important error.
enum class ErrorType : std::int32_t {
    None = 0,
    NetError = 1,
    IOException = 2,
    Exception = 4,
    CombineFile = 8,
    MissingFile = 16,
    HardDiskFull = 32,
    MD5Error = 64,
};

/// The member's name, such as "MD5Error"; a value that is no single member gives its number.
std::string ToString(ErrorType error);

/// How a transfer fetches its source.
enum class DownloadType : std::int32_t { WholeFile = 0, PartialFile = 1 };

} // namespace Tarn::Framework::Http::NuvraHttpDownloader
