#pragma once

#include "asset/asset_ref.h"

#include "engine/content/bundle.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn::Framework::Asset {

class IBundleCollector;

/// The handle of one bundle of the bundle loader: its count, the engine bundle once it is loaded (nothing while it
/// loads, after a failed load and after unloading), the asset handles taken from it and the bundles it holds. Its
/// count is the number of asset references into it, plus one for each loaded bundle that depends on it and for each
/// scene loaded from it. Reaching zero tells the collector, which unloads the bundle on a later pass unless it is held
/// again by then. The collector outlives its handles. Main thread only.
class BundleRef final : public IBundleRef, public std::enable_shared_from_this<BundleRef> {
public:
    /// A handle with its bundle, or one whose bundle is still to come. Every new handle is put up for a check, so
    /// that one nobody retains before the next collection is unloaded then.
    static std::shared_ptr<BundleRef> Make(std::string bundleName, Engine::Ref<Engine::Bundle> bundle,
                                           IBundleCollector& collector, std::size_t depCount);
    static std::shared_ptr<BundleRef> Make(std::string bundleName, IBundleCollector& collector, std::size_t depCount) {
        return Make(std::move(bundleName), nullptr, collector, depCount);
    }

    void Retain() override { ++refcount_; }

    /// The warning "Please check, assetRef.Retain() and Release() don't match!" when it falls below zero.
    void Release() override;

    const std::string& BundleName() const override { return bundleName_; }
    std::int32_t RefCount() const { return refcount_; }
    const Engine::Ref<Engine::Bundle>& AssetBundle() const { return assetBundle_; }
    void SetAssetBundle(Engine::Ref<Engine::Bundle> bundle) { assetBundle_ = std::move(bundle); }

    /// The asset handles taken from the bundle that are still held somewhere.
    std::vector<std::shared_ptr<BundleAssetRef>> AssetRefList() const;
    void AddBundleAssetRef(const std::shared_ptr<BundleAssetRef>& bundleAssetRef);

    /// Retains the dependency and keeps it until the bundle is unloaded.
    void AddDepBundle(std::shared_ptr<IBundleRef> bundleRef);
    const std::vector<std::shared_ptr<IBundleRef>>& DepBundles() const { return depAssetList_; }

    /// Loads the named asset at once into a new handle of count 0, which is nothing-holding, with an error in the log,
    /// when the bundle lacks it. Nothing, with the error logged, when the bundle cannot be asked (it is not loaded).
    std::shared_ptr<BundleAssetRef> LoadAssetRef(const std::string& assetPath, const std::string& assetName,
                                                 const Engine::Type* type);

    /// Starts the engine's load of the named asset; nothing, with the error logged, when it cannot be started.
    Engine::Ref<Engine::AssetRequest> LoadAssetAsync(const std::string& assetName, const Engine::Type* type);

    /// Unloads the engine bundle, with or without the objects made from it, forgets its asset handles and releases its
    /// dependencies. A handle still held is unloaded all the same, with a warning.
    void UnloadBundle(bool unloadAllLoadedObjects);

    BundleRef(std::string bundleName, Engine::Ref<Engine::Bundle> bundle, IBundleCollector& collector,
              std::size_t depCount);

private:
    std::int32_t refcount_ = 0;
    std::string bundleName_;
    Engine::Ref<Engine::Bundle> assetBundle_;
    // Weak, since each asset handle holds its bundle: the loader's asset cache keeps the handles that matter.
    std::vector<std::weak_ptr<BundleAssetRef>> assetRefList_;
    std::vector<std::shared_ptr<IBundleRef>> depAssetList_;
    IBundleCollector* collector_;
};

} // namespace Tarn::Framework::Asset
