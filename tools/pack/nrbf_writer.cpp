/*
 * Turns the JSON of a settings file into a binary record stream, in two layers. The lower layer
 * appends records to one byte buffer and remembers the library and class names already defined.
 * The upper layer writes an object's reference at once and queues the object's own record, so that
 * finishing means draining that queue before the end mark. A conversion starts from the file's
 * path, which picks the function that reads the fields, writes the root class and then its values.
 * Nothing compares the values with the declared members, so the calls must follow the member list
 * exactly.
 */
#include "tools/pack/nrbf_writer.h"

#include "core/setting_manager.h"
#include "core/tarn_setting.h"
#include "core/vfile_setting.h"
#include "engine/base/fields.h"
#include "engine/base/json.h"

#include <bit>
#include <deque>
#include <functional>

namespace Tarn::Pack {
namespace {

using Kind = NrbfWriter::MemberType::Kind;
using Engine::Json;
using Engine::Nrbf::PrimitiveType;

// The first byte of a record, which tells a reader how to take the bytes after it. The numbers are
// those of the MS-NRBF format and go into the stream as they are, so they cannot be renumbered.
enum class Record : std::uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    String = 6,
    MemberReference = 9,
    Null = 10,
    End = 11,
    Library = 12,
    NullMultiple256 = 13,
    NullMultiple = 14,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// The header names this id as the root, and the id counter starts at it, so the first new id is 2.
// The root class record has to be written with this same id.
constexpr std::int32_t kRootId = 1;
// The largest count that fits the single byte of a short run of nulls.
constexpr std::int32_t kLongestShortRun = 255;

} // namespace

// The header is 17 bytes: the record's byte and four 32-bit numbers. It has to come first, so it
// is written on construction, before a caller can add anything.
NrbfWriter::NrbfWriter() {
    Byte(static_cast<std::uint8_t>(Record::Header));
    Int32(kRootId);
    Int32(-1); // The header id, which readers ignore.
    Int32(1);  // The format's version, 1.0.
    Int32(0);
}

// The length goes first, seven bits a byte, lowest bits first, with the top bit set on every byte
// but the last. A text of 300 bytes gets AC 02: the low seven bits of 300 are 2C, marked as AC,
// and 300 >> 7 leaves 2. An empty text is a single zero byte. The length counts bytes, not
// characters.
void NrbfWriter::Text(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    for (; length >= 0x80; length >>= 7) Byte(static_cast<std::uint8_t>(length | 0x80));
    Byte(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Lowest byte first, whatever the machine's own order. The shifts work on the unsigned value, so
// -1 comes out as FF FF FF FF.
void NrbfWriter::Int32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void NrbfWriter::Int64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::int32_t NrbfWriter::Library(std::string_view name) {
    if (const auto found = libraries_.find(name); found != libraries_.end()) return found->second;
    // Libraries draw on the same counter as objects, so a library's id never equals one that NewId
    // gives to an object.
    const std::int32_t id = NewId();
    libraries_.emplace(name, id);
    Byte(static_cast<std::uint8_t>(Record::Library));
    Int32(id);
    Text(name);
    return id;
}

// A repeated class costs nine bytes: the record's byte, its own id, and the id of the first record
// of that name, from which a reader takes the members. The shape passed in is then ignored except
// for its name.
void NrbfWriter::Class(std::int32_t id, const ClassShape& shape) {
    if (const auto found = classes_.find(shape.name); found != classes_.end()) {
        Byte(static_cast<std::uint8_t>(Record::ClassWithId));
        Int32(id);
        Int32(found->second);
        return;
    }
    // The id is kept as given, also when it is the negative id of a value in place, because later
    // records must quote exactly what the first one carried.
    classes_.emplace(shape.name, id);
    Byte(static_cast<std::uint8_t>(shape.library == 0 ? Record::SystemClassWithMembersAndTypes
                                                      : Record::ClassWithMembersAndTypes));
    Int32(id);
    Text(shape.name);
    Int32(static_cast<std::int32_t>(shape.members.size()));
    // The format wants the columns one after another, not member by member: all names, then all
    // kinds, then the details. The kind's enumerator value is itself the byte in the stream.
    for (const Member& member : shape.members) Text(member.name);
    for (const Member& member : shape.members) Byte(static_cast<std::uint8_t>(member.type.kind));
    // Details follow only for kinds that need them: a primitive's type, a system class's name, or
    // another class's name with its library id. Strings, objects and arrays of either add no
    // bytes, since a reader expects none for them.
    for (const Member& member : shape.members) {
        const MemberType& type = member.type;
        switch (type.kind) {
        case Kind::Primitive:
        case Kind::PrimitiveArray:
            Byte(static_cast<std::uint8_t>(type.primitive));
            break;
        case Kind::SystemClass:
            Text(type.className);
            break;
        case Kind::Class:
            Text(type.className);
            Int32(type.library);
            break;
        default:
            break;
        }
    }
    // The library id closes the long form of the record. The system form has no such field, so
    // writing it there would shift everything after it.
    if (shape.library != 0) Int32(shape.library);
}

void NrbfWriter::String(std::int32_t id, std::string_view text) {
    Byte(static_cast<std::uint8_t>(Record::String));
    Int32(id);
    Text(text);
}

void NrbfWriter::Reference(std::int32_t id) {
    Byte(static_cast<std::uint8_t>(Record::MemberReference));
    Int32(id);
}

void NrbfWriter::Null() {
    Byte(static_cast<std::uint8_t>(Record::Null));
}

// Picks the shortest form for the run: 1 is a plain null, 3 becomes 0D 03, and 300 needs the form
// with a four-byte count. Zero writes nothing, so callers can pass a pending count without testing
// it.
void NrbfWriter::Nulls(std::int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Null();
    } else if (count <= kLongestShortRun) {
        Byte(static_cast<std::uint8_t>(Record::NullMultiple256));
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Byte(static_cast<std::uint8_t>(Record::NullMultiple));
        Int32(count);
    }
}

void NrbfWriter::StringArray(std::int32_t id, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(Record::ArraySingleString));
    Int32(id);
    Int32(length);
}

void NrbfWriter::ObjectArray(std::int32_t id, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(Record::ArraySingleObject));
    Int32(id);
    Int32(length);
}

