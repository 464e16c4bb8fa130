#pragma once

#include "engine/base/delegate.h"
#include "http/error_type.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarn::Framework::Http::NuvraHttpDownloader {

/// The description of one transfer, which the download helper reads through the bridge. It is complete before the
/// transfer starts and not changed afterwards, so the helper's threads read it without a lock; `OnFinish` comes on
/// one of those threads.
class DownloadArg {
public:
    explicit DownloadArg(DownloadType type) : downloadType(type) {}

    bool SplitFile() const { return downloadType == DownloadType::PartialFile; }

    void OnFinish(bool result) const {
        if (callback) callback(result);
    }

    DownloadType downloadType;
    std::vector<std::string> sourceUrls;
    std::string destPath;
    bool isMultiThread = false;
    std::int32_t threadLimit = -1;
    bool enableSpeedLimit = false;
    std::int64_t targetSize = -1;
    std::int64_t fromIndex = -1; ///< First byte of the range, for `PartialFile`.
    std::int64_t toIndex = -1;   ///< Last byte of the range, inclusive.
    std::string md5;
    Engine::Delegate<void(bool)> callback;
};

} // namespace Tarn::Framework::Http::NuvraHttpDownloader
