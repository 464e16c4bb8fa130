/*
 * Reads .NET binary serialization streams (NRBF) and checks the resulting tree of nodes. Recorded
 * fixtures cover real settings and bundle lists, while a small stream builder writes the record
 * kinds, primitive types and damage that the fixtures lack. Both go through `Read`, which returns
 * the root node or throws a `FormatError` that names the source and the place. The later tests
 * hold the reader to its limits on array sizes and nesting, so that a short input cannot claim
 * huge amounts of memory or stack.
 */
#include "engine/base/nrbf.h"
#include "engine/base/file.h"

#include "support/paths.h"

#include <gmock/gmock.h>

namespace Engine::Nrbf {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;

// The name has 5 + 130 + 7 = 142 characters. That is more than 127, so its length in the stream
// takes two bytes instead of one.
const std::string kLongName = [] {
    std::string name = "long_";
    for (int i = 0; i < 13; ++i) name += "0123456789";
    return name + ".bundle";
}();

Bytes Fixture(const std::string& name) {
    return ReadFile(Testing::SourcePath("tests/engine/base/fixtures/nrbf/" + name));
}

// The fixture's name is also the source name with which error messages begin.
Node ReadFixture(const std::string& name) {
    return Read(Fixture(name), name);
}

std::vector<std::optional<std::string>> Texts(const std::vector<Node>& nodes) {
    std::vector<std::optional<std::string>> texts;
    // A null in the list stays an empty optional and so differs from an empty text.
    for (const Node& node : nodes) texts.push_back(node.AsString());
    return texts;
}

std::vector<std::optional<std::string>> ObservableTexts(const Node& list) {
    // Throws for a record of another class, so the members below are read from the right kind of
    // object.
    list.Expect("Tarn.Core.Collections.ObservableList`1");
    // The event members are part of the serialized object and must be present, but hold no
    // handlers.
    for (const char* event : {"onChanged", "onCleared", "onAdded", "onRemoved", "onReplaced"}) {
        EXPECT_TRUE(list[event].IsNull()) << event;
    }
    return Texts(list["_list"].ListItems());
}

TEST(NrbfReader, ReadsTheFrameworkSettings) {
    const Node root = ReadFixture("TarnSetting");
    root.Expect("Tarn.TarnSetting");
    EXPECT_THAT(ObservableTexts(root["_luaSearchPaths"]),
                ElementsAre("LuaProject/?.lua", "LuaProject/?/init.lua", "脚本/?.lua"));
    // The name of the enumeration is passed along with the request, so the test pins the type as
    // well as the value.
    EXPECT_EQ(root["luaEncrypt"].EnumValue("Tarn.LuaEncrypt"), 1);
    EXPECT_THAT(root["_luaConfigPath"].AsString(), Optional(std::string("Config/Lua/?.lua")));
    // A null text is read without an error and gives an empty optional.
    EXPECT_EQ(root["_luaThriftPath"].AsString(), std::nullopt);
}

TEST(NrbfReader, ReadsRecordsThatShareTheirClassMetadata) {
    const Node root = ReadFixture("VFileSetting");
    root.Expect("Tarn.VFileSetting");
    EXPECT_THAT(ObservableTexts(root["m_listCustomIncludeBuildPath"]),
                ElementsAre("Data", "LuaProject/UI", std::nullopt));
    // An empty list of the same class as the one above.
    EXPECT_THAT(ObservableTexts(root["m_listCustomExcludeBuildPath"]), testing::IsEmpty());
}

TEST(NrbfReader, ReadsADictionaryOfTextsInItsOrder) {
    const Node root = ReadFixture("AllBundleMD5Info");
    root.Expect("Tarn.Framework.Asset.AllBundleMD5Info");
    std::vector<std::pair<std::string, std::string>> pairs;
    // The pairs are gathered in a vector and not in a map, which keeps the order of the stream
    // visible to the comparison.
    for (const auto& [key, value] : root["BundleInfoDic"].DictionaryPairs()) {
        pairs.emplace_back(*key.AsString(), *value.AsString());
    }
    EXPECT_THAT(pairs, ElementsAre(std::pair{"ui_main.bundle", "97c3be890a79f6c2eb3200897e853fe6"},
                                   std::pair{"界面_é.bundle", "1569af7a5c2d1eabb381e6fe006a745b"},
                                   std::pair{"level_1.bundle", "c1103aab44fcb1394aa180bab49a79f1"},
                                   std::pair{kLongName, "f574863a5e32f6093018ebfa72427e22"},
                                   std::pair{"music.bundle", "8b527a515f16964c565178fd60a2c960"}));
}

TEST(NrbfReader, ReadsNestedRecordsWithLargeNumbersAndEnumerations) {
    const Node root = ReadFixture("SubpackageBundleInfo");
    root.Expect("Tarn.Framework.Asset.SubpackageInfo");

    // The defaulted comparison lets the matcher compare whole records, so a mistake in any field
    // fails the test.
    struct Chunk {
        std::string key, fileName, md5;
        std::uint64_t fileSize;
        std::int64_t compressMethod;
        bool operator==(const Chunk&) const = default;
    };
    std::vector<Chunk> chunks;
    for (const auto& [key, value] : root["ChunkInfoDic"].DictionaryPairs()) {
        value.Expect("Tarn.Framework.Asset.SubPackageChunkInfo");
        // The lower bound of 0 given to `AsInteger` rules out negative sizes before the cast to
        // unsigned.
        chunks.push_back({*key.AsString(), *value["fileName"].AsString(), *value["md5"].AsString(),
                          static_cast<std::uint64_t>(value["fileSize"].AsInteger(0)),
                          value["compressMethod"].EnumValue("Tarn.Framework.Asset.BundleCompressMethod")});
    }
    // The size 4294967297 is 2^32 + 1, which a reader that kept just 32 bits would turn into 1.
    EXPECT_THAT(
        chunks,
        ElementsAre(
            Chunk{"chunk0.bundleChunk", "chunk0.bundleChunk", "608763d9b084f86419053cb39a3a8a36", 3500, 0},
            Chunk{"chunk1.bundleChunk", "chunk1.bundleChunk", "d3520850040f152a8269375196cec71a", 4294967297, 1},
            Chunk{"chunk2.bundleChunk", "chunk2.bundleChunk", "82430f56f1a0ab9e6ef4fe5b740f02c4", 64, 2}));

    struct Bundle {
        std::string key, md5;
        std::int64_t size;
        std::string chunk;
        std::int64_t from;
        bool operator==(const Bundle&) const = default;
    };
    std::vector<Bundle> bundles;
    for (const auto& [key, value] : root["BundleInfoDic"].DictionaryPairs()) {
        value.Expect("Tarn.Framework.SubPackageBundleInfo");
        bundles.push_back({*key.AsString(), *value["BundleMd5"].AsString(), value["BundleSize"].AsInteger(),
                           *value["ChunkFile"].AsString(), value["ChunkFrom"].AsInteger()});
    }
    // Offsets need 64 bits too: the bundle with the long name starts at 5000000000, right behind
    // the one before it in its chunk.
    EXPECT_THAT(
        bundles,
        ElementsAre(Bundle{"ui_main.bundle", "97c3be890a79f6c2eb3200897e853fe6", 1000, "chunk0.bundleChunk", 2500},
                    Bundle{"界面_é.bundle", "1569af7a5c2d1eabb381e6fe006a745b", 2500, "chunk0.bundleChunk", 0},
                    Bundle{"level_1.bundle", "c1103aab44fcb1394aa180bab49a79f1", 5000000000, "chunk1.bundleChunk", 0},
                    Bundle{kLongName, "f574863a5e32f6093018ebfa72427e22", 300, "chunk1.bundleChunk", 5000000000},
                    Bundle{"music.bundle", "8b527a515f16964c565178fd60a2c960", 77, "chunk2.bundleChunk", 0}));

    std::vector<std::optional<std::string>> keys;
    for (const Bundle& bundle : bundles) keys.emplace_back(bundle.key);
    // The separate sequence must list the same names in the same order as the dictionary.
    EXPECT_EQ(Texts(root["BundleSequence"].ListItems()), keys);
}

TEST(NrbfReader, TellsWhereAValueIsNotWhatWasAskedFor) {
    const Node root = ReadFixture("TarnSetting");
    // Returns the text of the error, or a fixed text when the read went through, so that a missing
    // error shows up as a plain mismatch.
    const auto message = [](auto read) {
        try {
            read();
        } catch (const FormatError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { root.Expect("Tarn.VFileSetting"); }),
              "TarnSetting: root: a Tarn.VFileSetting record expected, found a Tarn.TarnSetting record");
    EXPECT_EQ(message([&] { root["_luaConfigPath"].AsInteger(); }),
              "TarnSetting: root._luaConfigPath: a whole number expected, found a string");
    // The stored value is 1, so a range of 2 to 3 must refuse it.
    EXPECT_EQ(message([&] { root["luaEncrypt"]["value__"].AsInteger(2, 3); }),
              "TarnSetting: root.luaEncrypt.value__: a whole number from 2 to 3 expected");
    // `_items` is the array behind the list and is longer than its three texts; slot 3 is unused
    // and null. The path in the message has to include the index.
    EXPECT_THAT(message([&] { root["_luaSearchPaths"]["_list"]["_items"].Elements().at(3).AsBool(); }),
                HasSubstr("root._luaSearchPaths._list._items[3]: true or false expected, found null"));
    EXPECT_THAT(message([&] { root["missing"]; }), HasSubstr("the member 'missing' is missing"));
}

// Every damaged copy of a real stream either reads or fails with a `FormatError`; it never crashes, hangs or throws
// anything else. Run under the address sanitizer, this also shows that no read leaves the input.
TEST(NrbfReader, RejectsEveryTruncationAndSurvivesEveryByteChange) {
    for (const char* name : {"TarnSetting", "VFileSetting", "AllBundleMD5Info", "SubpackageBundleInfo"}) {
        const Bytes original = Fixture(name);
        // The full length is left out, since the whole stream reads without an error.
        for (std::size_t length = 0; length < original.size(); ++length) {
            EXPECT_THROW(Read(ByteView(original).first(length), name), FormatError) << name << " cut at " << length;
        }
        for (std::size_t at = 0; at < original.size(); ++at) {
            // These values sit at the edges of signed and unsigned bytes, and 0x80 is also the bit
            // that continues a variable-length number.
            for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                // A fresh copy each time keeps the damage to a single byte.
                Bytes damaged = original;
                damaged[at] = value;
                // A changed byte may still give a valid stream, so both outcomes pass; an
                // exception of another type fails the test.
                try {
                    Read(damaged, name);
                } catch (const FormatError&) {
                }
            }
        }
    }
}

