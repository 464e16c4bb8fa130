/*
 * Answers typed questions about a parsed object graph and throws a `FormatError` when a value is
 * not what the caller asked for. A `Node` pairs a slot with shared ownership of the graph and a
 * textual path, and navigation goes through `Inner`, which makes a new node with a longer path.
 * `Target` looks up the object behind a slot, the `Want...` helpers turn a failed test into an
 * error, and the `As...` readers pick the union field that fits the slot's type. The list,
 * dictionary and enumeration helpers are built from these same steps.
 */
#include "engine/base/nrbf.h"

#include "engine/base/nrbf_graph.h"

#include <algorithm>

namespace Engine::Nrbf {
namespace {

using Detail::Object;
using Detail::Slot;

constexpr std::string_view kListClass = "System.Collections.Generic.List`1";
constexpr std::string_view kDictionaryClass = "System.Collections.Generic.Dictionary`2";
constexpr std::string_view kPairClass = "System.Collections.Generic.KeyValuePair`2";

// Must name exactly the kinds whose value the reader puts in `signedValue`, because `AsInteger`
// picks the union field by this answer. TimeSpan belongs here since its ticks are read as a signed
// 64-bit number.
bool IsSigned(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
        return true;
    default:
        return false;
    }
}

// The counterpart for integers kept in `unsignedValue`. Boolean is stored there too but is left
// out, so `AsInteger` refuses it instead of giving 0 or 1.
bool IsUnsigned(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
    case PrimitiveType::DateTime:
    case PrimitiveType::Char:
        return true;
    default:
        return false;
    }
}

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return "Boolean";
    case PrimitiveType::Byte:
        return "Byte";
    case PrimitiveType::Char:
        return "Char";
    case PrimitiveType::Decimal:
        return "Decimal";
    case PrimitiveType::Double:
        return "Double";
    case PrimitiveType::Int16:
        return "Int16";
    case PrimitiveType::Int32:
        return "Int32";
    case PrimitiveType::Int64:
        return "Int64";
    case PrimitiveType::SByte:
        return "SByte";
    case PrimitiveType::Single:
        return "Single";
    case PrimitiveType::TimeSpan:
        return "TimeSpan";
    case PrimitiveType::DateTime:
        return "DateTime";
    case PrimitiveType::UInt16:
        return "UInt16";
    case PrimitiveType::UInt32:
        return "UInt32";
    case PrimitiveType::UInt64:
        return "UInt64";
    }
    return "?";
}

} // namespace

Node::Node(std::shared_ptr<const Detail::Graph> graph, Detail::Slot slot, std::string place)
    : graph_(std::move(graph)), slot_(slot), place_(std::move(place)) {}

// `step` brings its own punctuation: from "root", the steps ".Items" and "[3]" give
// "root.Items[3]".
Node Node::Inner(Detail::Slot slot, std::string_view step) const {
    return {graph_, slot, place_ + std::string(step)};
}

// The reader checks that the root and every reference have an object before a node exists, so `at`
// finds its entry. The pointer stays valid while a node holds the graph.
const Object* Node::Target() const {
    return slot_.kind == Slot::Kind::Object ? &graph_->objects.at(slot_.objectId) : nullptr;
}

bool Node::IsString() const {
    const Object* object = Target();
    return object && object->kind == Object::Kind::String;
}

bool Node::IsClass() const {
    const Object* object = Target();
    return object && object->kind == Object::Kind::Class;
}

bool Node::IsArray() const {
    const Object* object = Target();
    return object && object->kind == Object::Kind::Array;
}

const Object& Node::WantClass() const {
    if (!IsClass()) Fail(fmt::format("a class record expected, found {}", Describe()));
    return *Target();
}

const Object& Node::WantArray() const {
    if (!IsArray()) Fail(fmt::format("an array expected, found {}", Describe()));
    return *Target();
}

// The order matters: with null and primitives out of the way, `Target` cannot give null.
std::string Node::Describe() const {
    if (IsNull()) return "null";
    if (IsPrimitive()) return fmt::format("a {}", PrimitiveName(slot_.type));
    const Object& object = *Target();
    switch (object.kind) {
    case Object::Kind::String:
        return "a string";
    case Object::Kind::Array:
        return "an array";
    case Object::Kind::Class:
        return fmt::format("a {} record", object.info->name);
    }
    return "?";
}

void Node::Fail(std::string_view reason) const {
    throw FormatError("{}: {}: {}", graph_->source, place_, reason);
}

bool Node::AsBool() const {
    if (!IsPrimitive() || slot_.type != PrimitiveType::Boolean) {
        Fail(fmt::format("true or false expected, found {}", Describe()));
    }
    return slot_.unsignedValue != 0;
}

