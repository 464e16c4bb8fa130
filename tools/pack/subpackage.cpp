/*
 * Joins bundles into chunk files and describes them in a binary table. BuildSubpackage checks the
 * names, concatenates the bundles of each chunk, compresses where asked, and collects digests,
 * sizes and offsets in a SubpackageInfo. WriteSubpackageTable then hands that record to a
 * TableWriter, which emits it as one nested stream in a single pass. WriteChunks runs last and
 * puts the chunk bytes on disk; the table stays in the Subpackage for the caller to place.
 */
#include "tools/pack/subpackage.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "tools/pack/asset_layout.h"
#include "tools/pack/nrbf_writer.h"

#include <lzma.h>

#include <map>
#include <set>

namespace Tarn::Pack {
namespace {

using Kind = NrbfWriter::MemberType::Kind;
using MemberType = NrbfWriter::MemberType;

// These names go into the stream with their assembly part, so a reader that resolves types by name
// depends on the exact spelling and spacing. Macros serve here because adjacent literals join at
// compile time, which string_view constants do not.
#define TARN_STRING_TYPE "[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]"
#define TARN_ASSET_TYPE(name) "[" name ", Tarn.Asset, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]"
constexpr std::string_view kLibrary = "Tarn.Asset, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kInfoClass = "Tarn.Framework.Asset.SubpackageInfo";
constexpr std::string_view kChunkClass = "Tarn.Framework.Asset.SubPackageChunkInfo";
constexpr std::string_view kBundleClass = "Tarn.Framework.SubPackageBundleInfo";
constexpr std::string_view kMethodClass = "Tarn.Framework.Asset.BundleCompressMethod";
constexpr std::string_view kTextList = "System.Collections.Generic.List`1[" TARN_STRING_TYPE "]";
constexpr std::string_view kChunkDictionary = "System.Collections.Generic.Dictionary`2[" TARN_STRING_TYPE
                                              "," TARN_ASSET_TYPE("Tarn.Framework.Asset.SubPackageChunkInfo") "]";
constexpr std::string_view kBundleDictionary = "System.Collections.Generic.Dictionary`2[" TARN_STRING_TYPE
                                               "," TARN_ASSET_TYPE("Tarn.Framework.SubPackageBundleInfo") "]";
constexpr std::string_view kChunkPair = "System.Collections.Generic.KeyValuePair`2[" TARN_STRING_TYPE
                                        "," TARN_ASSET_TYPE("Tarn.Framework.Asset.SubPackageChunkInfo") "]";
constexpr std::string_view kBundlePair = "System.Collections.Generic.KeyValuePair`2[" TARN_STRING_TYPE
                                         "," TARN_ASSET_TYPE("Tarn.Framework.SubPackageBundleInfo") "]";
constexpr std::string_view kComparer = "System.Collections.Generic.GenericEqualityComparer`1[" TARN_STRING_TYPE "]";
#undef TARN_ASSET_TYPE
#undef TARN_STRING_TYPE

const MemberType kText{Kind::String, {}, {}, 0};
// In MS-NRBF a primitive member's value follows inline without a record, while a string is an
// object with an id. Hence the String calls below take a NewId and the Int32 and Int64 calls do
// not.
const MemberType kInt32{Kind::Primitive, Engine::Nrbf::PrimitiveType::Int32, {}, 0};
const MemberType kInt64{Kind::Primitive, Engine::Nrbf::PrimitiveType::Int64, {}, 0};

using Framework::SubPackageBundleInfo;
using Framework::Asset::SubPackageChunkInfo;
using Framework::Asset::SubpackageInfo;

/// Writes the table. Every object but the root is written in place, where it is referred to.
class TableWriter {
public:
    TableWriter() : library_(writer_.Library(kLibrary)) {}