/// Writes crafted streams, byte by byte.
class Stream {
public:
    /// With the header of a stream whose root is object 1.
    explicit Stream(bool header = true) {
        // The header is 17 bytes: record type 0, the root id 1, the header id -1 and the version
        // 1.0.
        if (header) Byte(0).Int(1).Int(-1).Int(1).Int(0);
    }

    Stream& Byte(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Stream& Int(std::int32_t value) {
        // The low byte goes first. The cast to unsigned makes the shift plain for negative values
        // too: -1 becomes four bytes of 0xFF.
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Stream& Text(std::string_view text) {
        // The length is written as one byte, which is right for texts of up to 127 bytes; longer
        // lengths have to be spelled out with `Raw`.
        Byte(static_cast<std::uint8_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    Stream& Raw(std::initializer_list<std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    /// An untyped class record of the system's with one member, whose value follows.
    Stream& Wrapper(std::int32_t id) { return Byte(2).Int(id).Text("W").Int(1).Text("m"); }
    // Record type 11 ends the stream; the reader does not look at what comes after it.
    Stream& End() { return Byte(11); }

    const Engine::Bytes& Data() const { return bytes_; }

private:
    Engine::Bytes bytes_;
};

// Gives "read" for a stream without an error, so that success and failure can be compared in the
// same way. Exceptions other than `FormatError` pass through and fail the test.
std::string ErrorOf(const Stream& stream) {
    try {
        Read(stream.Data(), "crafted");
    } catch (const FormatError& error) {
        return error.what();
    }
    return "read";
}

TEST(NrbfReader, ReadsTheRecordsThatTheSamplesLeaveOut) {
    // An untyped class whose members carry their own types, a primitive array, and a two-dimensional array.
    Stream stream;
    // Record type 2 names the class and its members but not their types, so each value below comes
    // as a record of its own.
    stream.Byte(2).Int(1).Text("Sample").Int(4).Text("flag").Text("ratio").Text("numbers").Text("grid");
    stream.Byte(8).Byte(1).Byte(1);
    // 0x3FC00000 is the bit pattern of 1.5 as a 32-bit float.
    stream.Byte(8).Byte(11).Int(0x3FC00000);
    // Three 16-bit integers in an array with the id 2: 0xFFFF is -1, then 2 and 3.
    stream.Byte(15).Int(2).Int(3).Byte(7).Raw({0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00});
    // The array has two dimensions of lengths 2 and 1, hence two elements: the text "a" and a
    // null.
    stream.Byte(7).Int(3).Byte(2).Int(2).Int(2).Int(1).Byte(1).Byte(6).Int(4).Text("a").Byte(10);
    const Node root = Read(stream.End().Data(), "crafted");
    EXPECT_TRUE(root.IsClass("Sample"));
    EXPECT_TRUE(root["flag"].AsBool());
    EXPECT_EQ(root["ratio"].AsDouble(), 1.5);
    std::vector<std::int64_t> numbers;
    for (const Node& number : root["numbers"].Elements()) numbers.push_back(number.AsInteger());
    EXPECT_THAT(numbers, ElementsAre(-1, 2, 3));
    EXPECT_THAT(root["grid"].Lengths(), ElementsAre(2, 1));
    EXPECT_THAT(Texts(root["grid"].Elements()), ElementsAre("a", std::nullopt));
}

TEST(NrbfReader, ReadsEveryPrimitiveKindWithItsSignAndWidth) {
    // Each pair is the primitive type and the bytes of its value. The members are named a, b, c
    // and so on in this order, and the checks below go by those letters.
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> values = {
        {1, {0x00}},
        {2, {0xFF}},
        {10, {0xFF}},
        {7, {0x00, 0x80}},
        {14, {0xFF, 0xFF}},
        {8, {0xFB, 0xFF, 0xFF, 0xFF}},
        {15, {0xFF, 0xFF, 0xFF, 0xFF}},
        {9, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {11, {0x00, 0x00, 0xC0, 0x3F}},
        {6, {0, 0, 0, 0, 0, 0, 0xD0, 0xBF}},
        {3, {0xE2, 0x82, 0xAC}},
        {12, {0x00, 0xE4, 0x0B, 0x54, 0x02, 0x00, 0x00, 0x00}},
        {13, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {5, {5, '1', '2', '.', '5', '0'}},
    };
    Stream stream;
    stream.Byte(2).Int(1).Text("Primitives").Int(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) stream.Text(std::string(1, static_cast<char>('a' + i)));
    for (const auto& [type, bytes] : values) {
        stream.Byte(8).Byte(type);
        for (const std::uint8_t byte : bytes) stream.Byte(byte);
    }
    const Node root = Read(stream.End().Data(), "crafted");
    EXPECT_FALSE(root["a"].AsBool());
    // The same byte 0xFF is 255 as an unsigned value and -1 as the signed one that follows.
    EXPECT_EQ(root["b"].AsInteger(), 255);
    EXPECT_EQ(root["c"].AsInteger(), -1);
    EXPECT_EQ(root["d"].AsInteger(), -32768);
    EXPECT_EQ(root["e"].AsInteger(), 65535);
    EXPECT_EQ(root["f"].AsInteger(), -5);
    EXPECT_EQ(root["g"].AsInteger(), 4294967295);
    EXPECT_EQ(root["h"].AsInteger(), INT64_MIN);
    // The highest unsigned 64-bit number does not fit the signed result and must be refused, not
    // wrapped to -1.
    EXPECT_THROW(root["i"].AsInteger(), FormatError);
    EXPECT_EQ(root["j"].AsDouble(), 1.5);
    EXPECT_EQ(root["k"].AsDouble(), -0.25);
    // A character is stored as UTF-8, here in three bytes, and read as its code.
    EXPECT_EQ(root["l"].AsInteger(), 0x20AC);
    EXPECT_EQ(root["m"].AsInteger(), 10000000000);
    // A date comes back as its raw 64 bits, including the top two, which hold its kind.
    EXPECT_EQ(root["n"].AsInteger(), 0x4000000000000000);
    EXPECT_THROW(root["o"].AsInteger(), FormatError) << "a decimal is no whole number";
}

TEST(NrbfReader, ReadsLibrariesAndArraysOfArraysInPlace) {
    Stream stream;
    // The library record stands in front of the member's value and must be taken in without
    // counting as the value. The class that follows refers to the library by the id 5.
    stream.Wrapper(1).Byte(12).Int(5).Text("Extra, Version=1").Byte(3).Int(2).Text("Extra.Holder").Int(1).Text("rows");
    stream.Int(5);
    // An array with three elements, each of which is itself an array of 32-bit integers.
    stream.Byte(7).Int(3).Byte(1).Int(1).Int(3).Byte(7).Byte(8);
    // The first row is written in place with the id 4, the second is null and the third refers
    // back to that id, so the first and the third give the same 42.
    stream.Byte(15).Int(4).Int(1).Byte(8).Int(42).Byte(10).Byte(9).Int(4);
    // The root node is a temporary, so the holder must stay usable after the node it came from is
    // gone.
    const Node holder = Read(stream.End().Data(), "crafted")["m"];
    EXPECT_TRUE(holder.IsClass("Extra.Holder"));
    const std::vector<Node> rows = holder["rows"].Elements();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].Elements().at(0).AsInteger(), 42);
    EXPECT_TRUE(rows[1].IsNull());
    EXPECT_EQ(rows[2].Elements().at(0).AsInteger(), 42);
}

TEST(NrbfReader, RejectsDamagedStreamsWithAClearError) {
    // The largest signed 32-bit number. A reader that reserved memory for such a count before
    // checking it would ask for gigabytes.
    const std::int32_t huge = 0x7FFFFFFF;
    // Each stream breaks one rule, and the text is the part of the message that identifies it. The
    // three huge lengths of the rectangular array multiply to about 2^93, beyond 64 bits, so the
    // product must not be trusted to wrap harmlessly.
    const struct {
        const char* what;
        Stream stream;
        const char* error;
    } cases[] = {
        {"no header", Stream(false).Wrapper(1).End(), "this is no NRBF stream"},
        {"no end record", Stream().Wrapper(1).Byte(10), "the stream ends early"},
        {"a member count beyond the stream", Stream().Byte(2).Int(1).Text("W").Int(huge), "is more than the stream"},
        {"a text beyond the stream", Stream().Byte(6).Int(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).End(), "ends early"},
        {"a text that is not UTF-8", Stream().Byte(6).Int(1).Text("\xC0\xAF").End(), "not UTF-8"},
        {"a primitive array beyond the stream", Stream().Byte(15).Int(1).Int(huge).Byte(9).End(), "more than the"},
        {"nulls that claim a huge array", Stream().Byte(16).Int(1).Int(huge).Byte(14).Int(huge).End(),
         "more array elements than the stream can hold"},
        {"a rectangular array whose lengths overflow",
         Stream().Byte(7).Int(1).Byte(2).Int(3).Int(huge).Int(huge).Int(huge).Byte(2).End(),
         "more array elements than"},
        {"a run of nulls longer than its array", Stream().Byte(16).Int(1).Int(2).Byte(13).Byte(3).End(),
         "does not fit its array"},
        {"a run of nulls among members", Stream().Wrapper(1).Byte(13).Byte(1).End(), "outside an array"},
        {"a reference to nothing", Stream().Wrapper(1).Byte(9).Int(7).End(), "object 7 is referred to"},
        {"an id used twice", Stream().Wrapper(1).Byte(6).Int(1).Text("x").End(), "defined twice"},
        {"metadata that was never given", Stream().Byte(1).Int(1).Int(5).End(), "metadata 5 is not defined"},
        {"an unknown library", Stream().Byte(3).Int(1).Text("C").Int(0).Int(9).End(), "library 9 is not defined"},
        {"a missing root", Stream().Byte(6).Int(2).Text("x").End(), "the root object 1 is missing"},
        {"an unknown record", Stream().Byte(21).End(), "record type 21 is not supported"},
        {"an unknown primitive", Stream().Wrapper(1).Byte(8).Byte(18).End(), "primitive type 18"},
    };
    for (const auto& [what, stream, error] : cases) EXPECT_THAT(ErrorOf(stream), HasSubstr(error)) << what;

    Stream version(false);
    // The same 17 bytes as the usual header, but with 2 as the major version.
    version.Raw({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_THAT(ErrorOf(version), HasSubstr("version 2.0 is not supported"));
}

TEST(NrbfReader, BoundsAllArraysTogetherByTheSizeOfTheStream) {
    // Each array is a few bytes that claim 40,000 nulls; a stream of 46 bytes may hold 65,720 elements.
    const auto arrays = [](int count) {
        Stream stream;
        // One array with its run of nulls takes 14 bytes: 1 + 4 + 4 for the array and 1 + 4 for
        // the run.
        for (int i = 1; i <= count; ++i) stream.Byte(16).Int(i).Int(40000).Byte(14).Int(40000);
        stream.End();
        // What follows the end is not read, but counts for the size.
        if (count == 1) stream.Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        return stream;
    };
    // 17 bytes of header, 14 for one array, 1 for the end and 14 of filling make 46. Two arrays
    // without filling make the same, so the limit is equal for both streams.
    ASSERT_EQ(arrays(1).Data().size(), 46U);
    ASSERT_EQ(arrays(2).Data().size(), 46U);
    EXPECT_EQ(46 * kElementsPerByte + kElementsAnyStream, 65720);
    EXPECT_EQ(ErrorOf(arrays(1)), "read");
    // Each array alone stays below the limit of 65720; together they claim 80000, so the reader
    // has to add them up.
    EXPECT_THAT(ErrorOf(arrays(2)), HasSubstr("more array elements than the stream can hold"));
}

TEST(NrbfReader, BoundsTheNestingOfRecordsInPlace) {
    const auto nested = [](int depth) {
        Stream stream;
        // The member of each record is the next record, written in place, so the depth grows by
        // one with each turn.
        for (int i = 1; i <= depth; ++i) stream.Wrapper(i);
        // The null is the member of the innermost record. The lambda returns a copy, so the local
        // stream may go.
        return stream.Byte(10).End();
    };
    // The root is not nested in anything, so one record more than the limit is still allowed.
    EXPECT_EQ(ErrorOf(nested(kDeepestNesting + 1)), "read");
    EXPECT_THAT(ErrorOf(nested(kDeepestNesting + 2)), HasSubstr("nested too deeply"));
    // A reader that followed this chain by recursion without a limit could run out of stack before
    // it reported anything.
    EXPECT_THAT(ErrorOf(nested(100000)), HasSubstr("nested too deeply"));
}

} // namespace
} // namespace Engine::Nrbf
