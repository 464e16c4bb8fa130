#pragma once

#include "engine/base/nrbf.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn::Framework::Asset {

/// The MD5 of every bundle of a build, by bundle file name, as the build tooling stores it in "TarnSetting/" +
/// "AllBundleMD5Info": an MS-NRBF stream of one object of the class `Tarn.Framework.Asset.AllBundleMD5Info` whose one
/// member `BundleInfoDic` maps names to MD5 texts. Main thread only.
class AllBundleMD5Info {
public:
    static constexpr std::string_view kClassName = "Tarn.Framework.Asset.AllBundleMD5Info";
    static constexpr std::string_view kFileName = "AllBundleMD5Info";

    /// "TarnSetting/AllBundleMD5Info"
    static const std::string& AllBundleMD5InfoPath();

    AllBundleMD5Info() = default;
    explicit AllBundleMD5Info(std::map<std::string, std::string, std::less<>> bundleInfoDic)
        : BundleInfoDic(std::move(bundleInfoDic)) {}

    /// Reads the stream; throws `Engine::FormatError` when it is damaged or holds another class.
    static AllBundleMD5Info Read(Engine::ByteView bytes, std::string_view source);

    std::optional<std::string> TryGetMD5(std::string_view bundleName) const;

    std::map<std::string, std::string, std::less<>> BundleInfoDic;
};

} // namespace Tarn::Framework::Asset