Engine::Bytes NrbfWriter::Finish() {
    Byte(static_cast<std::uint8_t>(Record::End));
    // The buffer is moved out, so the writer is finished with its stream after this and must not
    // be given more records.
    return std::move(bytes_);
}

namespace {

// The names by which the stored records know their classes and the classes of their members.
constexpr std::string_view kCoreLibrary = "Tarn.Core, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// A macro, because the names are joined as adjacent string literals at compile time. Its own
// brackets surround one type argument, inside the outer pair that holds the whole argument list.
#define TARN_SYSTEM_TYPE(name) "[" name ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]"
constexpr std::string_view kObservableList =
    "Tarn.Core.Collections.ObservableList`1[" TARN_SYSTEM_TYPE("System.String") "]";
constexpr std::string_view kTextList = "System.Collections.Generic.List`1[" TARN_SYSTEM_TYPE("System.String") "]";
constexpr std::string_view kAction = "System.Action";
constexpr std::string_view kTextAction = "System.Action`1[" TARN_SYSTEM_TYPE("System.String") "]";
constexpr std::string_view kReplaceAction =
    "System.Action`2[" TARN_SYSTEM_TYPE("System.Int32") "," TARN_SYSTEM_TYPE("System.String") "]";
#undef TARN_SYSTEM_TYPE
// Serves both as the declared type of the member and as the class name of the value written for
// it, so the two cannot drift apart.
constexpr std::string_view kLuaEncrypt = "Tarn.LuaEncrypt";

using Member = NrbfWriter::Member;
using MemberType = NrbfWriter::MemberType;
using Paths = std::optional<std::vector<std::optional<std::string>>>;

MemberType SystemClass(std::string_view name) {
    return {Kind::SystemClass, {}, std::string(name), 0};
}

MemberType Int32Member() {
    return {Kind::Primitive, PrimitiveType::Int32, {}, 0};
}

/// The room that a list grows to as its items are added one by one.
std::int32_t Capacity(std::size_t count) {
    // An empty list has no room, the first item makes room for four, and then the room doubles: 3
    // items give 4, 5 give 8, and 8 still give 8.
    constexpr std::size_t kFirstCapacity = 4;
    return count == 0 ? 0 : static_cast<std::int32_t>(std::bit_ceil(std::max(count, kFirstCapacity)));
}

/// Lays out the framework's records: objects that are referred to are written after the record that refers to them,
/// in the order of reference.
class RecordWriter {
public:
    // Creating the writer already puts the header and the library record into the stream, so the
    // library is defined before any class that names it.
    RecordWriter() : library_(writer_.Library(kCoreLibrary)) {}

    std::int32_t Library() const { return library_; }
    NrbfWriter& Writer() { return writer_; }

