#pragma once

#include "engine/base/file.h"
#include "engine/base/stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace Engine {

/// One entry of a zip archive as its central directory describes it.
struct ZipEntry {
    std::string name;             ///< The full name; a folder's ends with "/".
    std::uint64_t index = 0;      ///< Its position in the central directory.
    std::int64_t size = 0;        ///< Bytes once unpacked.
    bool isStored = false;        ///< Kept without compression.
    std::int64_t dataOffset = -1; ///< Where a stored entry's bytes start in the archive file; -1 for the others.

    bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
};

/// A zip archive opened for reading, which owns its reader. Entries are stored or deflated. A stored entry can also be
/// read in place, with `pread` on the archive file at `dataOffset`, without going through the archive reader.
///
/// Opening checks that every stored entry lies inside the file, so a reader may trust `dataOffset` and `size`. One
/// thread at a time may open entry streams; `ReadStoredAt` may be called from any thread.
class ZipArchive {
public:
    /// Throws `IoError` when the file cannot be opened and `FormatError` when it is no sound zip archive.
    explicit ZipArchive(std::string path);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    const std::string& Path() const { return path_; }

    /// Every entry, in the order of the central directory.
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    /// A stream over the entry's bytes. A stored entry's stream can seek; a deflated entry's cannot and does not know
    /// its length.
    std::unique_ptr<Stream> Open(const ZipEntry& entry) const;

    /// The whole entry. Throws `FormatError` when it does not unpack to its recorded size and sum.
    Bytes Read(const ZipEntry& entry) const;

    /// Reads from a stored entry, `offset` bytes after the start of its data, as far as the entry goes. Returns the
    /// number of bytes read.
    std::size_t ReadStoredAt(const ZipEntry& entry, std::int64_t offset, std::span<std::uint8_t> buffer) const;

private:
    void ListEntries();
    void FindStoredData(ZipEntry& entry, ByteView name) const;

    std::string path_;
    File file_;
    std::int64_t fileLength_ = 0;
    zip* archive_ = nullptr;
    std::vector<ZipEntry> entries_;
};

} // namespace Engine
