/*
 * Turns a bundle's bytes into a checked table, and bundle content back into bytes. ReadBundleTable
 * checks the header, then walks the table with TableReader, which throws a FormatError before it
 * would step past the end. The assets' own bytes stay in the source until BundleTable::ReadEntry
 * asks for them. EncodeBundle writes the same layout through Encoder, so a change to the order or
 * width of a field has to be made on both sides.
 */
#include "engine/content/bundle_format.h"

#include <array>
#include <bit>
#include <cstring>

namespace Engine {
namespace {

// Numbers are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

constexpr std::array<char, 8> kMagic = {'T', 'A', 'R', 'N', 'B', 'N', 'D', 'L'};
constexpr std::uint32_t kVersion = 1;
// The magic's 8 bytes, the version's 4, the table length's 4 and the bundle length's 8. Data
// offsets are computed from this sum, so it must match what EncodeBundle writes ahead of the
// table.
constexpr std::int64_t kHeaderLength = 24;

/// The least that an entry takes in the table: three empty texts, two offsets and a count.
constexpr std::int64_t kSmallestEntry = 3 * 4 + 2 * 8 + 4;
constexpr std::int64_t kSmallestReference = 3 * 4;

/// Reads a table without ever stepping past its end.
class TableReader {
public:
    // Both arguments are kept by reference or view, so the bytes and the source's name must
    // outlive the reader.
    TableReader(ByteView bytes, const std::string& source) : bytes_(bytes), source_(source) {}

    std::int64_t Remaining() const { return std::ssize(bytes_) - position_; }

    // The bytes are copied rather than read through a cast pointer, because a number that follows
    // a text can lie at any alignment.
    template <class T>
    T Number() {
        T value{};
        std::memcpy(&value, Take(sizeof(T)).data(), sizeof(T));
        return value;
    }

    // Take checks the length before a string is built, so a damaged length throws instead of
    // asking for gigabytes.
    std::string Text() {
        const auto length = Number<std::uint32_t>();
        return std::string(AsText(Take(length)));
    }

    /// A count of items that each take at least `smallest` bytes, so that a damaged count cannot ask for more.
    std::uint32_t Count(std::int64_t smallest) {
        const auto count = Number<std::uint32_t>();
        // Dividing avoids a product that could overflow. With 100 bytes left and items of at least
        // 32, 100 / 32 is 3, so a count of 4 fails here, before a caller reserves room or loops.
        if (static_cast<std::int64_t>(count) > Remaining() / smallest) Fail("a count runs past the table");
        return count;
    }

    [[noreturn]] void Fail(std::string_view reason) const {
        throw FormatError("{} is not a whole bundle: {} (at byte {} of its table).", source_, reason, position_);
    }

private:
    ByteView Take(std::uint64_t length) {
        // The position moves only after this check, so Remaining() cannot be negative and the cast
        // to unsigned keeps its value.
        if (length > static_cast<std::uint64_t>(Remaining())) Fail("the table ends too soon");
        const ByteView taken = bytes_.subspan(static_cast<std::size_t>(position_), static_cast<std::size_t>(length));
        position_ += static_cast<std::int64_t>(length);
        return taken;
    }

    ByteView bytes_;
    const std::string& source_;
    std::int64_t position_ = 0;
};

class Encoder {
public:
    // The argument's type decides how many bytes are written, which is why callers cast to a fixed
    // width: a bare `size()` would put eight bytes where the reader expects four.
    template <class T>
    void Number(T value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        bytes_.insert(bytes_.end(), bytes, bytes + sizeof(T));
    }

    void Text(std::string_view text) {
        Number(static_cast<std::uint32_t>(text.size()));
        const ByteView bytes = AsBytes(text);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }

