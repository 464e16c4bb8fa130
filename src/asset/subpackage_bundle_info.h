#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn::Framework {

/// Where one bundle of the sub-package lies: in which chunk, at which offset of the chunk's content, how large.
struct SubPackageBundleInfo {
    std::string BundleMd5;
    std::int64_t BundleSize = 0;
    std::string ChunkFile;
    std::int64_t ChunkFrom = 0; ///< In the decompressed content, for a compressed chunk.
};

} // namespace Tarn::Framework

namespace Tarn::Framework::Asset {

/// How a chunk stores its content.
enum class BundleCompressMethod : std::int32_t { None = 0, Lzma = 1, Zip = 2 };

/// One chunk file on the content server.
struct SubPackageChunkInfo {
    std::string fileName;
    std::string md5; ///< Of the file as it lies on the server.
    std::int64_t fileSize = 0;
    BundleCompressMethod compressMethod = BundleCompressMethod::None;

    const std::string& FileName() const { return fileName; }
    const std::string& Md5() const { return md5; }
    std::int64_t FileSize() const { return fileSize; }
    BundleCompressMethod CompressMethod() const { return compressMethod; }
};

/// The sub-package table as the content build stores it.
struct SubpackageInfo {
    std::vector<std::string> BundleSequence; ///< Every bundle, in the order in which they are wanted.
    std::map<std::string, SubPackageChunkInfo, std::less<>> ChunkInfoDic;
    std::map<std::string, SubPackageBundleInfo, std::less<>> BundleInfoDic;

    /// Reads the MS-NRBF stream of `Tarn.Framework.Asset.SubpackageInfo`. Throws `Engine::FormatError` for a damaged
    /// stream, `Engine::InvalidCastError` for a root of another class, and refuses (`Engine::FormatError`) a chunk or
    /// bundle name that is empty, rooted or has a ".." segment, a chunk name that differs from its key, and a negative
    /// size or offset: each would lead a write elsewhere or past its file.
    static SubpackageInfo Read(Engine::ByteView bytes, std::string_view source);
};

/// One loaded sub-package table with its chunk index. Read-only once made, so the main thread and the split worker
/// share it; the chunk index is built on the main thread, by `Chunk2Bundles`, before the worker starts.
class SubPackageBundleInfoContainer {
public:
    static constexpr std::string_view kFileName = "SubpackageBundleInfo";

    /// "TarnSetting/SubpackageBundleInfo".
    static const std::string& SubpackageBundleInfoPath();

    /// Reads the table from the virtual file system afresh, or gives an empty one when there is no such file. A reader
    /// error propagates.
    static SubPackageBundleInfoContainer LoadSubPackageInfo();

    SubPackageBundleInfoContainer() = default;
    explicit SubPackageBundleInfoContainer(SubpackageInfo info) : _info(std::move(info)) {}

    const SubPackageBundleInfo* TryGetBundleInfo(std::string_view NameOrMd5) const;
    const SubPackageChunkInfo* TryGetChunkInfo(std::string_view name) const;
    bool TryGetBundleInfo(std::string_view NameOrMd5, SubPackageBundleInfo& info) const;
    bool TryGetChunkInfo(std::string_view name, SubPackageChunkInfo& info) const;

    const std::vector<std::string>& BundleSequence() const { return _info.BundleSequence; }
    const SubpackageInfo& Info() const { return _info; }
    std::int64_t ChunkTotalSize() const;

    /// Chunk name to its bundles in sequence order. Throws `Engine::MissingKeyError` for a sequence name without a
    /// record.
    const std::map<std::string, std::vector<std::string>, std::less<>>& Chunk2Bundles() const;

private:
    SubpackageInfo _info;
    mutable std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> _chunk2Bundles;
};

} // namespace Tarn::Framework::Asset
