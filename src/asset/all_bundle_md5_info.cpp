/*
 * Reads the build's table of bundle hashes into a sorted map and answers lookups by name, where an
 * unlisted bundle gives no value.
 */
#include "asset/all_bundle_md5_info.h"

#include "core/filesystem/vfile_system.h"

namespace Tarn::Framework::Asset {

const std::string& AllBundleMD5Info::AllBundleMD5InfoPath() {
    static const std::string path = Core::FileSystem::VFileSystem::GetTarnSettingPath(kFileName);
    return path;
}

AllBundleMD5Info AllBundleMD5Info::Read(Engine::ByteView bytes, std::string_view source) {
    const Engine::Nrbf::Node root = Engine::Nrbf::Read(bytes, source);
    const Engine::Nrbf::Node dictionary = root.Expect(kClassName)["BundleInfoDic"];
    AllBundleMD5Info info;
    // A null dictionary gives an empty table rather than an error.
    if (dictionary.IsNull()) return info;
    for (const auto& [key, value] : dictionary.DictionaryPairs()) {
        std::optional<std::string> name = key.AsString();
        if (!name) key.Fail("a bundle name is null");
        // A null hash is kept as empty text, so `TryGetMD5` still tells a listed bundle from an
        // unlisted one. A null name, by contrast, fails the read.
        info.BundleInfoDic[*name] = value.AsString().value_or(std::string());
    }
    return info;
}

std::optional<std::string> AllBundleMD5Info::TryGetMD5(std::string_view bundleName) const {
    const auto found = BundleInfoDic.find(bundleName);
    if (found == BundleInfoDic.end()) return std::nullopt;
    return found->second;
}

} // namespace Tarn::Framework::Asset