    MemberType CoreClass(std::string_view name) const { return {Kind::Class, {}, std::string(name), library_}; }

    /// A member that holds a path list, or null.
    void PathListMember(const Paths& paths) {
        if (!paths) return writer_.Null();
        const std::int32_t id = writer_.NewId();
        writer_.Reference(id);
        // The items are copied into the function, because it runs in Finish, when the caller's
        // list may be gone.
        later_.push_back([this, id, items = *paths] { ObservableList(id, items); });
    }

    /// A member that holds a text, or null.
    void TextMember(const std::optional<std::string>& text) {
        if (text) {
            // Unlike a list, a text stands in place of the member, with an id of its own, and
            // queues nothing.
            writer_.String(writer_.NewId(), *text);
        } else {
            writer_.Null();
        }
    }

    Engine::Bytes Finish() {
        // Running a function may queue another, so the loop tests the queue afresh each time. With
        // two lists, both observable lists come first, then both inner lists, then both arrays.
        // Each function is taken off the queue before it runs.
        while (!later_.empty()) {
            const std::function<void()> write = std::move(later_.front());
            later_.pop_front();
            write();
        }
        return writer_.Finish();
    }

private:
    void ObservableList(std::int32_t id, const std::vector<std::optional<std::string>>& items) {
        writer_.Class(id, {std::string(kObservableList),
                           library_,
                           {{"onChanged", SystemClass(kAction)},
                            {"onCleared", SystemClass(kAction)},
                            {"onAdded", SystemClass(kTextAction)},
                            {"onRemoved", SystemClass(kTextAction)},
                            {"onReplaced", SystemClass(kReplaceAction)},
                            {"_list", SystemClass(kTextList)}}});
        // The five notifications are stored without subscribers.
        for (int i = 0; i < 5; ++i) writer_.Null();
        // The sixth value, after the five nulls: a reference to the inner list, whose record joins
        // the back of the queue.
        const std::int32_t list = writer_.NewId();
        writer_.Reference(list);
        later_.push_back([this, list, items] { TextList(list, items); });
    }

    void TextList(std::int32_t id, const std::vector<std::optional<std::string>>& items) {
        writer_.Class(
            id, {std::string(kTextList),
                 0,
                 {{"_items", {Kind::StringArray, {}, {}, 0}}, {"_size", Int32Member()}, {"_version", Int32Member()}}});
        const std::int32_t array = writer_.NewId();
        writer_.Reference(array);
        // Each item was added once, and each addition counts as a version.
        writer_.Int32(static_cast<std::int32_t>(items.size()));
        writer_.Int32(static_cast<std::int32_t>(items.size()));
        later_.push_back([this, array, items] { TextArray(array, items); });
    }

    void TextArray(std::int32_t id, const std::vector<std::optional<std::string>>& items) {
        // The array is as long as the list's room, not its item count, so the slots beyond the
        // items have to be filled with nulls below.
        const std::int32_t capacity = Capacity(items.size());
        writer_.StringArray(id, capacity);
        // Nulls are counted until a text or the end comes, so that neighbours share one record.
        std::int32_t nulls = 0;
        for (const std::optional<std::string>& item : items) {
            if (!item) {
                ++nulls;
                continue;
            }
            writer_.Nulls(std::exchange(nulls, 0));
            writer_.String(writer_.NewId(), *item);
        }
        // Null items at the end and the unused room form one run. For "a" and null the room is 4,
        // so the run is 1 + 4 - 2 = 3. An empty list has no room and writes nothing here.
        writer_.Nulls(nulls + capacity - static_cast<std::int32_t>(items.size()));
    }

    // Has to be declared before the library id, whose initializer already writes through it.
    NrbfWriter writer_;
    std::int32_t library_;
    // Records still to be written, oldest first. The functions hold a pointer to this object, so
    // it must stay where it is until Finish has run them.
    std::deque<std::function<void()>> later_;
};

/// The members of a record's JSON object; a member that is not one of `known` is an error.
std::map<std::string, Json, std::less<>> Fields(const Json& json, std::initializer_list<std::string_view> known) {
    if (!json.IsObject()) json.Fail("an object expected");
    std::map<std::string, Json, std::less<>> fields;
    for (const auto& [name, value] : json.Members()) {
        // A misspelt name is refused here, as it would otherwise pass for a field left out and
        // quietly become null.
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            value.Fail(fmt::format("'{}' is no field of this record", name));
        }
        fields.emplace(name, value);
    }
    return fields;
}

