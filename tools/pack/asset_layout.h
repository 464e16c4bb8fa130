#pragma once

#include "tools/pack/pack.h"

#include <map>
#include <string>
#include <vector>

/// The bundle layout that the asset layer reads, made from the folder "Bundles/" of a content folder: each folder
/// "Bundles/NAME/" becomes the bundle NAME, whose assets are known by their paths below that folder without their
/// endings; "Bundles/bundle2Atlas.json" names, for a bundle, the atlas bundles it needs. The package then holds, under
/// "Bundles/Android/" (in the scatter folders when the asset settings keep them on):
///
///     each bundle, and the manifest bundle "Android" with its text form "Android.manifest"
///     "assetMapName.fb"    asset path -> bundle, by path hash, or by path for hashes that two paths share
///     "bundle2Atlas.fb"    bundle -> atlas bundles
///
/// and "TarnSetting/AllBundleMD5Info", the MD5 of every bundle file. When the asset settings name a sprite map
/// (`spriteAtlasMapResPath`), the sprite map of every atlas is a text asset at that path, in a bundle of its own.
/// Every function throws `Engine::Error`s: `ArgumentError` for a layout that cannot be, `FormatError` for malformed
/// content, `IoError` for files.
namespace Tarn::Pack {

inline constexpr std::string_view kBundleContentFolder = "Bundles";
/// The folder that becomes the built-in resources folder, the package file `Engine::Resources::kPackageFile`.
inline constexpr std::string_view kResourcesContentFolder = "Resources";
inline constexpr std::string_view kBundle2AtlasFile = "Bundles/bundle2Atlas.json";
inline constexpr std::string_view kSubpackageFile = "Bundles/subpackage.json";
inline constexpr std::string_view kAssetSettingFile = "TarnSetting/TarnAssetManagerSetting.json";
inline constexpr std::string_view kSpriteMapBundle = "spriteatlasmap";

/// The package files of the bundle layout; none when the content folder has no "Bundles/".
std::vector<PackageFile> BuildBundleLayout(const std::string& contentFolder);

/// The MD5 table: an MS-NRBF stream of `Tarn.Framework.Asset.AllBundleMD5Info` with its dictionary `BundleInfoDic`.
Engine::Bytes WriteBundleMd5Table(const std::map<std::string, std::string>& md5ByBundle);

/// The MD5 of the bytes, as 32 lower-case hexadecimal digits.
std::string Md5Text(Engine::ByteView bytes);

} // namespace Tarn::Pack
