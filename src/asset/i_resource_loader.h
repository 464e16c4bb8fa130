#pragma once

#include "asset/asset_ref.h"
#include "asset/subpackage_state.h"

#include "engine/base/delegate.h"
#include "engine/base/type.h"
#include "engine/base/value.h"
#include "engine/content/scene_loader.h"

#include <memory>
#include <string>

namespace Tarn::Framework::Asset {

/// Called with the asset's handle (nothing-holding when the asset could not be loaded) and the caller's value.
using AssetLoadCallback = Engine::Delegate<void(std::shared_ptr<IAssetRef>, Engine::Value)>;

/// Called with whether the scene work is done, its progress from 0 to 1 and the caller's value.
using SceneLoadCallback = Engine::Delegate<void(bool, float, Engine::Value)>;

/// Called with the bytes completed and in total, the speed, the state and the error of the sub-package download.
using DownloadProgressCallback = Engine::Delegate<void(double, double, double, SubpackageState, SubpackageError)>;

/// The loader behind `AssetManager`: the asset-bundle loader or the resources-folder loader, one for the whole run.
/// A type of null means any asset. Main thread only.
class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;

    virtual std::shared_ptr<IAssetRef> LoadAsset(const std::string& path, const Engine::Type* type) = 0;
    virtual void LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                Engine::Value param) = 0;
    virtual void LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                 Engine::Value param) = 0;
    virtual void LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) = 0;
    virtual void LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                                Engine::Value param) = 0;
    virtual void UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) = 0;
    virtual void UnloadAsset() = 0;
    virtual void UnloadAll(bool unloadAllLoadedObjects) = 0;
    virtual void DownloadSubpackage(std::int32_t maxDownloadingTask,
                                    DownloadProgressCallback downloadingProgressCallback, double limitSpeed,
                                    bool isBackgroundDownloading) = 0;
    virtual bool IsSubpackageReady() = 0;
    virtual void PauseDownloading() = 0;
};

} // namespace Tarn::Framework::Asset
