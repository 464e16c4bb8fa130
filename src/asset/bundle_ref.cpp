/*
 * Counts the holders of one engine bundle and hands out its assets as handles. A new handle, and
 * later one whose count falls back to zero, goes to the collector. Unloading passes the release on
 * to the dependencies, so a chain of bundles is let go link by link. Each asset handle gets a
 * shared pointer to its bundle while the bundle keeps weak ones back, so the two cannot keep each
 * other alive.
 */
#include "asset/bundle_ref.h"

#include "asset/bundle_collector.h"

#include "engine/base/log.h"

namespace Tarn::Framework::Asset {

BundleRef::BundleRef(std::string bundleName, Engine::Ref<Engine::Bundle> bundle, IBundleCollector& collector,
                     std::size_t depCount)
    : bundleName_(std::move(bundleName)), assetBundle_(std::move(bundle)), collector_(&collector) {
    assetRefList_.reserve(1);
    depAssetList_.reserve(depCount);
}

std::shared_ptr<BundleRef> BundleRef::Make(std::string bundleName, Engine::Ref<Engine::Bundle> bundle,
                                           IBundleCollector& collector, std::size_t depCount) {
    auto handle = std::make_shared<BundleRef>(std::move(bundleName), std::move(bundle), collector, depCount);
    // Done here and not in the constructor, since the collector takes a shared pointer and none
    // exists until construction has ended.
    collector.OnRefCountToZero(handle);
    return handle;
}

void BundleRef::Release() {
    if (refcount_ <= 0) {
        Engine::Log::Warning("Please check, assetRef.Retain() and Release() don't match!");
        return;
    }
    // With two holders, the first release goes from 2 to 1 and tells nobody; the second reaches 0
    // and queues the handle.
    if (--refcount_ == 0) collector_->OnRefCountToZero(shared_from_this());
}

std::vector<std::shared_ptr<BundleAssetRef>> BundleRef::AssetRefList() const {
    std::vector<std::shared_ptr<BundleAssetRef>> held;
    for (const std::weak_ptr<BundleAssetRef>& entry : assetRefList_) {
        if (std::shared_ptr<BundleAssetRef> handle = entry.lock()) held.push_back(std::move(handle));
    }
    return held;
}

void BundleRef::AddBundleAssetRef(const std::shared_ptr<BundleAssetRef>& bundleAssetRef) {
    // Dead entries are dropped on each add, so the list does not grow with every asset that was
    // ever loaded.
    std::erase_if(assetRefList_, [](const std::weak_ptr<BundleAssetRef>& entry) { return entry.expired(); });
    assetRefList_.push_back(bundleAssetRef);
}

void BundleRef::AddDepBundle(std::shared_ptr<IBundleRef> bundleRef) {
    // Paired with the Release in UnloadBundle. A dependency added twice is counted twice and
    // released twice.
    bundleRef->Retain();
    depAssetList_.push_back(std::move(bundleRef));
}

std::shared_ptr<BundleAssetRef> BundleRef::LoadAssetRef(const std::string& assetPath, const std::string& assetName,
                                                        const Engine::Type* type) {
    try {
        Engine::Ref<Engine::Object> asset = assetBundle_->LoadAsset(assetName, type);
        if (!asset) Engine::Log::Error("BundleRef {} not contains asset: {}", bundleName_, assetName);
        auto handle =
            std::make_shared<BundleAssetRef>(assetPath, bundleName_, assetName, std::move(asset), shared_from_this());
        AddBundleAssetRef(handle);
        return handle;
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        Engine::Log::Error("Load asset \"{}\" failed.", assetPath);
        return nullptr;
    }
}

Engine::Ref<Engine::AssetRequest> BundleRef::LoadAssetAsync(const std::string& assetName, const Engine::Type* type) {
    try {
        return assetBundle_->LoadAssetAsync(assetName, type);
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        Engine::Log::Error("Load asset \"{}\" failed.", assetName);
        return nullptr;
    }
}

void BundleRef::UnloadBundle(bool unloadAllLoadedObjects) {
    if (assetBundle_) {
        // The member is emptied before the engine call, so a second UnloadBundle skips the engine
        // and, with both lists empty as well, releases no dependency twice.
        const Engine::Ref<Engine::Bundle> bundle = std::exchange(assetBundle_, nullptr);
        bundle->Unload(unloadAllLoadedObjects);
    }
    assetRefList_.clear();
    if (refcount_ != 0) {
        Engine::Log::Warning("BundleRef :{} UnloadBundle refcount not zero but {}", bundleName_, refcount_);
    }
    // Released from a moved-out list: a dependency that reaches zero is only queued, never unloaded in this call.
    const std::vector<std::shared_ptr<IBundleRef>> dependencies = std::move(depAssetList_);
    depAssetList_.clear();
    for (const std::shared_ptr<IBundleRef>& dependency : dependencies) dependency->Release();
}

} // namespace Tarn::Framework::Asset
