/*
 * Reads zip archives with libzip and, beside it, with a small parser of its own that finds where
 * stored entries begin. The constructor opens the file both ways, and `ListEntries` then goes
 * through libzip's entries and the raw central directory in step, so that each stored entry ends
 * up with a checked data offset. `Open` uses that offset to serve stored entries straight from the
 * file and sends the others through libzip. `Read` takes libzip for both kinds. The streams borrow
 * the archive, so it must outlive them.
 */
#include "engine/base/zip_archive.h"

#include "engine/base/errors.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace Engine {
namespace {

// The records of the zip format that the archive reader keeps to itself: it does not tell where an entry's data
// starts, so the central directory is walked a second time for the local header offsets.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEnd64LocatorSize = 20;
constexpr std::size_t kEnd64Size = 56;
constexpr std::size_t kDirectoryRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kEscape32 = 0xFFFFFFFF;

// Builds the number byte by byte, lowest first, so the host's byte order and the alignment of the
// record do not matter: the bytes 50 4B 05 06 give 0x06054b50, the end signature.
std::uint64_t ReadLittle(ByteView bytes, std::size_t at, std::size_t width) {
    if (at + width > bytes.size()) throw FormatError("A zip record is cut short.");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
    return value;
}

// The count is compared with what is left after `at`, not added to it, so a huge count from a
// damaged record cannot wrap around and pass.
ByteView Slice(ByteView bytes, std::size_t at, std::size_t count) {
    if (at > bytes.size() || count > bytes.size() - at) throw FormatError("A zip record is cut short.");
    return bytes.subspan(at, count);
}

std::uint32_t Read32(ByteView bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadLittle(bytes, at, 4));
}

std::uint16_t Read16(ByteView bytes, std::size_t at) {
    return static_cast<std::uint16_t>(ReadLittle(bytes, at, 2));
}

// A short read counts as damage here, never as a shorter result. Negative offsets are refused
// before the read; they arise when a record would have to start before the file does.
Bytes ReadExactly(const File& file, std::int64_t offset, std::size_t count) {
    Bytes bytes(count);
    if (offset < 0 || file.ReadAt(offset, bytes) != count) throw FormatError("{} is cut short.", file.Path());
    return bytes;
}

struct DirectoryPlace {
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// Finds the end record by searching backwards from the end of the file, because a comment of up to
// 65535 bytes may follow it. Its offset and size fields, or those of the zip64 record, then give
// the place of the central directory.
DirectoryPlace FindDirectory(const File& file, std::int64_t length) {
    const std::int64_t tail = std::min<std::int64_t>(length, kEndSize + kLongestComment);
    const Bytes bytes = ReadExactly(file, length - tail, static_cast<std::size_t>(tail));
    // The first position tried is the last one where a whole end record fits: with 100 bytes in
    // the tail the loop starts at 79 and first looks at 78, which is 100 - 22. With fewer than 22
    // bytes only position 0 is looked at.
    for (std::size_t at = bytes.size() - std::min(bytes.size(), kEndSize) + 1; at-- > 0;) {
        if (Read32(bytes, at) != kEndSignature) continue;
        DirectoryPlace place{Read32(bytes, at + 16), Read32(bytes, at + 12)};
        const std::int64_t end = length - tail + static_cast<std::int64_t>(at);
        // Either field at its 32-bit maximum means that the real values are in the zip64 end
        // record. A locator of 20 bytes directly before the plain end record holds the position of
        // that record at its byte 8.
        if (place.offset == kEscape32 || place.size == kEscape32) {
            const Bytes locator = ReadExactly(file, end - kEnd64LocatorSize, kEnd64LocatorSize);
            if (Read32(locator, 0) != kEnd64LocatorSignature) throw FormatError("{}: no zip64 end record", file.Path());
            const Bytes end64 = ReadExactly(file, static_cast<std::int64_t>(ReadLittle(locator, 8, 8)), kEnd64Size);
            if (Read32(end64, 0) != kEnd64Signature) throw FormatError("{}: no zip64 end record", file.Path());
            place = {static_cast<std::int64_t>(ReadLittle(end64, 48, 8)),
                     static_cast<std::int64_t>(ReadLittle(end64, 40, 8))};
        }
        // A 64-bit field above the signed range shows up as negative here. The size is held
        // against what remains after the offset, which cannot overflow: in a file of 1000 bytes,
        // offset 900 with size 200 fails because 200 is more than 100.
        if (place.offset < 0 || place.size < 0 || place.offset > length || place.size > length - place.offset) {
            throw FormatError("{}: the central directory lies outside the file", file.Path());
        }
        return place;
    }
    throw FormatError("{} is no zip archive.", file.Path());
}

/// The local header offset of a central directory record, from its zip64 field when the plain one is escaped.
std::int64_t LocalHeaderOffset(ByteView record, std::size_t nameLength, std::size_t extraLength) {
    const std::uint64_t plain = Read32(record, 42);
    if (plain != kEscape32) return static_cast<std::int64_t>(plain);
    // The zip64 field holds, in this order, only the escaped values among: size, compressed size, header offset.
    const std::size_t skipped = (Read32(record, 24) == kEscape32 ? 8 : 0) + (Read32(record, 20) == kEscape32 ? 8 : 0);
    const ByteView extra = Slice(record, kDirectoryRecordSize + nameLength, extraLength);
    // Each extra field is a 2-byte id, a 2-byte size and that many bytes of content, so a field of
    // size 9 moves `at` by 13. Fields with other ids are stepped over.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = Read16(extra, at);
        const std::uint16_t size = Read16(extra, at + 2);
        // With both sizes escaped, `skipped` is 16 and the offset is read from bytes 16 to 23 of
        // the field; with only the offset escaped it is read from byte 0. A field too short for
        // that throws in `ReadLittle`.
        if (id == kZip64ExtraId) return static_cast<std::int64_t>(ReadLittle(Slice(extra, at + 4, size), skipped, 8));
        at += 4 + std::size_t{size};
    }
    throw FormatError("A zip entry lacks its zip64 field.");
}

