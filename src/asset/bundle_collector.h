#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/bundle_ref.h"
#include "asset/ordered_table.h"

#include <deque>
#include <memory>
#include <vector>

namespace Tarn::Framework::Asset {

/// The loader's tables that a collection works on: loaded bundles by name, cached assets by asset path.
using BundleTable = OrderedTable<std::shared_ptr<BundleRef>>;
using AssetTable = OrderedTable<std::shared_ptr<BundleAssetRef>>;

/// The unloading policy of the bundle loader: it hears of bundles whose count reached zero and unloads, in its passes,
/// those still at zero. Main thread only.
class IBundleCollector {
public:
    virtual ~IBundleCollector() = default;
    virtual void Collect(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) = 0;
    virtual void CollectAll(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) = 0;
    virtual void OnRefCountToZero(std::shared_ptr<BundleRef> bundleRef) = 0;
};

/// Unloads zero-count bundles, with all their objects, in one pass per frame, at most `maxGcNumPerFrame` a pass when
/// that is positive. Unloading a bundle releases its dependencies, which are then queued: a chain of dependencies
/// unloads one level per pass. A handle held again before its pass is kept.
class DefaultBundleCollector final : public IBundleCollector {
public:
    explicit DefaultBundleCollector(DefaultBundleCollectorSetting setting);

    void Collect(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) override;
    void CollectAll(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict) override;
    void OnRefCountToZero(std::shared_ptr<BundleRef> bundleRef) override;

    std::size_t QueuedCount() const { return toCheckQueue_.size(); }

private:
    void CollectInteral(BundleTable& cachedBundleDict, AssetTable& cachedAssetDict, std::int32_t maxCollect);

    DefaultBundleCollectorSetting setting_;
    std::vector<std::shared_ptr<BundleRef>> gcList_;
    std::deque<std::shared_ptr<BundleRef>> toCheckQueue_;
};

} // namespace Tarn::Framework::Asset
