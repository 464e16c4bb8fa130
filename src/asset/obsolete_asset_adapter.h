#pragma once

#include "asset/i_resource_loader.h"

#include <map>
#include <memory>
#include <string>

namespace Tarn::Framework::Asset {

/// The object-returning loads of the legacy interface: it keeps the handle of each object that it hands out, by the
/// object's instance identifier, with one reference for each load, until the caller gives the object back. Main
/// thread only.
class ObsoleteAssetAdpter {
public:
    using ObjectCallback = Engine::Delegate<void(Engine::Ref<Engine::Object>, Engine::Value)>;

    explicit ObsoleteAssetAdpter(IResourceLoader& loader) : _loader(&loader) {}

    Engine::Ref<Engine::Object> GetAsset(const std::string& path, const Engine::Type* type);
    void GetAssetAsync(const std::string& path, const Engine::Type* type, const ObjectCallback& callback,
                       Engine::Value param);
    void GetAssetAsyncUrgent(const std::string& path, const Engine::Type* type, const ObjectCallback& callback,
                             Engine::Value param);

    /// Releases one reference; the error "UnuseAsset error not found asset" for an object it does not hold.
    void UnuseAsset(const Engine::Ref<Engine::Object>& asset);

    /// Records the handle of its object and retains it; a handle without object is left alone.
    void AddAsset(const std::shared_ptr<IAssetRef>& assetRef);

private:
    AssetLoadCallback Inner(const ObjectCallback& callback);

    IResourceLoader* _loader;
    std::map<int, std::shared_ptr<IAssetRef>> id2AssetRefDict;
};

} // namespace Tarn::Framework::Asset
