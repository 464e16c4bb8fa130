/*
 * Loads assets through the resource loader and hands out bare objects, while a map keeps the
 * handle behind each one by instance identifier. The direct load and both asynchronous ones end in
 * `AddAsset`, which takes one reference for each load; `UnuseAsset` gives one back and drops the
 * entry once the handle's count is at zero or below. Two loads of one object thus need two calls
 * of `UnuseAsset`.
 */
#include "asset/obsolete_asset_adapter.h"

#include "engine/base/log.h"

namespace Tarn::Framework::Asset {

Engine::Ref<Engine::Object> ObsoleteAssetAdpter::GetAsset(const std::string& path, const Engine::Type* type) {
    const std::shared_ptr<IAssetRef> handle = _loader->LoadAsset(path, type);
    if (!handle || !handle->AssetObject()) return nullptr;
    AddAsset(handle);
    return handle->AssetObject();
}

AssetLoadCallback ObsoleteAssetAdpter::Inner(const ObjectCallback& callback) {
    // The lambda holds a plain `this`, so the adapter must outlive its pending loads. The handle
    // is recorded before the callback runs, so the callback may already give the object back.
    return [this, callback](const std::shared_ptr<IAssetRef>& handle, const Engine::Value& param) {
        const bool held = handle && handle->AssetObject();
        if (held) AddAsset(handle);
        if (callback) callback(held ? handle->AssetObject() : nullptr, param);
    };
}

void ObsoleteAssetAdpter::GetAssetAsync(const std::string& path, const Engine::Type* type,
                                        const ObjectCallback& callback, Engine::Value param) {
    _loader->LoadAssetAsync(path, type, Inner(callback), std::move(param));
}

void ObsoleteAssetAdpter::GetAssetAsyncUrgent(const std::string& path, const Engine::Type* type,
                                              const ObjectCallback& callback, Engine::Value param) {
    _loader->LoadAssetUrgent(path, type, Inner(callback), std::move(param));
}

void ObsoleteAssetAdpter::AddAsset(const std::shared_ptr<IAssetRef>& assetRef) {
    if (!assetRef || !assetRef->AssetObject()) return;
    id2AssetRefDict[assetRef->AssetObject().InstanceId()] = assetRef;
    assetRef->Retain();
}

void ObsoleteAssetAdpter::UnuseAsset(const Engine::Ref<Engine::Object>& asset) {
    const auto found = id2AssetRefDict.find(asset.InstanceId());
    if (found == id2AssetRefDict.end()) {
        Engine::Log::Error("UnuseAsset error not found asset");
        return;
    }
    const std::shared_ptr<IAssetRef> handle = found->second;
    handle->Release();
    if (handle->RefCount() <= 0) id2AssetRefDict.erase(asset.InstanceId());
}

} // namespace Tarn::Framework::Asset
