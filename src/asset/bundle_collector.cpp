/*
 * Collects in two steps: queued handles still at zero first move to `gcList_`, up to the limit,
 * and then each listed bundle leaves both tables before it is unloaded. `Collect` and `CollectAll`
 * differ only in the limit they pass.
 */
#include "asset/bundle_collector.h"

#include <limits>

namespace Tarn::Framework::Asset {
namespace {
constexpr std::size_t kGcListCapacity = 128;
} // namespace

DefaultBundleCollector::DefaultBundleCollector(DefaultBundleCollectorSetting setting) : setting_(setting) {
    gcList_.reserve(kGcListCapacity);
}

void DefaultBundleCollector::OnRefCountToZero(std::shared_ptr<BundleRef> bundleRef) {
    toCheckQueue_.push_back(std::move(bundleRef));
}

void DefaultBundleCollector::Collect(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) {
    CollectInteral(cachedBundleDict, cachedAssetDict, setting_.maxGcNumPerFrame);
}

void DefaultBundleCollector::CollectAll(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) {
    CollectInteral(cachedBundleDict, cachedAssetDict, std::numeric_limits<std::int32_t>::max());
}

void DefaultBundleCollector::CollectInteral(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict,
                                            std::int32_t maxCollect) {
    if (toCheckQueue_.empty()) return;
    gcList_.clear();
    while (!toCheckQueue_.empty()) {
        std::shared_ptr<BundleRef> handle = std::move(toCheckQueue_.front());
        toCheckQueue_.pop_front();
        // With a limit of 2 and queued counts 0, 1, 0, 0, the pass lists the first and third,
        // drops the second and leaves the fourth queued; a dropped handle does not use up the
        // limit.
        if (handle->RefCount() != 0) continue;
        gcList_.push_back(std::move(handle));
        if (maxCollect > 0 && std::ssize(gcList_) >= maxCollect) break;
    }
    // Unloading queues the dependencies that reach zero: they wait for the next pass.
    for (const std::shared_ptr<BundleRef>& handle : gcList_) {
        const std::shared_ptr<BundleRef>* cached = cachedBundleDict.Find(handle->BundleName());
        // Skips a handle listed twice, whose bundle has already left the table, and one whose name
        // now belongs to another handle.
        if (!cached || *cached != handle) continue;
        cachedBundleDict.Remove(handle->BundleName());
        for (const std::shared_ptr<BundleAssetRef>& asset : handle->AssetRefList()) {
            cachedAssetDict.Remove(asset->AssetPath());
        }
        handle->UnloadBundle(true);
    }
    gcList_.clear();
}

} // namespace Tarn::Framework::Asset
