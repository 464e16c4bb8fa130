#pragma once

#include "engine/base/object.h"

#include <cstdint>
#include <memory>
#include <string>

/// The counted handles of loaded assets and bundles. A holder of an asset calls `Retain` and gives it back with
/// `Release`; the loaders hand handles out without retaining them for the caller. Handles are shared, by
/// `std::shared_ptr`, between the loaders, native callers and scripts. Main thread only.
namespace Tarn::Framework::Asset {

/// The handle of one bundle.
class IBundleRef {
public:
    virtual ~IBundleRef() = default;
    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual const std::string& BundleName() const = 0;
};

/// The handle of one loaded asset: its count of holders and the asset, which is nothing when it could not be loaded.
class IAssetRef {
public:
    virtual ~IAssetRef() = default;
    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual std::int32_t RefCount() const = 0;
    virtual Engine::Ref<Engine::Object> AssetObject() const = 0;
    virtual const std::string& AssetName() const = 0;
    virtual const std::string& AssetPath() const = 0;
};

/// An asset taken from a bundle. Each `Retain` and `Release` also retains or releases its bundle once, so that a
/// bundle stays loaded while any of its assets is held. The count itself is not checked: it may go below zero, and
/// reaching zero unloads nothing by itself; the bundle collector unloads the bundle later.
class BundleAssetRef final : public IAssetRef {
public:
    BundleAssetRef(std::string assetPath, std::string bundleName, std::string assetName,
                   Engine::Ref<Engine::Object> assetObject, std::shared_ptr<IBundleRef> bundleRef)
        : bundleRef_(std::move(bundleRef)),
          bundleName_(std::move(bundleName)),
          assetName_(std::move(assetName)),
          assetPath_(std::move(assetPath)),
          assetObject_(std::move(assetObject)) {}

    void Retain() override {
        ++refCount_;
        if (bundleRef_) bundleRef_->Retain();
    }
    void Release() override {
        --refCount_;
        if (bundleRef_) bundleRef_->Release();
    }
    std::int32_t RefCount() const override { return refCount_; }
    Engine::Ref<Engine::Object> AssetObject() const override { return assetObject_; }
    void SetAssetObject(Engine::Ref<Engine::Object> asset) { assetObject_ = std::move(asset); }
    const std::string& AssetName() const override { return assetName_; }
    const std::string& AssetPath() const override { return assetPath_; }

    const std::shared_ptr<IBundleRef>& BundleRef() const { return bundleRef_; }
    const std::string& BundleName() const { return bundleName_; }

private:
    std::shared_ptr<IBundleRef> bundleRef_;
    std::string bundleName_;
    std::string assetName_;
    std::string assetPath_;
    std::int32_t refCount_ = 0;
    Engine::Ref<Engine::Object> assetObject_;
};

} // namespace Tarn::Framework::Asset