    Engine::Bytes Write(const SubpackageInfo& info) {
        // Values in the stream carry no member names; a reader matches them to the class record by
        // position. The three calls after this one must keep the order of the members listed here,
        // and the same holds for the nested class records. The root takes the fixed id 1, so one
        // writer serves one table.
        writer_.Class(1, {std::string(kInfoClass),
                          library_,
                          {{"BundleSequence", System(kTextList)},
                           {"ChunkInfoDic", System(kChunkDictionary)},
                           {"BundleInfoDic", System(kBundleDictionary)}}});
        TextList(info.BundleSequence);
        Dictionary(kChunkDictionary, kChunkPair, kChunkClass, info.ChunkInfoDic,
                   [&](const auto&, const SubPackageChunkInfo& chunk) {
                       writer_.Class(writer_.NewId(), {std::string(kChunkClass),
                                                       library_,
                                                       {{"fileName", kText},
                                                        {"md5", kText},
                                                        {"fileSize", kInt64},
                                                        {"compressMethod", AssetClass(kMethodClass)}}});
                       writer_.String(writer_.NewId(), chunk.fileName);
                       writer_.String(writer_.NewId(), chunk.md5);
                       writer_.Int64(chunk.fileSize);
                       // An enum is stored as an object whose single field, value__, holds the
                       // number: Lzma becomes a class record followed by the Int32 1.
                       writer_.Class(writer_.NewId(), {std::string(kMethodClass), library_, {{"value__", kInt32}}});
                       writer_.Int32(static_cast<std::int32_t>(chunk.compressMethod));
                   });
        Dictionary(
            kBundleDictionary, kBundlePair, kBundleClass, info.BundleInfoDic,
            [&](const auto&, const SubPackageBundleInfo& bundle) {
                writer_.Class(
                    writer_.NewId(),
                    {std::string(kBundleClass),
                     library_,
                     {{"BundleMd5", kText}, {"BundleSize", kInt64}, {"ChunkFile", kText}, {"ChunkFrom", kInt64}}});
                writer_.String(writer_.NewId(), bundle.BundleMd5);
                writer_.Int64(bundle.BundleSize);
                writer_.String(writer_.NewId(), bundle.ChunkFile);
                writer_.Int64(bundle.ChunkFrom);
            });
        return writer_.Finish();
    }

private:
    // A system class is named without a library, hence the 0; AssetClass has to pass the id that
    // the stream gave to kLibrary.
    static MemberType System(std::string_view name) { return {Kind::SystemClass, {}, std::string(name), 0}; }
    MemberType AssetClass(std::string_view name) const { return {Kind::Class, {}, std::string(name), library_}; }

    void TextList(const std::vector<std::string>& items) {
        // The array is written at exactly its filled length: three names give an array of 3, then
        // _size 3 and _version 3.
        writer_.Class(writer_.NewId(),
                      {std::string(kTextList),
                       0,
                       {{"_items", {Kind::StringArray, {}, {}, 0}}, {"_size", kInt32}, {"_version", kInt32}}});
        writer_.StringArray(writer_.NewId(), static_cast<std::int32_t>(items.size()));
        for (const std::string& item : items) writer_.String(writer_.NewId(), item);
        writer_.Int32(static_cast<std::int32_t>(items.size()));
        writer_.Int32(static_cast<std::int32_t>(items.size()));
    }

    // Writes a dictionary as a few counters and a flat array of pairs, without hash buckets. Two
    // entries give 2, null, 2, an array header of length 2, then twice a pair record with its key
    // and value. `writeValue` must write exactly one object, since the pair announces two members
    // and the header has already fixed the number of elements.
    template <class Map, class WriteValue>
    void Dictionary(std::string_view dictionary, std::string_view pair, std::string_view valueClass, const Map& entries,
                    WriteValue writeValue) {
        writer_.Class(writer_.NewId(), {std::string(dictionary),
                                        0,
                                        {{"Version", kInt32},
                                         {"Comparer", System(kComparer)},
                                         {"HashSize", kInt32},
                                         {"KeyValuePairs", {Kind::Object, {}, {}, 0}}}});
        writer_.Int32(static_cast<std::int32_t>(entries.size()));
        writer_.Null();
        writer_.Int32(static_cast<std::int32_t>(entries.size()));
        writer_.ObjectArray(writer_.NewId(), static_cast<std::int32_t>(entries.size()));
        for (const auto& [key, record] : entries) {
            writer_.Class(writer_.NewId(), {std::string(pair), 0, {{"key", kText}, {"value", AssetClass(valueClass)}}});
            writer_.String(writer_.NewId(), key);
            writeValue(key, record);
        }
    }

    // Stays ahead of library_: members are initialised in declaration order, and the constructor
    // obtains library_ from this writer.
    NrbfWriter writer_;
    std::int32_t library_;
};

// WriteChunks joins chunk names to its folder without a check of its own, so they have to pass
// here first.
void CheckName(const std::string& name, std::string_view what) {
    if (!Engine::IsContainedPath(name))
        throw Engine::ArgumentError("The {} name \"{}\" is no relative path.", what, name);
}

} // namespace

Engine::Bytes CompressLzmaAlone(Engine::ByteView bytes) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6) != 0) throw Engine::Error("The LZMA preset is not available.");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw Engine::Error("The LZMA encoder cannot start.");
    // For 1000 bytes this reserves 1000 + 500 + 1024 = 2524. The constant also leaves room for
    // empty input, where doubling a size of 0 in the loop would gain nothing.
    Engine::Bytes out(bytes.size() + bytes.size() / 2 + 1024);
    stream.next_in = bytes.data();
    stream.avail_in = bytes.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK) {
        if (stream.total_out == out.size()) out.resize(out.size() * 2);
        // Taken anew on each pass because resize may move the buffer; total_out, the count written
        // so far, is the offset at which to go on.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = out.size() - stream.total_out;
        result = lzma_code(&stream, LZMA_FINISH);
    }
    const std::size_t length = stream.total_out;
    // Comes before the result is examined, so that a failed run releases the encoder's memory too.
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) throw Engine::Error("LZMA compression failed ({}).", static_cast<int>(result));
    out.resize(length);
    // The encoder leaves the length unknown; the client's reader is told it.
    constexpr std::size_t kSizeOffset = 5;
    const auto size = static_cast<std::uint64_t>(bytes.size());
    // The header is one properties byte, four bytes of dictionary size and eight of length, lowest
    // byte first, hence offset 5. A length of 300 (0x12C) is stored as 2C 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        out[kSizeOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return out;
}

