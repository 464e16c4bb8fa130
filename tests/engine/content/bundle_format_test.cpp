/*
 * Checks that a bundle encoded to bytes is read back the same, and that damaged bytes are reported
 * as a FormatError. One sample bundle feeds most of the tests: EncodeBundle turns it into bytes,
 * Source wraps them as content in memory, and ReadBundleTable parses the table, through which
 * ReadEntry then fetches an asset's bytes. The damage tests go from chosen fields with expected
 * messages to cuts at every length and flips of single bytes.
 */
#include "engine/content/bundle_format.h"

#include <gmock/gmock.h>

#include <cstring>

namespace Engine {
namespace {

using testing::HasSubstr;

// Includes the edge cases: an asset without bytes, one without references, one with two, and a
// reference whose bundle name is empty.
BundleContent Sample() {
    BundleContent content{.name = "ui/main", .assets = {}};
    content.assets.push_back({"Door", "Template", "SceneObject", Bytes{'{', '}'}, {{"common/Red", "common", "Red"}}});
    content.assets.push_back({"Empty", "Text", "TextAsset", Bytes{}, {}});
    content.assets.push_back({"Wall", "Texture", "Texture", Bytes(300, 9), {{"a", "", "b"}, {"c", "d", "e"}}});
    return content;
}

// The name "sample" has to turn up in the error messages checked below.
std::shared_ptr<const ContentSource> Source(Bytes bytes) {
    return MemoryContent("sample", std::move(bytes));
}

TEST(BundleFormat, ATableAndItsBytesComeBackAsWrittenAlsoAtAnOffset) {
    const BundleContent content = Sample();
    // 77 bytes in front and 5 behind, so positions inside the bundle must count from its own
    // start, and the end of the file is not the end of the bundle.
    Bytes file(77, 0);
    const Bytes bundle = EncodeBundle(content);
    file.insert(file.end(), bundle.begin(), bundle.end());
    file.resize(file.size() + 5, 0);

    const std::shared_ptr<const BundleTable> table = ReadBundleTable(Source(file), 77);
    EXPECT_EQ(table->name, "ui/main");
    ASSERT_EQ(table->entries.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const BundleEntry& entry = table->entries[i];
        const BundleContent::Asset& asset = content.assets[i];
        EXPECT_EQ(entry.name, asset.name);
        EXPECT_EQ(entry.kind, asset.kind);
        EXPECT_EQ(entry.type, asset.type);
        EXPECT_EQ(table->ReadEntry(entry), asset.bytes);
        // Fatal, because the loop below indexes both lists with the same number.
        ASSERT_EQ(entry.references.size(), asset.references.size());
        for (std::size_t j = 0; j < entry.references.size(); ++j) {
            EXPECT_EQ(entry.references[j].key, asset.references[j].key);
            EXPECT_EQ(entry.references[j].bundle, asset.references[j].bundle);
            EXPECT_EQ(entry.references[j].asset, asset.references[j].asset);
        }
    }
}

/// Writes a 32-bit number over the bytes at `at`.
Bytes Patched(Bytes bytes, std::size_t at, std::uint32_t value) {
    // Copied bytewise because offsets such as 35 and 39 are not aligned for a 32-bit number. The
    // caller makes sure that four bytes exist at `at`; the array is a copy, so the original stays
    // whole.
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

TEST(BundleFormat, DamageIsAFormatErrorThatSaysWhat) {
    // 24 + 4 bytes of length + 7 of "ui/main" = 35, and 4 bytes of count lead to 39. Another
    // bundle name in Sample moves both offsets.
    const Bytes good = EncodeBundle(Sample());
    // The table starts at 24 with the name's length (7), the name, and the entry count at 35; the first entry's name
    // length follows at 39.
    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"no magic", Patched(good, 0, 0x4B4E554A), "holds no bundle"},
        {"a later version", Patched(good, 8, 2), "version 2"},
        {"a table longer than the bundle", Patched(good, 12, 0xFFFFFF00), "its table is too long"},
        {"a bundle longer than the file", Patched(good, 16, 0xFFFFFFF0), "is cut short"},
        {"a name longer than the table", Patched(good, 24, 0x7FFFFFFF), "the table ends too soon"},
        {"a count beyond the table", Patched(good, 35, 0x40000000), "a count runs past the table"},
        {"an entry name running over", Patched(good, 39, 1000), "the table ends too soon"},
        {"too few bytes for a header", Bytes(good.begin(), good.begin() + 20), "holds no bundle"},
    };
    for (const auto& damaged : cases) {
        // Caught by hand rather than with EXPECT_THROW, since the message is checked too: it must
        // name the damage and the source.
        try {
            ReadBundleTable(Source(damaged.bytes), 0);
            ADD_FAILURE() << damaged.what << " was read";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(damaged.message)) << damaged.what;
            EXPECT_THAT(error.what(), HasSubstr("sample")) << damaged.what;
        }
    }
}

TEST(BundleFormat, EveryCutOrFlippedByteIsCaughtOrStaysInBounds) {
    const Bytes good = EncodeBundle(Sample());
    // Every shorter length has to fail, from 0 up to one byte less than the whole.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_THROW(
            ReadBundleTable(Source(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))), 0),
            FormatError)
            << length;
    }
    // Leaves out the last 300 bytes, as many as Wall's content has; keep the two numbers in step.
    for (std::size_t at = 0; at < good.size() - 300; ++at) {
        // Flips the lowest bit, the highest bit, or all of them: 0x07 becomes 0x06, 0x87 or 0xF8.
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes bytes = good;
            bytes[at] ^= flip;
            try {
                const std::shared_ptr<const BundleTable> table = ReadBundleTable(Source(bytes), 0);
                // A flip inside a name can still give a readable table. Then every entry it lists
                // must be readable, so bad positions have to be refused while the table is read,
                // not here.
                for (const BundleEntry& entry : table->entries) EXPECT_NO_THROW(table->ReadEntry(entry)) << at;
            } catch (const FormatError&) {
            }
        }
    }
}

TEST(BundleFormat, AnOffsetOutsideTheFileIsAnError) {
    const Bytes good = EncodeBundle(Sample());
    // One before the start, exactly at the end where no header is left, and far beyond the file.
    for (const std::int64_t offset : {std::int64_t{-1}, std::int64_t{std::ssize(good)}, std::int64_t{1} << 40}) {
        EXPECT_THROW(ReadBundleTable(Source(good), offset), FormatError) << offset;
    }
}

} // namespace
} // namespace Engine