// The text belongs to the error object, so it is copied into a string that can outlive
// `zip_error_fini`.
std::string LibraryError(zip_error_t* error) {
    return zip_error_strerror(error);
}

/// A stored entry read in place, by `pread` on the archive file.
class StoredEntryStream final : public Stream {
public:
    StoredEntryStream(const ZipArchive& archive, const ZipEntry& entry) : archive_(&archive), entry_(entry) {}

    bool CanRead() const override { return archive_ != nullptr; }
    bool CanSeek() const override { return archive_ != nullptr; }
    bool CanWrite() const override { return false; }
    std::int64_t Length() const override { return Check().size; }
    std::int64_t Position() const override {
        Check();
        return position_;
    }

    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                                  : origin == SeekOrigin::Current ? position_
                                                                  : Length();
        // A target before the start is refused, but one past the end is accepted, and `Read` then
        // returns 0 there. At position 30, moving by -40 from the current position throws, since
        // -40 is less than -30.
        if (offset < -base) throw IoError("Cannot seek before the start of " + Check().name, EINVAL);
        return position_ = base + offset;
    }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const ZipEntry& entry = Check();
        const std::size_t count = archive_->ReadStoredAt(entry, position_, buffer);
        position_ += static_cast<std::int64_t>(count);
        return count;
    }

    void Close() override { archive_ = nullptr; }

private:
    // Gives the entry only while the stream is open, so the methods that go through it throw after
    // `Close`.
    const ZipEntry& Check() const {
        if (!archive_) throw InvalidOperationError("The stream of {} is closed.", entry_.name);
        return entry_;
    }

    // Borrowed, not owned; null marks the stream as closed.
    const ZipArchive* archive_;
    // A copy, so the caller's entry need not live as long as the stream.
    ZipEntry entry_;
    std::int64_t position_ = 0;
};

/// An entry read through the archive reader, which unpacks it and checks its sum at the end. It cannot seek and does
/// not know its length.
class InflatingStream final : public Stream {
public:
    InflatingStream(zip* archive, const ZipEntry& entry)
        : name_(entry.name), file_(zip_fopen_index(archive, entry.index, 0)) {
        // When this throws, the destructor does not run, and there is no open handle to close. The
        // reason is taken from the archive because no file handle exists to ask.
        if (!file_) throw FormatError("Cannot open {}: {}", name_, LibraryError(zip_get_error(archive)));
    }
    // The call is qualified because a destructor does not dispatch to derived classes; this names
    // the very version that runs.
    ~InflatingStream() override { InflatingStream::Close(); }

    bool CanRead() const override { return file_ != nullptr; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        if (!file_) throw InvalidOperationError("The stream of {} is closed.", name_);
        const zip_int64_t count = zip_fread(file_, buffer.data(), buffer.size());
        if (count < 0) throw FormatError("Cannot unpack {}: {}", name_, zip_file_strerror(file_));
        return static_cast<std::size_t>(count);
    }

    void Close() override {
        // The handle is cleared as it is closed, so a second `Close`, or the destructor after a
        // `Close`, does nothing.
        if (file_) zip_fclose(std::exchange(file_, nullptr));
    }

private:
    std::string name_;
    zip_file_t* file_;
};

} // namespace

// `path_` is declared before `file_` and so is ready when `file_` is opened from it. Swapping the
// two members would open the file with an unset path.
ZipArchive::ZipArchive(std::string path) : path_(std::move(path)), file_(path_, File::Mode::Read) {
    fileLength_ = file_.Length();
    int code = 0;
    archive_ = zip_open(path_.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        // `zip_open` reports only a number, so an error object is made for a moment to turn it
        // into text. The text is copied out before the object is released.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = LibraryError(&error);
        zip_error_fini(&error);
        throw FormatError("Cannot open the zip archive {}: {}", path_, reason);
    }
    try {
        ListEntries();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the libzip handle must be released
        // here.
        zip_discard(archive_);
        throw;
    }
}

