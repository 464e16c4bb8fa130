#pragma once

#include "asset/subpackage_bundle_info.h"
#include "tools/pack/pack.h"

#include <cstdint>
#include <string>
#include <vector>

/// Makes the sub-package: bundles that stay out of the installation package, grouped into chunk files for a content
/// server, and the table that tells the client where each bundle lies ("TarnSetting/SubpackageBundleInfo", an MS-NRBF
/// stream of `Tarn.Framework.Asset.SubpackageInfo`). A chunk holds its bundles one after the other, stored as they
/// are or as one LZMA-alone stream; a chunk of one stored bundle is that bundle's file. The chunk files are served by
/// name under each base address of the asset setting `remoteURL`. Any thread.
namespace Tarn::Pack {

inline constexpr std::string_view kSubpackageTablePath = "TarnSetting/SubpackageBundleInfo";
inline constexpr std::string_view kChunkExtension = ".bundleChunk";

/// How a chunk stores its content; the values are the table's. `Zip` is only written into the table, for clients
/// that must refuse it: the content is stored as it is.
enum class ChunkCompression : std::int32_t { None = 0, Lzma = 1, Zip = 2 };

struct SubpackageBundle {
    std::string name; ///< The bundle's name, which may have folder parts.
    Engine::Bytes bytes;
};

struct SubpackageChunk {
    std::string fileName; ///< Ends in ".bundleChunk".
    ChunkCompression compression = ChunkCompression::None;
    std::vector<std::string> bundles; ///< In the order in which they lie in the chunk.
};

struct Subpackage {
    std::vector<PackageFile> chunks; ///< By file name.
    PackageFile table;               ///< For the installation package.
};

/// The chunks and their table. `bundles` gives the order in which the client wants them; every bundle lies in
/// exactly one chunk. Throws `Engine::ArgumentError` for a name that is not a relative path inside a folder, a chunk
/// name without the extension, a bundle in no chunk or in two, or a chunk that names an unknown bundle.
Subpackage BuildSubpackage(const std::vector<SubpackageBundle>& bundles, const std::vector<SubpackageChunk>& chunks);

/// The table's MS-NRBF stream for the records as they are given, unchecked.
Engine::Bytes WriteSubpackageTable(const Framework::Asset::SubpackageInfo& info);

/// Writes each chunk file into `folder`, made when missing, each replaced whole.
void WriteChunks(const Subpackage& subpackage, const std::string& folder);

/// An LZMA-alone stream of the bytes, with their length in its header and an end marker.
Engine::Bytes CompressLzmaAlone(Engine::ByteView bytes);

} // namespace Tarn::Pack
