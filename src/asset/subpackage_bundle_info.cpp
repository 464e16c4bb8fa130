/*
 * Turns the serialized sub-package table from the settings path into records of bundles and
 * chunks, and looks them up. `Read` checks type names, path names and the compression method while
 * it copies the nodes, so the container works on plain maps afterwards. The bundle sequence, the
 * bundle records and the chunk records refer to one another by name; the index from chunks to
 * bundles joins the first two when it is first asked for.
 */
#include "asset/subpackage_bundle_info.h"

#include "core/filesystem/vfile_system.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/nrbf.h"

namespace Tarn::Framework::Asset {
namespace {

using Engine::Nrbf::Node;

// These type names are matched against the stored data, so they are part of the file format and
// must not follow a renaming of the C++ types. The bundle class has no `Asset` part in its name,
// unlike the others.
constexpr std::string_view kInfoClass = "Tarn.Framework.Asset.SubpackageInfo";
constexpr std::string_view kChunkClass = "Tarn.Framework.Asset.SubPackageChunkInfo";
constexpr std::string_view kBundleClass = "Tarn.Framework.SubPackageBundleInfo";
constexpr std::string_view kMethodClass = "Tarn.Framework.Asset.BundleCompressMethod";

std::string Text(const Node& node) {
    return node.AsString().value_or(std::string());
}

/// A name that becomes part of a path.
std::string PathName(const Node& node, std::string_view what) {
    std::string name = Text(node);
    if (!Engine::IsContainedPath(name))
        node.Fail(fmt::format("the {} name \"{}\" leads outside its folder", what, name));
    return name;
}

std::int64_t NotNegative(const Node& node) {
    return node.AsInteger(0);
}

SubPackageChunkInfo ReadChunk(const Node& node) {
    node.Expect(kChunkClass);
    SubPackageChunkInfo chunk;
    chunk.fileName = PathName(node["fileName"], "chunk");
    chunk.md5 = Text(node["md5"]);
    chunk.fileSize = NotNegative(node["fileSize"]);
    const std::int64_t method = node["compressMethod"].EnumValue(kMethodClass);
    // The range is checked before the cast: -1 or a number above `Zip` is refused instead of
    // becoming a value that the enum does not name.
    if (method < 0 || method > static_cast<std::int64_t>(BundleCompressMethod::Zip)) {
        node.Fail(fmt::format("no compression method {}", method));
    }
    chunk.compressMethod = static_cast<BundleCompressMethod>(method);
    return chunk;
}

SubPackageBundleInfo ReadBundle(const Node& node) {
    node.Expect(kBundleClass);
    return {Text(node["BundleMd5"]), NotNegative(node["BundleSize"]), PathName(node["ChunkFile"], "chunk"),
            NotNegative(node["ChunkFrom"])};
}

} // namespace

SubpackageInfo SubpackageInfo::Read(Engine::ByteView bytes, std::string_view source) {
    const Node root = Engine::Nrbf::Read(bytes, source);
    SubpackageInfo info;
    // A null root gives an empty table, and an absent part below leaves its own container empty; a
    // root of another class throws.
    if (root.IsNull()) return info;
    if (!root.IsClass(kInfoClass)) {
        throw Engine::InvalidCastError("{} holds a {}, not a {}.", source, root.IsClass() ? root.ClassName() : "value",
                                       kInfoClass);
    }
    if (const Node sequence = root["BundleSequence"]; !sequence.IsNull()) {
        for (const Node& name : sequence.ListItems()) info.BundleSequence.push_back(PathName(name, "bundle"));
    }
    if (const Node chunks = root["ChunkInfoDic"]; !chunks.IsNull()) {
        for (const auto& [key, value] : chunks.DictionaryPairs()) {
            SubPackageChunkInfo chunk = ReadChunk(value);
            // Chunks are looked up by this name later, so a record named "b" that is filed under
            // "a" is refused.
            if (chunk.fileName != Text(key)) key.Fail("a chunk is filed under another name than its own");
            info.ChunkInfoDic.insert_or_assign(chunk.fileName, std::move(chunk));
        }
    }
    if (const Node bundles = root["BundleInfoDic"]; !bundles.IsNull()) {
        for (const auto& [key, value] : bundles.DictionaryPairs()) {
            info.BundleInfoDic.insert_or_assign(PathName(key, "bundle"), ReadBundle(value));
        }
    }
    return info;
}

const std::string& SubPackageBundleInfoContainer::SubpackageBundleInfoPath() {
    static const std::string path = Core::FileSystem::VFileSystem::GetTarnSettingPath(kFileName);
    return path;
}

SubPackageBundleInfoContainer SubPackageBundleInfoContainer::LoadSubPackageInfo() {
    namespace VFileSystem = Core::FileSystem::VFileSystem;
    const std::string& path = SubpackageBundleInfoPath();
    // No file means an empty table, but a file that exists and cannot be read throws.
    if (!VFileSystem::ExistsFile(path)) return {};
    const std::optional<Engine::Bytes> bytes = VFileSystem::ReadAllBytes(path);
    if (!bytes) throw Engine::IoError("Cannot read " + path);
    return SubPackageBundleInfoContainer(SubpackageInfo::Read(*bytes, path));
}

const SubPackageBundleInfo* SubPackageBundleInfoContainer::TryGetBundleInfo(std::string_view NameOrMd5) const {
    // Only the keys of the table are searched, not the `BundleMd5` of the records. The pointer
    // leads into this container and is valid no longer than it.
    const auto found = _info.BundleInfoDic.find(NameOrMd5);
    return found == _info.BundleInfoDic.end() ? nullptr : &found->second;
}

const SubPackageChunkInfo* SubPackageBundleInfoContainer::TryGetChunkInfo(std::string_view name) const {
    const auto found = _info.ChunkInfoDic.find(name);
    return found == _info.ChunkInfoDic.end() ? nullptr : &found->second;
}

bool SubPackageBundleInfoContainer::TryGetBundleInfo(std::string_view NameOrMd5, SubPackageBundleInfo& info) const {
    const SubPackageBundleInfo* found = TryGetBundleInfo(NameOrMd5);
    if (found) info = *found;
    return found != nullptr;
}

bool SubPackageBundleInfoContainer::TryGetChunkInfo(std::string_view name, SubPackageChunkInfo& info) const {
    const SubPackageChunkInfo* found = TryGetChunkInfo(name);
    if (found) info = *found;
    return found != nullptr;
}

std::int64_t SubPackageBundleInfoContainer::ChunkTotalSize() const {
    std::int64_t total = 0;
    for (const auto& [name, chunk] : _info.ChunkInfoDic) total += chunk.fileSize;
    return total;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& SubPackageBundleInfoContainer::Chunk2Bundles()
    const {
    if (_chunk2Bundles) return *_chunk2Bundles;
    // The index is built aside and stored when complete, so a missing record that throws leaves
    // nothing half made and the next call tries again. Bundles keep their sequence order: for a,
    // b, c with a and c in chunk x and b in chunk y, x lists a and c, and y lists b. A bundle
    // outside the sequence is not listed.
    std::map<std::string, std::vector<std::string>, std::less<>> index;
    for (const std::string& name : _info.BundleSequence) {
        const SubPackageBundleInfo* bundle = TryGetBundleInfo(name);
        if (!bundle) throw Engine::MissingKeyError("The sub-package table has no record of bundle \"{}\".", name);
        index[bundle->ChunkFile].push_back(name);
    }
    _chunk2Bundles = std::move(index);
    return *_chunk2Bundles;
}

} // namespace Tarn::Framework::Asset