ZipArchive::~ZipArchive() {
    zip_discard(archive_);
}

// Relies on libzip's entry number `index` being the record at the same place in the central
// directory. `FindStoredData` checks this for stored entries by comparing names.
void ZipArchive::ListEntries() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    const DirectoryPlace place = FindDirectory(file_, fileLength_);
    const Bytes directory = ReadExactly(file_, place.offset, static_cast<std::size_t>(place.size));
    entries_.reserve(static_cast<std::size_t>(count));
    std::size_t at = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
            throw FormatError("{}: {}", path_, LibraryError(zip_get_error(archive_)));
        }
        // If the records run out before libzip's count is reached, the view becomes empty and
        // `Read32` throws, where `subspan` beyond the end would be undefined.
        const ByteView record = ByteView(directory).subspan(std::min(at, directory.size()));
        if (Read32(record, 0) != kDirectorySignature) throw FormatError("{}: a damaged central directory", path_);
        const std::size_t nameLength = Read16(record, 28);
        const std::size_t extraLength = Read16(record, 30);
        // The step covers the fixed 46 bytes, the name, the extra fields and the comment. `record`
        // was taken before the step and still shows the current entry.
        at += kDirectoryRecordSize + nameLength + extraLength + Read16(record, 32);

        ZipEntry& entry = entries_.emplace_back();
        entry.name = stat.name;
        entry.index = static_cast<std::uint64_t>(index);
        entry.size = static_cast<std::int64_t>(stat.size);
        entry.isStored = stat.comp_method == ZIP_CM_STORE;
        if (entry.isStored) {
            // For a moment `dataOffset` holds the position of the local header; `FindStoredData`
            // moves it on to the data. Entries that are not stored keep -1.
            entry.dataOffset = LocalHeaderOffset(record, nameLength, extraLength);
            FindStoredData(entry, Slice(record, kDirectoryRecordSize, nameLength));
        }
    }
}

void ZipArchive::FindStoredData(ZipEntry& entry, ByteView name) const {
    const Bytes header = ReadExactly(file_, entry.dataOffset, kLocalHeaderSize + name.size());
    // The local header must repeat the name, or the two walks of the directory disagree.
    if (Read32(header, 0) != kLocalSignature || Read16(header, 26) != name.size() ||
        !std::equal(name.begin(), name.end(), header.begin() + kLocalHeaderSize)) {
        throw FormatError("{}: {} has a damaged header", path_, entry.name);
    }
    // The extra length comes from the local header because it may differ from the one in the
    // central directory. A header at 100 with a name of 8 bytes and 4 extra bytes puts the data at
    // 100 + 30 + 8 + 4 = 142.
    entry.dataOffset += static_cast<std::int64_t>(kLocalHeaderSize + Read16(header, 26) + Read16(header, 28));
    if (entry.dataOffset > fileLength_ || entry.size > fileLength_ - entry.dataOffset) {
        throw FormatError("{}: {} reaches past the end of the file", path_, entry.name);
    }
}

std::unique_ptr<Stream> ZipArchive::Open(const ZipEntry& entry) const {
    if (entry.isStored) return std::make_unique<StoredEntryStream>(*this, entry);
    return std::make_unique<InflatingStream>(archive_, entry);
}

Bytes ZipArchive::Read(const ZipEntry& entry) const {
    // Refused before anything is allocated: the largest entry that can be read whole is 2147483647
    // bytes.
    if (entry.size > std::numeric_limits<std::int32_t>::max()) throw IoError("Cannot read " + entry.name, EFBIG);
    Bytes bytes(static_cast<std::size_t>(entry.size));
    // Through the archive reader, which checks the sum at the end, for either kind of entry.
    InflatingStream stream(archive_, entry);
    std::uint8_t probe = 0;
    // The extra read of one byte finds entries that unpack to more than their recorded size. It
    // also takes the reader to the end of the entry, where the sum is checked, even when the entry
    // is empty.
    if (ReadFully(stream, bytes) != bytes.size() || stream.Read({&probe, 1}) != 0) {
        throw FormatError("{}: {} does not unpack to its recorded size", path_, entry.name);
    }
    return bytes;
}

std::size_t ZipArchive::ReadStoredAt(const ZipEntry& entry, std::int64_t offset, std::span<std::uint8_t> buffer) const {
    if (!entry.isStored) throw InvalidOperationError("{} is compressed and cannot be read in place.", entry.name);
    // An offset outside the entry is no error but the end of the data, which is how
    // `StoredEntryStream` comes to return 0 there.
    if (offset < 0 || offset >= entry.size) return 0;
    // The count is cut at the entry's end, so bytes of the next record are never returned: at
    // offset 90 of a 100-byte entry, a buffer of 64 gets 10 bytes.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(entry.size - offset, static_cast<std::int64_t>(buffer.size())));
    return file_.ReadAt(entry.dataOffset + offset, buffer.first(count));
}

} // namespace Engine
