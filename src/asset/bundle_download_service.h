#pragma once

#include "asset/i_resource_loader.h"

#include "engine/base/delegate.h"

#include <cstdint>
#include <string>

namespace Tarn::Framework::Asset {

/// What the bundle loader needs of the sub-package download service: a bundle that neither package holds is fetched
/// at once, and the service calls back exactly once on the main thread with the bundle's name and 0 when the file is
/// in place at its outer path, or the error bits of the transfer otherwise; also when it cannot start the download.
/// Main thread only.
class IBundleDownloadService {
public:
    using FinishCallback = Engine::Delegate<void(std::string, std::int32_t)>;

    virtual ~IBundleDownloadService() = default;

    virtual void AddUrgentBundleDownloadTask(const std::string& bundleName, FinishCallback finish) = 0;

    /// The MD5 by which the sub-package table knows the bundle, for the error log; empty when it has none.
    virtual std::string BundleMd5(const std::string& bundleName) = 0;

    virtual void DownloadSubpackage(std::int32_t maxDownloadingTask, DownloadProgressCallback callback,
                                    double limitSpeed, bool isBackgroundDownloading) = 0;
    virtual bool IsSubpackageReady() = 0;
    virtual void Pause() = 0;
};

} // namespace Tarn::Framework::Asset
