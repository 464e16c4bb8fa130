#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/i_resource_loader.h"
#include "asset/obsolete_asset_adapter.h"

#include "engine/base/delegate.h"

#include <memory>
#include <string>

namespace Tarn::Framework::Asset {

/// The one entry point through which the system and the scripts load assets and scenes, give them back and drive the
/// sub-package download. `Init` reads the asset settings once and chooses the loader for the whole run: the bundle
/// loader or the resources-folder loader. Each load may lose the path's file extension first, when the settings say
/// so, and raises `OnLoadEvent` with the path. Before `Init` only the event, `IsObservingAsset`, `Dump`, the
/// carrier-data preference and `AssetSetting` (the defaults) may be used. Main thread only, but for the event's
/// subscription, which any thread may change.
class AssetManager {
public:
    using LoadAssetHandler = Engine::Delegate<void(std::string)>;
    using ObjectCallback = ObsoleteAssetAdpter::ObjectCallback;

    static constexpr std::string_view kSettingPath = "TarnSetting/TarnAssetManagerSetting.json";
    static constexpr std::string_view kCarrierDataKey = "Tarn_Asset_AllowCarrierDataNetworkDownloading";

    AssetManager() = delete;

    /// Reads the settings, the maps of the bundle loader, the sprite atlas map, and makes the loader.
    static void Init();

    static const AssetManagerSetting& AssetSetting();

    /// The loader's handle, not retained: the caller retains what it keeps. Nothing when the path is not known.
    static std::shared_ptr<IAssetRef> LoadAsset(const std::string& path, const Engine::Type* type = nullptr);
    static void LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                               Engine::Value param);
    static void LoadAssetAsync(const std::string& path, AssetLoadCallback callback, Engine::Value param) {
        LoadAssetAsync(path, nullptr, std::move(callback), std::move(param));
    }
    static void LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                Engine::Value param);
    static void LoadAssetUrgent(const std::string& path, AssetLoadCallback callback, Engine::Value param) {
        LoadAssetUrgent(path, nullptr, std::move(callback), std::move(param));
    }
    static void LoadScene(const std::string& path, Engine::SceneLoadMode loadMode);
    static void LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                               Engine::Value param);
    static void UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param);
    static void UnloadAsset();
    static void UnloadAll(bool unloadAllLoadedObjects);

    /// Unloads every bundle without its objects, reads the maps again and the sprite atlas map.
    static void UnloadBundleAndReInit();
    static void Dump() {}

    /// The legacy loads, which hand out the object itself and never strip the extension.
    static Engine::Ref<Engine::Object> GetAsset(const std::string& path, const Engine::Type* type = nullptr);
    static void GetAssetAsync(const std::string& path, const Engine::Type* type, ObjectCallback callback,
                              Engine::Value param);
    static void GetAssetAsync(const std::string& path, ObjectCallback callback, Engine::Value param) {
        GetAssetAsync(path, nullptr, std::move(callback), std::move(param));
    }
    static void GetAssetAsyncUrgent(const std::string& path, const Engine::Type* type, ObjectCallback callback,
                                    Engine::Value param);
    static void GetAssetAsyncUrgent(const std::string& path, ObjectCallback callback, Engine::Value param) {
        GetAssetAsyncUrgent(path, nullptr, std::move(callback), std::move(param));
    }
    static void UnuseAsset(const Engine::Ref<Engine::Object>& asset);

    static void DownloadSubpackageBundles(std::int32_t maxDownloadingCount, DownloadProgressCallback callback);
    static void DownloadSubpackageInBackground(double limitSpeed, DownloadProgressCallback callback);
    static bool IsSubpackageReady();
    static void PauseDownloading();

    static void SetCarrierDataNetworkDownloading(bool isAllowed);
    static bool GetCarrierDataNetworkDownloadingAllowed();

    /// Replaces the content-delivery base addresses with the ";"-separated bases, each joined with the part of the
    /// old first address from "subpackage" on. Throws, changing nothing, for an empty text or an unusable old list.
    static void SetCdnUrl(const std::string& urlsStr);

    static bool IsObservingAsset() { return false; }

    /// Throws `TarnException` when the setting is empty.
    static const std::string& GetSpriteAtlasMapFilePath();

    static void AddOnLoadEvent(LoadAssetHandler handler);
    static void RemoveOnLoadEvent(const LoadAssetHandler& handler);

    /// The loader chosen by `Init`, or null before.
    static IResourceLoader* Loader();

    static std::string TryRemoveFileExtenstion(const std::string& path);

private:
    static void InitSetting();
    static void OnLoad(const std::string& path);
    static IResourceLoader& TheLoader();
};

} // namespace Tarn::Framework::Asset