std::int64_t Node::AsInteger(std::int64_t lowest, std::int64_t highest) const {
    const bool isSigned = IsPrimitive() && IsSigned(slot_.type);
    const bool isUnsigned = IsPrimitive() && IsUnsigned(slot_.type);
    if (!isSigned && !isUnsigned) Fail(fmt::format("a whole number expected, found {}", Describe()));
    // Signed and unsigned values are compared in their own type. For an unsigned 7 with bounds -5
    // to 10, 7 <= 10 holds and `lowest <= 0` skips the cast that would turn -5 into a huge number.
    // An unsigned value above INT64_MAX fails whatever the bounds, so the cast on return loses
    // nothing.
    const bool inRange = isSigned ? slot_.signedValue >= lowest && slot_.signedValue <= highest
                                  : highest >= 0 && slot_.unsignedValue <= static_cast<std::uint64_t>(highest) &&
                                        (lowest <= 0 || slot_.unsignedValue >= static_cast<std::uint64_t>(lowest));
    if (!inRange) Fail(fmt::format("a whole number from {} to {} expected", lowest, highest));
    return isSigned ? slot_.signedValue : static_cast<std::int64_t>(slot_.unsignedValue);
}

double Node::AsDouble() const {
    // Whole numbers are refused, not converted. A Single was widened to double when it was read,
    // so one field serves both kinds.
    if (!IsPrimitive() || (slot_.type != PrimitiveType::Single && slot_.type != PrimitiveType::Double)) {
        Fail(fmt::format("a floating-point number expected, found {}", Describe()));
    }
    return slot_.floatValue;
}

std::optional<std::string> Node::AsString() const {
    if (IsNull()) return std::nullopt;
    if (!IsString()) Fail(fmt::format("a string expected, found {}", Describe()));
    return Target()->text;
}

const std::string& Node::ClassName() const {
    return WantClass().info->name;
}

bool Node::IsClass(std::string_view name) const {
    if (!IsClass()) return false;
    const std::string_view actual = Target()->info->name;
    if (actual == name) return true;
    // The character after the matched part must be '[': "List`1" matches "List`1[[...]]" but not
    // "List`10". A name that holds a '[' itself matches only in full.
    const bool generic = name.find('[') == std::string_view::npos && actual.size() > name.size() &&
                         actual.starts_with(name) && actual[name.size()] == '[';
    return generic;
}

const Node& Node::Expect(std::string_view className) const {
    if (!IsClass(className)) Fail(fmt::format("a {} record expected, found {}", className, Describe()));
    return *this;
}

std::optional<Node> Node::FindMember(std::string_view name) const {
    const Object& object = WantClass();
    const std::vector<std::string>& members = object.info->members;
    // `values` has one slot for each member name, in the same order, so the position found here
    // indexes both. Of two equal names the first wins. A member stored as null gives a node, not
    // an empty result.
    const auto found = std::find(members.begin(), members.end(), name);
    if (found == members.end()) return std::nullopt;
    return Inner(object.values[static_cast<std::size_t>(found - members.begin())], "." + std::string(name));
}

Node Node::operator[](std::string_view name) const {
    std::optional<Node> member = FindMember(name);
    if (!member) Fail(fmt::format("the member '{}' is missing from {}", name, Describe()));
    return std::move(*member);
}

std::vector<std::int32_t> Node::Lengths() const {
    return WantArray().lengths;
}

std::vector<Node> Node::Elements() const {
    const Object& array = WantArray();
    std::vector<Node> elements;
    elements.reserve(array.values.size());
    // The path gets a flat index whatever the dimensions: in a 2 by 3 array the element at (1, 2)
    // is "[5]".
    for (std::size_t i = 0; i < array.values.size(); ++i)
        elements.push_back(Inner(array.values[i], fmt::format("[{}]", i)));
    return elements;
}

std::int64_t Node::EnumValue(std::string_view enumClass) const {
    const Object& object = Expect(enumClass).WantClass();
    // The member is taken by position, so its name in the stream does not matter.
    if (object.info->members.size() != 1) Fail("an enumeration's record has one member");
    return (*this)[object.info->members.front()].AsInteger();
}

std::vector<Node> Node::ListItems() const {
    const Node items = Expect(kListClass)["_items"];
    const std::vector<std::int32_t> lengths = items.Lengths();
    if (lengths.size() != 1) items.Fail("an array of one dimension expected");
    // The array may be longer than the list: with 8 slots and a `_size` of 5, the last 3 are
    // dropped. The upper bound keeps `begin() + size` from passing the end.
    const auto size = static_cast<std::size_t>((*this)["_size"].AsInteger(0, lengths.front()));
    std::vector<Node> elements = items.Elements();
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(size), elements.end());
    return elements;
}

std::vector<std::pair<Node, Node>> Node::DictionaryPairs() const {
    const std::optional<Node> stored = Expect(kDictionaryClass).FindMember("KeyValuePairs");
    std::vector<std::pair<Node, Node>> pairs;
    // A dictionary that never held anything is stored without the array.
    if (!stored || stored->IsNull()) return pairs;
    // A null element or one of another class throws in `Expect`. Equal keys are not merged; each
    // stored pair gives one result.
    for (const Node& pair : stored->Elements()) {
        pair.Expect(kPairClass);
        pairs.emplace_back(pair["key"], pair["value"]);
    }
    return pairs;
}

} // namespace Engine::Nrbf