Engine::Bytes WriteSubpackageTable(const SubpackageInfo& info) {
    return TableWriter().Write(info);
}

Subpackage BuildSubpackage(const std::vector<SubpackageBundle>& bundles, const std::vector<SubpackageChunk>& chunks) {
    // Points into the caller's vector to avoid copying bundle bytes; the pointers are used within
    // this call alone.
    std::map<std::string, const SubpackageBundle*> byName;
    std::vector<std::string> sequence;
    for (const SubpackageBundle& bundle : bundles) {
        CheckName(bundle.name, "bundle");
        if (!byName.emplace(bundle.name, &bundle).second) {
            throw Engine::ArgumentError("The bundle \"{}\" is listed twice.", bundle.name);
        }
        sequence.push_back(bundle.name);
    }

    Subpackage subpackage;
    SubpackageInfo info;
    info.BundleSequence = sequence;
    auto& chunkRecords = info.ChunkInfoDic;
    auto& bundleRecords = info.BundleInfoDic;
    for (const SubpackageChunk& chunk : chunks) {
        CheckName(chunk.fileName, "chunk");
        if (!chunk.fileName.ends_with(kChunkExtension) || chunkRecords.contains(chunk.fileName)) {
            throw Engine::ArgumentError("The chunk name \"{}\" is taken or lacks \"{}\".", chunk.fileName,
                                        kChunkExtension);
        }
        Engine::Bytes content;
        for (const std::string& name : chunk.bundles) {
            const auto found = byName.find(name);
            if (found == byName.end()) {
                throw Engine::ArgumentError("The chunk \"{}\" names no bundle \"{}\".", chunk.fileName, name);
            }
            const Engine::Bytes& bytes = found->second->bytes;
            // The offset is the content's size before this bundle is appended: bundles of 100 and
            // 50 bytes get 0 and 100. It counts in the uncompressed content, also for an LZMA
            // chunk. A bundle repeated within one chunk fails here as well.
            if (!bundleRecords
                     .emplace(name, SubPackageBundleInfo{Md5Text(bytes), static_cast<std::int64_t>(bytes.size()),
                                                         chunk.fileName, static_cast<std::int64_t>(content.size())})
                     .second) {
                throw Engine::ArgumentError("The bundle \"{}\" lies in two chunks.", name);
            }
            content.insert(content.end(), bytes.begin(), bytes.end());
        }
        Engine::Bytes file =
            chunk.compression == ChunkCompression::Lzma ? CompressLzmaAlone(content) : std::move(content);
        // Digest and size describe the file as stored, so the compressed stream for Lzma, whereas
        // the bundle records describe raw bytes. Both must be taken before `file` is moved away
        // below.
        chunkRecords[chunk.fileName] = {chunk.fileName, Md5Text(file), static_cast<std::int64_t>(file.size()),
                                        static_cast<Framework::Asset::BundleCompressMethod>(chunk.compression)};
        subpackage.chunks.push_back({chunk.fileName, std::move(file)});
    }
    // Closes the last gap: unknown and repeated bundles were refused above, so after this loop
    // each bundle lies in exactly one chunk.
    for (const std::string& name : sequence) {
        if (!bundleRecords.contains(name)) throw Engine::ArgumentError("The bundle \"{}\" lies in no chunk.", name);
    }
    subpackage.table = {std::string(kSubpackageTablePath), WriteSubpackageTable(info)};
    return subpackage;
}

void WriteChunks(const Subpackage& subpackage, const std::string& folder) {
    Engine::CreateFolders(folder);
    for (const PackageFile& chunk : subpackage.chunks) {
        Engine::WriteFileAtomically(folder + "/" + chunk.virtualPath, chunk.bytes);
    }
}

} // namespace Tarn::Pack