std::optional<std::string> ReadText(const std::map<std::string, Json, std::less<>>& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end() || found->second.IsNull()) return std::nullopt;
    return found->second.AsString();
}

// No list and an empty list stay apart: a missing or null field gives a null member, while []
// gives a list object with an empty array. Null elements are kept in their places.
Paths ReadPaths(const std::map<std::string, Json, std::less<>>& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end() || found->second.IsNull()) return std::nullopt;
    std::vector<std::optional<std::string>> paths;
    for (const Json& element : found->second.Elements()) {
        paths.push_back(element.IsNull() ? std::nullopt : std::optional<std::string>(element.AsString()));
    }
    return paths;
}

Engine::Bytes WriteTarnSetting(const Json& json) {
    const auto fields = Fields(json, {"_luaSearchPaths", "luaEncrypt", "_luaConfigPath", "_luaThriftPath"});
    LuaEncrypt encrypt = LuaEncrypt::None;
    if (const auto found = fields.find("luaEncrypt"); found != fields.end()) {
        // The value may be given as a number, so the test below also turns away numbers that stand
        // for neither of the two accepted settings.
        encrypt = Engine::ReadAs<LuaEncrypt>(found->second);
        if (encrypt != LuaEncrypt::None && encrypt != LuaEncrypt::Bytecode)
            found->second.Fail("None or Bytecode expected");
    }

    RecordWriter records;
    NrbfWriter& writer = records.Writer();
    // The four members here set the order of the four values written below. A new field has to be
    // added to the known names, to this shape and to the values, at the same position.
    writer.Class(kRootId, {std::string(TarnSetting::kClassName),
                           records.Library(),
                           {{"_luaSearchPaths", records.CoreClass(kObservableList)},
                            {"luaEncrypt", records.CoreClass(kLuaEncrypt)},
                            {"_luaConfigPath", {Kind::String, {}, {}, 0}},
                            {"_luaThriftPath", {Kind::String, {}, {}, 0}}}});
    // The library has taken id 2, so a list here gets 3 and the enumeration's value -4; without a
    // list the value gets -3.
    records.PathListMember(ReadPaths(fields, "_luaSearchPaths"));
    // An enumeration is a value in place: a record of its own class with its number.
    writer.Class(-writer.NewId(), {std::string(kLuaEncrypt), records.Library(), {{"value__", Int32Member()}}});
    writer.Int32(static_cast<std::int32_t>(encrypt));
    records.TextMember(ReadText(fields, "_luaConfigPath"));
    records.TextMember(ReadText(fields, "_luaThriftPath"));
    return records.Finish();
}

Engine::Bytes WriteVFileSetting(const Json& json) {
    const auto fields = Fields(json, {"m_listCustomIncludeBuildPath", "m_listCustomExcludeBuildPath"});
    RecordWriter records;
    records.Writer().Class(kRootId, {std::string(VFileSetting::kClassName),
                                     records.Library(),
                                     {{"m_listCustomIncludeBuildPath", records.CoreClass(kObservableList)},
                                      {"m_listCustomExcludeBuildPath", records.CoreClass(kObservableList)}}});
    // With both lists present, they get ids 3 and 4, their inner lists 5 and 6, and the arrays 7
    // and 8. The second record of each list class refers back to the first.
    records.PathListMember(ReadPaths(fields, "m_listCustomIncludeBuildPath"));
    records.PathListMember(ReadPaths(fields, "m_listCustomExcludeBuildPath"));
    return records.Finish();
}

template <class T>
std::optional<SettingRecord> Convert(std::string_view relativePath, std::string_view jsonText,
                                     Engine::Bytes (*write)(const Json&)) {
    // The path must match exactly, and the JSON is parsed only after it does, so other files pass
    // through without being read as JSON.
    const std::string& path = SettingManager::FilePath<T>();
    if (relativePath != path + ".json") return std::nullopt;
    return SettingRecord{path, write(Json::Parse(jsonText, relativePath)), SettingManager::IsBuiltWith<T>()};
}

} // namespace

std::optional<SettingRecord> ConvertSettingRecord(std::string_view relativePath, std::string_view jsonText) {
    // An empty result means only that the path is another one; a malformed record throws and never
    // reaches the second attempt.
    if (auto record = Convert<TarnSetting>(relativePath, jsonText, &WriteTarnSetting)) return record;
    return Convert<VFileSetting>(relativePath, jsonText, &WriteVFileSetting);
}

} // namespace Tarn::Pack
