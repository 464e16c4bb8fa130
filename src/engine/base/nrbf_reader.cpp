/*
 * Parses one NRBF stream into a `Graph` of objects keyed by id and hands back a `Node` for the
 * root. `Read` runs a `Parser` that checks the header and then takes top-level records until the
 * end record, while class members and array elements recurse through `ReadValue` and `ReadObject`.
 * The read methods share one cursor, `position_`, so their calls must follow the byte order of the
 * stream. References are checked after the last record, because a record may name an object that
 * comes later. A failure throws, and the partly filled graph is dropped.
 */
#include "engine/base/nrbf_graph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Engine::Nrbf {
namespace {

using Detail::ClassInfo;
using Detail::Graph;
using Detail::Object;
using Detail::Slot;

// The values are the codes in the stream. They run without a gap from 0 to 17, so `NextRecord`
// needs just an upper bound before its cast.
enum class RecordType : std::uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    String = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    Null = 10,
    End = 11,
    Library = 12,
    NullMultiple256 = 13,
    NullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

/// How a member or an array's elements are stored: as raw primitives, or as records of their own.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Order matters: the shapes from `SingleOffset` on carry lower bounds, and `ReadBinaryArray` tests
// for them with `>=`.
enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;
constexpr std::size_t kLongestLengthPrefix = 5;

/// What a class record's members need to be read again by a record that refers to its metadata.
struct Layout {
    std::shared_ptr<const ClassInfo> info;
    std::vector<BinaryType> types; ///< Empty when the members are records of their own.
    // Parallel to `types`, so one index serves both. A member without a primitive kind has the
    // value 0 here, which no enumerator has.
    std::vector<PrimitiveType> primitives;
};

// Code 4 has no enumerator in `PrimitiveType`. The check comes before the cast, so later switches
// meet known kinds only.
bool IsPrimitiveCode(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

/// The fewest bytes a primitive takes in the stream.
std::size_t SmallestSize(PrimitiveType type) {
    // These are lower limits, so comparing `length * size` with the bytes left does not turn away
    // an array that is really there. A Char takes 1 to 4 bytes, and a Decimal is text whose length
    // prefix alone takes one. 1000 Int32 values need 4000 bytes.
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    default:
        return 8;
    }
}

/// The length of a well-formed UTF-8 sequence that starts at `text[0]`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past
    // 0x10FFFF, so they fall through to 0. For C3 A9 the lead gives 3 and the next byte 0x29, and
    // 3 << 6 | 0x29 is 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0U) != 0x80U) return 0;
        code = (code << 6U) | (next & 0x3FU);
    }
    // A lead byte in range does not settle it: E0 80 80 is an overlong 0, ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 is 0x110000, past the last code point.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

// Makes one pass over the bytes and fills the graph it is given. It owns neither, so both must
// outlive it, and it serves a single `Run`, since the cursor and the budget are not reset.
class Parser {
public:
    Parser(ByteView bytes, Graph& graph)
        : bytes_(bytes),
          graph_(graph),
          budget_(static_cast<std::uint64_t>(bytes.size()) * kElementsPerByte + kElementsAnyStream) {}

    std::int32_t Run() {
        const std::int32_t root = ReadHeader();
        // Only object records may stand at the top level: a null, a reference or a second header
        // reaches the default case of `ReadObject` and throws.
        for (RecordType type = NextRecord(); type != RecordType::End; type = NextRecord()) ReadObject(type, 0);
        CheckReferences();
        if (!graph_.objects.contains(root)) Fail(fmt::format("the root object {} is missing", root));
        return root;
    }

private:
    [[noreturn]] void Fail(std::string_view reason) const {
        throw FormatError("{}: {} (at byte {})", graph_.source, reason, position_);
    }

    void Need(std::size_t count) const {
        // The cursor moves only over bytes known to be there, so `position_` never passes the end
        // and this unsigned difference cannot wrap.
        if (bytes_.size() - position_ < count) Fail("the stream ends early");
    }

    std::size_t Remaining() const { return bytes_.size() - position_; }