    Bytes& Result() { return bytes_; }

private:
    Bytes bytes_;
};

BundleEntry ReadEntry(TableReader& reader) {
    BundleEntry entry;
    entry.name = reader.Text();
    entry.kind = reader.Text();
    entry.type = reader.Text();
    // A value too large for a signed number turns negative here; ReadBundleTable refuses negative
    // offsets and lengths.
    entry.offset = static_cast<std::int64_t>(reader.Number<std::uint64_t>());
    entry.length = static_cast<std::int64_t>(reader.Number<std::uint64_t>());
    const std::uint32_t references = reader.Count(kSmallestReference);
    for (std::uint32_t i = 0; i < references; ++i) {
        BundleReference& reference = entry.references.emplace_back();
        reference.key = reader.Text();
        reference.bundle = reader.Text();
        reference.asset = reader.Text();
    }
    return entry;
}

} // namespace

// Shifts the entry's offset from the bundle to the source: in a bundle that starts at byte 1000,
// an entry at 80 is read from 1080.
Bytes BundleTable::ReadEntry(const BundleEntry& entry) const {
    return source->Read(start + entry.offset, entry.length);
}

std::shared_ptr<const BundleTable> ReadBundleTable(std::shared_ptr<const ContentSource> source, std::int64_t start) {
    const std::string& name = source->Name();
    // The order matters: once `start` is known to lie within the source, the subtraction cannot go
    // below zero.
    if (start < 0 || start > source->Length() || source->Length() - start < kHeaderLength) {
        throw FormatError("{} holds no bundle at byte {}.", name, start);
    }
    const Bytes header = source->Read(start, kHeaderLength);
    TableReader head(header, name);
    std::array<char, 8> magic{};
    for (char& c : magic) c = static_cast<char>(head.Number<std::uint8_t>());
    if (magic != kMagic) throw FormatError("{} holds no bundle at byte {}.", name, start);
    // Tested before the lengths are looked at, so that a bundle of another version is reported as
    // such and not as damaged.
    if (const auto version = head.Number<std::uint32_t>(); version != kVersion) {
        throw FormatError("{} is a bundle of version {}, and this build reads version {}.", name, version, kVersion);
    }
    const auto tableLength = static_cast<std::int64_t>(head.Number<std::uint32_t>());
    const auto bundleLength = head.Number<std::uint64_t>();
    // Compared as unsigned, so a huge length is refused here and the cast to signed below cannot
    // turn negative. A source that goes on after the bundle is accepted.
    if (bundleLength > static_cast<std::uint64_t>(source->Length() - start)) {
        throw FormatError("{} is cut short: its bundle needs {} bytes.", name, bundleLength);
    }
    const auto length = static_cast<std::int64_t>(bundleLength);
    // Also refuses a bundle length smaller than the header: 20 - 24 is -4, and even an empty table
    // is longer than that.
    if (tableLength > length - kHeaderLength)
        throw FormatError("{} is not a whole bundle: its table is too long.", name);

    const Bytes tableBytes = source->Read(start + kHeaderLength, tableLength);
    TableReader reader(tableBytes, name);
    auto table = std::make_shared<BundleTable>();
    table->name = reader.Text();
    const std::uint32_t count = reader.Count(kSmallestEntry);
    table->entries.reserve(count);
    const std::int64_t dataStart = kHeaderLength + tableLength;
    for (std::uint32_t i = 0; i < count; ++i) {
        BundleEntry entry = ReadEntry(reader);
        // Written so that no sum can overflow.
        if (entry.offset < dataStart || entry.offset > length || entry.length < 0 ||
            entry.length > length - entry.offset) {
            // In a bundle of 200 bytes, an entry at 180 with length 30 ends up here, since 30 is
            // more than 200 - 180. An empty entry at 200 passes.
            reader.Fail(fmt::format("the asset {} lies outside the bundle", entry.name));
        }
        table->entries.push_back(std::move(entry));
    }
    if (reader.Remaining() != 0) reader.Fail("bytes are left over");
    // Moved last, because the checks above still read through `source`. `name` refers into the
    // source object itself, which the table now keeps alive.
    table->source = std::move(source);
    table->start = start;
    return table;
}

Bytes EncodeBundle(const BundleContent& content) {
    Encoder table;
    // Offsets depend on the table's length, which does not depend on them: measure with zeros, then write.
    std::int64_t tableLength = 0;
    // With a table of 100 bytes, the first pass starts the offsets at 24 and learns the 100; the
    // second starts them at 124. Both passes give the same length because an offset takes eight
    // bytes whatever its value.
    for (int pass = 0; pass < 2; ++pass) {
        Encoder encoder;
        encoder.Text(content.name);
        encoder.Number(static_cast<std::uint32_t>(content.assets.size()));
        std::int64_t offset = kHeaderLength + tableLength;
        for (const BundleContent::Asset& asset : content.assets) {
            encoder.Text(asset.name);
            encoder.Text(asset.kind);
            encoder.Text(asset.type);
            encoder.Number(static_cast<std::uint64_t>(offset));
            encoder.Number(static_cast<std::uint64_t>(asset.bytes.size()));
            encoder.Number(static_cast<std::uint32_t>(asset.references.size()));
            for (const BundleReference& reference : asset.references) {
                encoder.Text(reference.key);
                encoder.Text(reference.bundle);
                encoder.Text(reference.asset);
            }
            // Assets lie back to back in list order, so the loop that appends their bytes at the
            // end must keep that order.
            offset += std::ssize(asset.bytes);
        }
        tableLength = std::ssize(encoder.Result());
        table = std::move(encoder);
    }
    std::int64_t bundleLength = kHeaderLength + tableLength;
    for (const BundleContent::Asset& asset : content.assets) bundleLength += std::ssize(asset.bytes);

    Encoder file;
    for (const char c : kMagic) file.Number(static_cast<std::uint8_t>(c));
    file.Number(kVersion);
    file.Number(static_cast<std::uint32_t>(tableLength));
    file.Number(static_cast<std::uint64_t>(bundleLength));
    Bytes bytes = std::move(file.Result());
    bytes.insert(bytes.end(), table.Result().begin(), table.Result().end());
    for (const BundleContent::Asset& asset : content.assets)
        bytes.insert(bytes.end(), asset.bytes.begin(), asset.bytes.end());
    return bytes;
}

} // namespace Engine
