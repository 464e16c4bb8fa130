#pragma once

#include "engine/content/content_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The layout of a bundle file. All numbers are little-endian; a text is a 32-bit length and its UTF-8 bytes.
//
//     "TARNBNDL"  u32 version  u32 table length  u64 bundle length
//     table: text bundle name, u32 entry count, and for each entry
//            text name, text kind, text type, u64 offset, u64 length, u32 reference count,
//            and for each reference: text key, text bundle, text asset
//     the entries' bytes, at their offsets from the start of the bundle
//
// A bundle may lie inside a larger file at any byte offset: its offsets count from its own start.

namespace Engine {

/// Where a reference written "@key" in an asset leads: an asset of another bundle, or of the same one when `bundle`
/// is empty.
struct BundleReference {
    std::string key;
    std::string bundle;
    std::string asset;
};

/// One asset of a bundle. `kind` says how its bytes become an object (see `AssetKind`), `type` names the class of the
/// object that comes out.
struct BundleEntry {
    std::string name;
    std::string kind;
    std::string type;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::vector<BundleReference> references;
};

/// The table of a bundle, as read from its source. Immutable, so the loading thread shares it.
struct BundleTable {
    std::shared_ptr<const ContentSource> source;
    std::int64_t start = 0; ///< The bundle's first byte in the source.
    std::string name;
    std::vector<BundleEntry> entries;

    /// The entry's bytes. Throws `IoError` when the source is cut short.
    Bytes ReadEntry(const BundleEntry& entry) const;
};

/// Reads and checks the table of the bundle that starts at `start`. Throws `FormatError` for a file that is no bundle
/// or is damaged, naming the source; `IoError` when it cannot be read.
std::shared_ptr<const BundleTable> ReadBundleTable(std::shared_ptr<const ContentSource> source, std::int64_t start);

/// What a bundle file is made of, for the tools that write them.
struct BundleContent {
    struct Asset {
        std::string name;
        std::string kind;
        std::string type;
        Bytes bytes;
        std::vector<BundleReference> references;
    };

    std::string name;
    std::vector<Asset> assets;
};

Bytes EncodeBundle(const BundleContent& content);

} // namespace Engine
