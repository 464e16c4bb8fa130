#pragma once

#include "engine/base/errors.h"
#include "engine/base/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads MS-NRBF, the binary object stream in which the build tooling stores settings and tables.

namespace Engine::Nrbf {

/// The primitive kinds of the format, by their codes in the stream.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

namespace Detail {

struct Graph;
struct Object;

/// One member value or array element as the stream stored it.
struct Slot {
    enum class Kind : std::uint8_t { Null, Primitive, Object };

    Kind kind = Kind::Null;
    PrimitiveType type{};
    union {
        std::int64_t signedValue;
        std::uint64_t unsignedValue;
        double floatValue;
        std::int32_t objectId;
    };

    Slot() : signedValue(0) {}
};

} // namespace Detail

/// A place in a read stream: null, a primitive value, or an object (a class record, an array or a string). It keeps
/// the whole stream alive and knows its way from the root, so reading it as what it is not throws a `FormatError` that
/// tells where. Immutable, and safe to hand between threads.
///
/// Nothing is made from the class names in the stream: the caller asks for the class it expects, by name, and builds
/// its own object from the members.
class Node {
public:
    bool IsNull() const { return slot_.kind == Detail::Slot::Kind::Null; }
    bool IsPrimitive() const { return slot_.kind == Detail::Slot::Kind::Primitive; }
    bool IsString() const;
    bool IsClass() const;
    bool IsArray() const;

    bool AsBool() const;

    /// A whole number of any of the integer kinds within the given bounds. A Char gives its code point, a TimeSpan its
    /// ticks and a DateTime its 64 bits as stored.
    std::int64_t AsInteger(std::int64_t lowest = INT64_MIN, std::int64_t highest = INT64_MAX) const;

    /// A Single or a Double.
    double AsDouble() const;

    /// A string object, or nothing for null.
    std::optional<std::string> AsString() const;

    /// The full name of a class record, generic arguments included.
    const std::string& ClassName() const;

    /// Whether this is a class record of that name. A name without generic arguments ("List`1") also matches the class
    /// with any arguments ("List`1[[...]]"), since those carry the versions of other libraries.
    bool IsClass(std::string_view name) const;

    /// This node, which must be a class record of that name (as `IsClass`).
    const Node& Expect(std::string_view className) const;

    std::optional<Node> FindMember(std::string_view name) const;

    /// A member that must be there.
    Node operator[](std::string_view name) const;

    /// An array's lengths, one for each dimension.
    std::vector<std::int32_t> Lengths() const;

    /// An array's elements, the last index running fastest.
    std::vector<Node> Elements() const;

    /// The value of an enumeration stored in its boxed form: a record of the enumeration's class with one member.
    std::int64_t EnumValue(std::string_view enumClass) const;

    /// The items of a generic list record ("System.Collections.Generic.List`1"): the first `_size` of `_items`.
    std::vector<Node> ListItems() const;

    /// The pairs of a generic dictionary record ("System.Collections.Generic.Dictionary`2"), in the stored order.
    std::vector<std::pair<Node, Node>> DictionaryPairs() const;

    /// Throws a `FormatError` about this node.
    [[noreturn]] void Fail(std::string_view reason) const;

private:
    friend Node Read(ByteView bytes, std::string_view source);

    Node(std::shared_ptr<const Detail::Graph> graph, Detail::Slot slot, std::string place);
    Node Inner(Detail::Slot slot, std::string_view step) const;

    /// The object that this node refers to, or null.
    const Detail::Object* Target() const;
    const Detail::Object& WantClass() const;
    const Detail::Object& WantArray() const;
    std::string Describe() const;

    std::shared_ptr<const Detail::Graph> graph_;
    Detail::Slot slot_;
    std::string place_;
};

/// The inline records of a stream nest no deeper than this.
inline constexpr int kDeepestNesting = 64;

/// The array elements of a stream number at most `kElementsPerByte` for each of its bytes, plus `kElementsAnyStream`.
/// Real streams hold fewer than one for each byte, but a run of nulls takes a few bytes whatever its length, and this
/// bounds what runs can claim.
inline constexpr int kElementsPerByte = 4;
inline constexpr int kElementsAnyStream = 65536;

/// Reads one stream, which must hold the whole object graph. `source` names it in errors. Damaged input, or lengths
/// and counts that the input cannot hold, give a `FormatError`; what follows the end record is not read.
Node Read(ByteView bytes, std::string_view source);

} // namespace Engine::Nrbf
