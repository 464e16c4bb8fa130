#pragma once

#include "engine/base/list.h"
#include "engine/base/type.h"

#include <cstdint>
#include <string>

/// The asset settings, read once at start-up from "TarnSetting/TarnAssetManagerSetting.json": which loader serves the
/// run and how. A key that the file leaves out keeps the default given here. Plain records, main thread only.
namespace Tarn::Framework::Asset {

/// How the bundle collector spreads its work.
struct DefaultBundleCollectorSetting {
    /// The most bundles one collection pass unloads; zero or less means no limit.
    std::int32_t maxGcNumPerFrame = -1;

    static void Describe(Engine::Description<DefaultBundleCollectorSetting> setting) {
        setting.Field("maxGcNumPerFrame", &DefaultBundleCollectorSetting::maxGcNumPerFrame);
    }
};

/// The settings of the resources-folder loader.
struct ResourceLoaderSetting {
    std::int32_t MaxLoadingNum = 10; ///< Loads that run at once; zero or less means no limit.
    bool AddScenePathPrefix = false;
    std::string ScenePathPrefix = "Resources/";

    static void Describe(Engine::Description<ResourceLoaderSetting> setting) {
        setting.Field("MaxLoadingNum", &ResourceLoaderSetting::MaxLoadingNum)
            .Field("AddScenePathPrefix", &ResourceLoaderSetting::AddScenePathPrefix)
            .Field("ScenePathPrefix", &ResourceLoaderSetting::ScenePathPrefix);
    }
};

/// The settings of the asset-bundle loader and of the sub-package download.
struct AssetBundleLoaderSetting {
    DefaultBundleCollectorSetting defaultBundleCollectorSetting;
    bool useSubPackage = false;   ///< Bundles that neither package has are downloaded.
    bool useBundleScatter = true; ///< Bundles lie in the 200 scatter folders.
    std::int32_t firstPackageTag = 0;
    Engine::List<std::string> remoteURL = Engine::List<std::string>(std::vector<std::string>{});
    bool useCarrierDataNetworkDownloading = false;
    std::string resourcesRootFolder = "Resources/";

    static void Describe(Engine::Description<AssetBundleLoaderSetting> setting) {
        setting.Field("defaultBundleCollectorSetting", &AssetBundleLoaderSetting::defaultBundleCollectorSetting)
            .Field("useSubPackage", &AssetBundleLoaderSetting::useSubPackage)
            .Field("useBundleScatter", &AssetBundleLoaderSetting::useBundleScatter)
            .Field("firstPackageTag", &AssetBundleLoaderSetting::firstPackageTag)
            .Field("remoteURL", &AssetBundleLoaderSetting::remoteURL)
            .Field("useCarrierDataNetworkDownloading", &AssetBundleLoaderSetting::useCarrierDataNetworkDownloading)
            .Field("resourcesRootFolder", &AssetBundleLoaderSetting::resourcesRootFolder);
    }
};

struct AssetManagerSetting {
    bool usebundleLoader = true;      ///< The bundle loader serves the run; else the resources-folder loader.
    bool removeFileExtension = false; ///< Asset and scene paths lose their extension before they are loaded.
    ResourceLoaderSetting resourceLoaderSetting;
    AssetBundleLoaderSetting bundleLoaderSetting;
    std::string spriteAtlasMapResPath; ///< The asset path of the sprite atlas map.

    static void Describe(Engine::Description<AssetManagerSetting> setting) {
        setting.Field("usebundleLoader", &AssetManagerSetting::usebundleLoader)
            .Field("removeFileExtension", &AssetManagerSetting::removeFileExtension)
            .Field("resourceLoaderSetting", &AssetManagerSetting::resourceLoaderSetting)
            .Field("bundleLoaderSetting", &AssetManagerSetting::bundleLoaderSetting)
            .Field("spriteAtlasMapResPath", &AssetManagerSetting::spriteAtlasMapResPath);
    }
};

} // namespace Tarn::Framework::Asset
