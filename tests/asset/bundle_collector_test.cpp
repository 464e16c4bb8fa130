/*
 * Checks when the collector unloads bundles and how the counts of bundles, dependencies and assets
 * feed it. Handles are made with a collector, which queues a check for them when they are new;
 * Collect then works through the queue and takes bundles without references out of the tables.
 * Retaining, releasing and collecting are called by hand, so the order of the calls in a test is
 * the order in which the collector sees them.
 */
#include "asset/bundle_collector.h"

#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Asset {
namespace {

using testing::ElementsAre;

/// Handles without engine bundles in tables of their own: the collector's policy alone.
struct Tables {
    explicit Tables(std::int32_t maxGcNumPerFrame) : collector(DefaultBundleCollectorSetting{maxGcNumPerFrame}) {}

    std::shared_ptr<BundleRef> Add(const std::string& name) {
        // The handle gets the collector at its making and is queued there at once. It must also
        // stand in the table under its name, since Collect works on the tables passed to it.
        std::shared_ptr<BundleRef> handle = BundleRef::Make(name, collector, 1);
        bundles.Set(name, handle);
        return handle;
    }
    void Collect() { collector.Collect(bundles, assets); }
    // Gives the names in the order of the table, which is the order of adding: "middle" comes
    // before "bottom" in the dependency test.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, handle] : bundles) names.push_back(name);
        return names;
    }

    // Declared first and so destroyed last: the handles in the tables below were made with this
    // collector and go before it.
    DefaultBundleCollector collector;
    BundleTable bundles;
    AssetTable assets;
};

TEST(BundleCollector, AHandleThatNobodyRetainsGoesAtTheFirstPass) {
    Tables tables(-1);
    tables.Add("a");
    tables.Add("b")->Retain();
    tables.Collect();
    EXPECT_THAT(tables.Names(), ElementsAre("b"));
}

TEST(BundleCollector, APositiveLimitSpreadsTheUnloadingOverPasses) {
    Tables tables(2);
    // With a limit of 2 the five bundles shrink to 3, then 1, then 0. What a pass leaves over
    // stays queued for the next one.
    for (const std::string name : {"a", "b", "c", "d", "e"}) tables.Add(name);
    tables.Collect();
    EXPECT_EQ(tables.bundles.Size(), 3U);
    tables.Collect();
    EXPECT_EQ(tables.bundles.Size(), 1U);
    tables.Collect();
    EXPECT_TRUE(tables.bundles.Empty());
}

TEST(BundleCollector, RetainingBeforeThePassKeepsTheBundle) {
    Tables tables(-1);
    const std::shared_ptr<BundleRef> a = tables.Add("a");
    a->Retain();
    // Uses up the check that was queued when the handle was made; the bundle survives it because
    // it is retained.
    tables.Collect();
    auto asset = std::make_shared<BundleAssetRef>("A/x", "a", "x", nullptr, a);
    tables.assets.Set("A/x", asset);
    // The bundle has to know its assets, or they could not leave the asset table when it is
    // unloaded.
    a->AddBundleAssetRef(asset);
    // An asset's reference counts on its bundle too: 2 here, 1 after the bundle's own release, 0
    // after the asset's release, and 1 again before the pass. The collector goes by the count at
    // the time of the pass, not by the queued check.
    asset->Retain();
    a->Release(); // Only the asset holds it now.
    asset->Release();
    asset->Retain(); // Held again before the pass.
    tables.Collect();
    EXPECT_THAT(tables.Names(), ElementsAre("a"));
    asset->Release();
    tables.Collect();
    EXPECT_TRUE(tables.bundles.Empty());
    EXPECT_TRUE(tables.assets.Empty()); // Its assets leave the cache with it.
}

TEST(BundleCollector, ADependencyGoesOnePassAfterTheBundleThatHeldIt) {
    Tables tables(-1);
    const std::shared_ptr<BundleRef> top = tables.Add("top");
    const std::shared_ptr<BundleRef> middle = tables.Add("middle");
    const std::shared_ptr<BundleRef> bottom = tables.Add("bottom");
    top->AddDepBundle(middle);
    middle->AddDepBundle(bottom);
    // Only "top" has no references. Unloading it releases "middle", which then waits for the next
    // pass even though its count is already 0.
    tables.Collect();
    EXPECT_THAT(tables.Names(), ElementsAre("middle", "bottom"));
    tables.Collect();
    EXPECT_THAT(tables.Names(), ElementsAre("bottom"));
    tables.Collect();
    EXPECT_TRUE(tables.bundles.Empty());
}

TEST(BundleRef, UnbalancedReleasesWarnAndQueueNothing) {
    Tables tables(-1);
    const std::shared_ptr<BundleRef> a = tables.Add("a");
    const Testing::LogCapture log;
    a->Release();
    // The count stays at 0 instead of going to -1, so a later Retain still counts from zero.
    EXPECT_EQ(a->RefCount(), 0);
    EXPECT_THAT(log.Warnings(), ElementsAre("Please check, assetRef.Retain() and Release() don't match!"));
    EXPECT_EQ(tables.collector.QueuedCount(), 1U); // Only the check that every new handle gets.
}

TEST(BundleRef, UnloadingAHeldBundleWarnsAndGoesAhead) {
    Tables tables(-1);
    const std::shared_ptr<BundleRef> a = tables.Add("a");
    const std::shared_ptr<BundleRef> dependency = tables.Add("dependency");
    a->AddDepBundle(dependency);
    for (int i = 0; i < 3; ++i) a->Retain();
    const Testing::LogCapture log;
    a->UnloadBundle(true);
    EXPECT_THAT(log.Warnings(), ElementsAre("BundleRef :a UnloadBundle refcount not zero but 3"));
    // Adding the dependency retained it, and a direct unload gives that reference back without
    // waiting for a pass.
    EXPECT_EQ(dependency->RefCount(), 0);
    EXPECT_TRUE(a->DepBundles().empty());
}

TEST(BundleAssetRef, CountsBelowZeroAndCarriesEachChangeToItsBundle) {
    Tables tables(-1);
    const std::shared_ptr<BundleRef> a = tables.Add("a");
    BundleAssetRef asset("A/x", "a", "x", nullptr, a);
    asset.Retain();
    asset.Retain();
    EXPECT_EQ(a->RefCount(), 2);
    asset.Release();
    asset.Release();
    // The third release takes the asset to -1, while its bundle, already at 0, stays there.
    asset.Release();
    EXPECT_EQ(asset.RefCount(), -1);
    EXPECT_EQ(a->RefCount(), 0);
    // An asset without a bundle is allowed: its own count changes and nothing is passed on.
    BundleAssetRef loose("A/y", "a", "y", nullptr, nullptr);
    loose.Release();
    EXPECT_EQ(loose.RefCount(), -1);
}

} // namespace
} // namespace Tarn::Framework::Asset