    // Builds a little-endian integer byte by byte, whatever the byte order of the machine: 2A 01
    // 00 00 gives 42 + 1 * 256 = 298. The work is done in the unsigned type, and the last cast
    // restores the sign: FF FF as `std::int16_t` is -1.
    template <class T>
    T Fixed() {
        Need(sizeof(T));
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(bytes_[position_ + i])
                                                          << (8 * i));
        }
        position_ += sizeof(T);
        return static_cast<T>(value);
    }

    std::uint8_t Byte() { return Fixed<std::uint8_t>(); }

    static std::int64_t SignedByte(std::uint8_t bits) {
        constexpr std::int64_t kSignBit = 0x80;
        // 0x7F stays 127, while 0x80 gives 128 - 256 = -128 and 0xFF gives -1.
        return bits < kSignBit ? bits : bits - 2 * kSignBit;
    }

    std::int32_t Int32() { return Fixed<std::int32_t>(); }

    /// A count that the rest of the stream must be able to hold, at `each` bytes apiece.
    std::int32_t Count(std::string_view what, std::size_t each) {
        const std::int32_t count = Int32();
        if (count < 0) Fail(fmt::format("{} is negative", what));
        if (static_cast<std::uint64_t>(count) * each > Remaining()) {
            Fail(fmt::format("{} {} is more than the stream holds", what, count));
        }
        return count;
    }

    /// Claims room for array elements, which runs of nulls can make from few bytes.
    void Spend(std::uint64_t count) {
        // Testing before subtracting keeps the unsigned budget from wrapping. The arrays of a
        // stream share one budget: 100 bytes allow 100 * 4 + 65536 = 65936 elements in total.
        if (count > budget_) Fail("more array elements than the stream can hold");
        budget_ -= count;
    }

    std::string Text() {
        std::uint32_t length = 0;
        // The length comes 7 bits at a time, lowest first, with the top bit set while more bytes
        // follow: AC 02 is 44 + 2 * 128 = 300.
        for (std::size_t i = 0;; ++i) {
            if (i == kLongestLengthPrefix) Fail("a text length is malformed");
            const std::uint8_t part = Byte();
            length |= static_cast<std::uint32_t>(part & 0x7FU) << (7 * i);
            if ((part & 0x80U) == 0) break;
        }
        if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) Fail("a text is too long");
        // The length must be checked before `subspan`. The cursor moves only after the UTF-8 test,
        // so an encoding error reports the byte where the text begins.
        Need(length);
        std::string text(AsText(bytes_.subspan(position_, length)));
        if (!IsUtf8(text)) Fail("a text is not UTF-8");
        position_ += length;
        return text;
    }

    std::int32_t ReadHeader() {
        if (Byte() != static_cast<std::uint8_t>(RecordType::Header)) Fail("this is no NRBF stream");
        const std::int32_t root = Int32();
        Int32(); // The header id, which nothing uses.
        const std::int32_t major = Int32();
        const std::int32_t minor = Int32();
        if (major != kMajorVersion || minor != kMinorVersion) {
            Fail(fmt::format("version {}.{} is not supported", major, minor));
        }
        return root;
    }

    /// The type of the next record but for libraries, which are read on the way.
    RecordType NextRecord() {
        // Loops because several libraries may follow one another. They may stand before any
        // record, even between the members of a class.
        for (;;) {
            const std::uint8_t code = Byte();
            if (code > static_cast<std::uint8_t>(RecordType::ArraySingleString)) {
                Fail(fmt::format("record type {} is not supported", code));
            }
            const auto type = static_cast<RecordType>(code);
            if (type != RecordType::Library) return type;
            const std::int32_t id = Int32();
            std::string name = Text();
            if (!libraries_.emplace(id, std::move(name)).second) Fail(fmt::format("library {} comes twice", id));
        }
    }

    /// Checks that a library is defined; the records are read the same whichever library they name.
    void Library(std::int32_t id) const {
        if (!libraries_.contains(id)) Fail(fmt::format("library {} is not defined", id));
    }

    PrimitiveType ReadPrimitiveType() {
        const std::uint8_t code = Byte();
        if (!IsPrimitiveCode(code)) Fail(fmt::format("primitive type {} is not supported", code));
        return static_cast<PrimitiveType>(code);
    }

    BinaryType ReadBinaryType() {
        const std::uint8_t code = Byte();
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(fmt::format("member type {} is not supported", code));
        }
        return static_cast<BinaryType>(code);
    }

    /// The extra information of a member type: a primitive's kind, or a class name that is only checked.
    PrimitiveType ReadTypeInfo(BinaryType type) {
        // Each case must consume just what its type has in the stream, or the next read starts in
        // the wrong place. The types under `default` have no extra information.
        switch (type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return ReadPrimitiveType();
        case BinaryType::SystemClass:
            Text();
            break;
        case BinaryType::Class:
            Text();
            Library(Int32());
            break;
        default:
            break;
        }
        return {};
    }

    Slot ReadPrimitive(PrimitiveType type) {
        Slot slot;
        slot.kind = Slot::Kind::Primitive;
        slot.type = type;
        // The union field written here must agree with the one `Node` reads for the type:
        // `signedValue` for the signed integers and TimeSpan, `floatValue` for Single and Double,
        // `unsignedValue` for Boolean, Char, DateTime and the unsigned integers.
        switch (type) {
        case PrimitiveType::Boolean:
            slot.unsignedValue = Byte() != 0 ? 1 : 0;
            break;
        case PrimitiveType::Byte:
            slot.unsignedValue = Byte();
            break;
        case PrimitiveType::SByte:
            slot.signedValue = SignedByte(Byte());
            break;
        case PrimitiveType::Int16:
            slot.signedValue = Fixed<std::int16_t>();
            break;
        case PrimitiveType::UInt16:
            slot.unsignedValue = Fixed<std::uint16_t>();
            break;
        case PrimitiveType::Int32:
            slot.signedValue = Int32();
            break;
        case PrimitiveType::UInt32:
            slot.unsignedValue = Fixed<std::uint32_t>();
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
            slot.signedValue = Fixed<std::int64_t>();
            break;
        case PrimitiveType::UInt64:
        case PrimitiveType::DateTime:
            slot.unsignedValue = Fixed<std::uint64_t>();
            break;
        case PrimitiveType::Single:
            slot.floatValue = std::bit_cast<float>(Fixed<std::uint32_t>());
            break;
        case PrimitiveType::Double:
            slot.floatValue = std::bit_cast<double>(Fixed<std::uint64_t>());
            break;
        case PrimitiveType::Char:
            slot.unsignedValue = ReadChar();
            break;
        // The text is consumed to keep the cursor right. The slot keeps its type, so `AsInteger`
        // and `AsDouble` refuse it and name a Decimal.
        case PrimitiveType::Decimal:
            // Its digits, as text; no setting holds one.
            Text();
            break;
        }
        return slot;
    }

    /// One character in UTF-8, as its code point.
    std::uint32_t ReadChar() {
        Need(1);
        // Four bytes are the longest UTF-8 sequence. Near the end of the stream there may be
        // fewer, and a sequence cut short gives length 0.
        const std::string_view rest = AsText(bytes_.subspan(position_, std::min<std::size_t>(Remaining(), 4)));
        const std::size_t length = Utf8SequenceLength(rest);
        if (length == 0) Fail("a character is not UTF-8");
        const std::u32string code = ToUtf32(rest.substr(0, length));
        position_ += length;
        return static_cast<std::uint32_t>(code.at(0));
    }

    static Slot Reference(std::int32_t id) {
        Slot slot;
        slot.kind = Slot::Kind::Object;
        slot.objectId = id;
        return slot;
    }

    // Adds a finished object to the graph. `emplace` leaves an existing entry alone and reports
    // it, so a second object with the same id throws instead of replacing the first.
    void Define(std::int32_t id, Object object) {
        if (id == 0) Fail("an object has the id 0");
        if (!graph_.objects.emplace(id, std::move(object)).second) Fail(fmt::format("object {} is defined twice", id));
    }

    /// An object record: a class record, an array or a string. Gives its id.
    std::int32_t ReadObject(RecordType type, int depth) {
        // Nested records recurse, so this limit bounds the use of the stack. A top-level record
        // has depth 0 and `ReadValue` adds 1 for each object in place, so depth 64 still passes
        // and 65 throws.
        if (depth > kDeepestNesting) Fail("records are nested too deeply");
        switch (type) {
        case RecordType::ClassWithId:
            return ReadClassWithId(depth);
        case RecordType::SystemClassWithMembers:
            return ReadClass(false, false, depth);
        case RecordType::ClassWithMembers:
            return ReadClass(false, true, depth);
        case RecordType::SystemClassWithMembersAndTypes:
            return ReadClass(true, false, depth);
        case RecordType::ClassWithMembersAndTypes:
            return ReadClass(true, true, depth);
        case RecordType::String:
            return ReadString();
        case RecordType::BinaryArray:
            return ReadBinaryArray(depth);
        case RecordType::ArraySinglePrimitive:
            return ReadPrimitiveArray();
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return ReadRecordArray(depth);
        default:
            Fail(fmt::format("record type {} cannot stand here", static_cast<int>(type)));
        }
    }

    std::int32_t ReadString() {
        const std::int32_t id = Int32();
        Object object;
        object.kind = Object::Kind::String;
        object.text = Text();
        Define(id, std::move(object));
        return id;
    }

    // `typed` says whether member types follow the names, and `withLibrary` whether a library id
    // comes before the values. The reads must keep the stream's order: id, name, member count,
    // member names, types, type information, library id, values.
    std::int32_t ReadClass(bool typed, bool withLibrary, int depth) {
        const std::int32_t id = Int32();
        // `emplace` below would keep an older layout with this id, and the members would then be
        // read by the wrong one. `Define` tests ids as well, but only after the members are read.
        if (layouts_.contains(id)) Fail(fmt::format("object {} is defined twice", id));
        auto info = std::make_shared<ClassInfo>();
        info->name = Text();
        const std::int32_t count = Count("the member count", 1);
        info->members.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) info->members.push_back(Text());

        Layout layout;
        if (typed) {
            // The type codes of the members come first and their extra information after, hence
            // two loops.
            for (std::int32_t i = 0; i < count; ++i) layout.types.push_back(ReadBinaryType());
            for (const BinaryType type : layout.types) layout.primitives.push_back(ReadTypeInfo(type));
        }
        if (withLibrary) Library(Int32());
        layout.info = std::move(info);
        // The layout is stored before the members are read, because a member may itself be a
        // record that refers to this class, as in a linked list. The reference passed on stays
        // valid while nested classes are added, since `std::unordered_map` keeps its elements in
        // place when it grows.
        return ReadMembers(id, layouts_.emplace(id, std::move(layout)).first->second, depth);
    }

    std::int32_t ReadClassWithId(int depth) {
        const std::int32_t id = Int32();
        const std::int32_t metadata = Int32();
        // The metadata id must be that of a class record that brought its own layout. A record
        // read here adds none, so its id cannot serve as metadata for another.
        const auto found = layouts_.find(metadata);
        if (found == layouts_.end()) Fail(fmt::format("class metadata {} is not defined", metadata));
        return ReadMembers(id, found->second, depth);
    }

    std::int32_t ReadMembers(std::int32_t id, const Layout& layout, int depth) {
        Object object;
        object.kind = Object::Kind::Class;
        object.info = layout.info;
        const std::size_t count = layout.info->members.size();
        object.values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A declared primitive is stored raw, without a record code, so reading it through
            // `ReadValue` would take its first byte for a code. Without types, each member is a
            // record.
            const bool primitive = !layout.types.empty() && layout.types[i] == BinaryType::Primitive;
            object.values.push_back(primitive ? ReadPrimitive(layout.primitives[i]) : ReadValue(depth));
        }
        // Defined after its members, so objects nested in place enter the graph first. A member
        // that points back at this object is a mere id until `CheckReferences`.
        Define(id, std::move(object));
        return id;
    }

    Slot ReadValue(int depth) { return ReadValue(NextRecord(), depth); }

    /// A value that is a record of its own: null, a reference, a primitive with its type, or an object in place.
    Slot ReadValue(RecordType type, int depth) {
        switch (type) {
        case RecordType::Null:
            return {};
        case RecordType::MemberReference: {
            const std::int32_t id = Int32();
            references_.push_back(id);
            return Reference(id);
        }
        case RecordType::MemberPrimitiveTyped:
            return ReadPrimitive(ReadPrimitiveType());
        case RecordType::NullMultiple256:
        case RecordType::NullMultiple:
            Fail("a run of nulls stands outside an array");
        default:
            return Reference(ReadObject(type, depth + 1));
        }
    }

    std::int32_t ReadPrimitiveArray() {
        const std::int32_t id = Int32();
        const std::int32_t length = Int32();
        const PrimitiveType type = ReadPrimitiveType();
        if (length < 0 || static_cast<std::uint64_t>(length) * SmallestSize(type) > Remaining()) {
            Fail(fmt::format("an array of {} elements is more than the stream holds", length));
        }
        Object object = NewArray({length});
        for (std::int32_t i = 0; i < length; ++i) object.values.push_back(ReadPrimitive(type));
        Define(id, std::move(object));
        return id;
    }

    std::int32_t ReadRecordArray(int depth) {
        const std::int32_t id = Int32();
        const std::int32_t length = Int32();
        // The bytes left give no limit here, since one short record can stand for many nulls. The
        // element budget bounds the length in `NewArray` instead.
        if (length < 0) Fail("an array length is negative");
        Object object = NewArray({length});
        ReadElements(object.values, static_cast<std::size_t>(length), depth);
        Define(id, std::move(object));
        return id;
    }

    std::int32_t ReadBinaryArray(int depth) {
        const std::int32_t id = Int32();
        const std::uint8_t shapeCode = Byte();
        if (shapeCode > static_cast<std::uint8_t>(ArrayShape::RectangularOffset)) {
            Fail(fmt::format("array shape {} is not supported", shapeCode));
        }
        const auto shape = static_cast<ArrayShape>(shapeCode);
        const std::int32_t rank = Count("the array rank", sizeof(std::int32_t));
        const bool rectangular = shape == ArrayShape::Rectangular || shape == ArrayShape::RectangularOffset;
        // Only the rectangular shapes may have several dimensions. A jagged array has one, and its
        // elements are arrays in turn.
        if (rank == 0 || (!rectangular && rank != 1)) Fail(fmt::format("an array of rank {} is malformed", rank));

        std::vector<std::int32_t> lengths;
        for (std::int32_t i = 0; i < rank; ++i) {
            lengths.push_back(Int32());
            if (lengths.back() < 0) Fail("an array length is negative");
        }
        const std::uint64_t total = ElementCount(lengths);
        if (shape >= ArrayShape::SingleOffset) {
            for (std::int32_t i = 0; i < rank; ++i) Int32(); // Lower bounds, which nothing uses.
        }

        const BinaryType elementType = ReadBinaryType();
        const PrimitiveType primitive = ReadTypeInfo(elementType);
        Object object = NewArray(std::move(lengths));
        if (elementType == BinaryType::Primitive) {
            if (total * SmallestSize(primitive) > Remaining()) {
                Fail(fmt::format("an array of {} elements is more than the stream holds", total));
            }
            for (std::uint64_t i = 0; i < total; ++i) object.values.push_back(ReadPrimitive(primitive));
        } else {
            ReadElements(object.values, static_cast<std::size_t>(total), depth);
        }
        Define(id, std::move(object));
        return id;
    }

    /// The product of an array's lengths, which must fit the stream's allowance.
    std::uint64_t ElementCount(const std::vector<std::int32_t>& lengths) const {
        // A zero length settles the product whatever the others are, and it would divide by zero
        // below.
        if (std::ranges::find(lengths, 0) != lengths.end()) return 0;
        std::uint64_t total = 1;
        for (const std::int32_t length : lengths) {
            // Dividing the budget avoids a product that could overflow. For lengths 3 and 4 the
            // total goes 1, 3, 12, and each step is tested before it multiplies.
            if (total > budget_ / static_cast<std::uint64_t>(length)) {
                Fail("more array elements than the stream can hold");
            }
            total *= static_cast<std::uint64_t>(length);
        }
        return total;
    }

    Object NewArray(std::vector<std::int32_t> lengths) {
        Object object;
        object.kind = Object::Kind::Array;
        const std::uint64_t total = ElementCount(lengths);
        // The budget is settled before `reserve`, so a length it cannot cover throws before memory
        // is taken. `values` stays empty for the callers to append to.
        Spend(total);
        object.values.reserve(static_cast<std::size_t>(total));
        object.lengths = std::move(lengths);
        return object;
    }

    /// Elements that are records of their own, where one record may stand for a run of nulls.
    void ReadElements(std::vector<Slot>& elements, std::size_t count, int depth) {
        while (elements.size() < count) {
            const RecordType type = NextRecord();
            if (type != RecordType::NullMultiple256 && type != RecordType::NullMultiple) {
                elements.push_back(ReadValue(type, depth));
                continue;
            }
            const std::int64_t run = type == RecordType::NullMultiple256 ? Byte() : Int32();
            // A run may reach the array's end but not pass it: with 5 elements of which 1 is read,
            // 4 nulls fit and 5 throw. The `resize` below then adds default slots, whose kind is
            // Null.
            if (run < 1 || static_cast<std::uint64_t>(run) > count - elements.size()) {
                Fail(fmt::format("a run of {} nulls does not fit its array", run));
            }
            elements.resize(elements.size() + static_cast<std::size_t>(run));
        }
    }

    // Once this passes, `Node::Target` finds an object for each stored reference. Objects in place
    // need no entry in `references_`, because `Define` has run by the time their id is returned.
    void CheckReferences() const {
        for (const std::int32_t id : references_) {
            if (!graph_.objects.contains(id)) Fail(fmt::format("object {} is referred to but never defined", id));
        }
    }

    ByteView bytes_;
    Graph& graph_;
    std::size_t position_ = 0;
    std::uint64_t budget_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, Layout> layouts_;
    std::vector<std::int32_t> references_;
};

} // namespace

Node Read(ByteView bytes, std::string_view source) {
    auto graph = std::make_shared<Graph>();
    // Set before parsing, since `Parser::Fail` puts the source into its messages.
    graph->source = source;
    Slot root;
    root.kind = Slot::Kind::Object;
    root.objectId = Parser(bytes, *graph).Run();
    // The parser is gone by now, and the graph turns const as it passes to the node, so nothing
    // changes it while nodes share it.
    return {std::move(graph), root, "root"};
}

} // namespace Engine::Nrbf
