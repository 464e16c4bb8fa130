#pragma once

#include "asset/all_bundle_md5_info.h"

#include "engine/base/list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where bundles lie and what is in them: the path rule from a bundle name to its file under "Bundles/Android/" (in
/// one of 200 scatter folders when the settings say so), the asset map from asset paths to bundles, the
/// bundle-to-atlas map, each bundle's direct dependencies from the manifest bundle "Android" or its text form
/// "Android.manifest", and the MD5 tables of both packages. The maps are read by `Init` and stay until `ReInit`.
/// Main thread only.
namespace Tarn::Framework::Asset::AssetBundleUtils {

inline constexpr std::string_view kBundleFolder = "Bundles/Android/";
inline constexpr std::string_view kAssetMapName = "assetMapName.fb";
inline constexpr std::string_view kBundle2AtlasName = "bundle2Atlas.fb";
inline constexpr std::string_view kManifestBundleName = "Android";
inline constexpr std::string_view kManifestTextName = "Android.manifest";
inline constexpr std::uint32_t kScatterFolderCount = 200;

/// Reads both maps and the manifest, once. A missing or damaged map throws and leaves the maps unread; a manifest
/// bundle that cannot be loaded is logged and its text form read instead, whose failure throws.
void Init();

/// Forgets everything read and cached, then runs `Init`.
void ReInit();

bool IsInit();

/// h = h * 131 + code unit over the UTF-16 code units of the text, in 32 bits, with the top bit cleared.
std::uint32_t GetHashCode(std::string_view content);

/// The scatter folder of a bundle name: its hash modulo 200, in three digits.
std::string GetBundleScatterFolder(std::string_view abName);

/// "Bundles/Android/" + scatter folder + "/" + name, or without the folder when scatter is off or the name empty.
/// Throws `Engine::ArgumentError` for a name that is rooted or has a ".." segment, which would lead elsewhere.
std::string GetRelativeBundlePath(std::string_view abName);

/// The read path of the relative bundle path (the outer file when there is one), cached until `ReInit`.
std::string GetReadBundlePath(std::string_view abName);
std::string GetAssetBundlePath(std::string_view abName);

/// Where a downloaded bundle is written: the outer package's real path of the relative bundle path.
std::string GetAssetBundleOuterPackagePath(std::string_view abName);

/// True, with the read path, when either package has the bundle; otherwise false, with the outer path.
bool TryGetAssetBundlePath(std::string_view abName, std::string& abPath);

/// The bundle that holds an asset path ("\" counts as "/") and the asset's name in it, its last segment.
bool TryGetAssetBundleName(std::string_view resPath, std::string& assetBundleName, std::string& assetName);

/// The manifest dependencies, then the atlas bundles, of a bundle. The list is cached and must not be changed.
/// Throws `Engine::MissingKeyError` when only the text form was read and it does not list the bundle.
const std::vector<std::string>& GetDirectDependencies(std::string_view abName);

/// The outer files named by the file-system settings' redundant paths whose MD5 is the same in both packages' MD5
/// tables: the outer package's purge keeps them. Empty when either table is missing.
Engine::List<std::string> GetCachedBundleRetainList();

std::optional<AllBundleMD5Info> GetInnerInfos();
std::optional<AllBundleMD5Info> GetOuterInfos();

} // namespace Tarn::Framework::Asset::AssetBundleUtils
