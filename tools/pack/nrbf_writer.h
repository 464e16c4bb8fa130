#pragma once

#include "engine/base/nrbf.h"
#include "engine/base/text.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes the framework's settings records: MS-NRBF streams made from the JSON files of a content folder.

namespace Tarn::Pack {

/// Writes one MS-NRBF stream, record by record. The caller writes the records in the stream's usual order: the root
/// first; in place of a member, a string or a value of a value type (with a negative id); any other object as a
/// reference, and its record later, after the records before it. The writer keeps the ids and the class metadata, and
/// writes a class that it has written before as a reference to that metadata.
class NrbfWriter {
public:
    /// How a class stores one member.
    struct MemberType {
        enum class Kind : std::uint8_t {
            Primitive = 0,
            String = 1,
            Object = 2,
            SystemClass = 3,
            Class = 4,
            ObjectArray = 5,
            StringArray = 6,
            PrimitiveArray = 7,
        };

        Kind kind = Kind::Object;
        Engine::Nrbf::PrimitiveType primitive{}; ///< Of a primitive or a primitive array.
        std::string className;                   ///< Of a class.
        std::int32_t library = 0;                ///< Of a class that is not the system's own.
    };

    struct Member {
        std::string name;
        MemberType type;
    };

    struct ClassShape {
        std::string name;
        std::int32_t library = 0; ///< 0 for the system's own classes.
        std::vector<Member> members;
    };

    /// Starts the stream, whose root is the first object: id 1.
    NrbfWriter();

    /// Defines a library once, and gives its id.
    std::int32_t Library(std::string_view name);

    /// The id for the next object that comes later; a value in place takes its negation.
    std::int32_t NewId() { return ++lastId_; }

    /// Begins a class record; the values of its members follow, in order. A class is known by its name, so every
    /// record of one name has the shape of the first.
    void Class(std::int32_t id, const ClassShape& shape);

    void String(std::int32_t id, std::string_view text);
    void Reference(std::int32_t id);
    void Null();

    /// A run of null elements of an array.
    void Nulls(std::int32_t count);

    /// The value of a primitive member of that kind.
    void Int32(std::int32_t value);
    void Int64(std::int64_t value);

    /// Begins an array of strings; its `length` elements follow as strings, references and nulls.
    void StringArray(std::int32_t id, std::int32_t length);

    /// Begins an array of objects; its `length` elements follow as records, references and nulls.
    void ObjectArray(std::int32_t id, std::int32_t length);

    /// Ends the stream and hands it over.
    Engine::Bytes Finish();

private:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Text(std::string_view text);

    Engine::Bytes bytes_;
    std::int32_t lastId_ = 1;
    std::map<std::string, std::int32_t, std::less<>> libraries_;
    std::map<std::string, std::int32_t, std::less<>> classes_; ///< The first record of each class name.
};

/// A settings record made from a content file.
struct SettingRecord {
    std::string virtualPath; ///< Where it goes in the package, without extension: "TarnSetting/TarnSetting".
    Engine::Bytes bytes;     ///< The stream.
    bool packed = true;      ///< False for a build-time record that stays out of the package.
};

/// Makes the settings record that a content file stands for, or nothing for a file that is no settings record.
/// `relativePath` is the file's path in the content folder with "/" between folders: "TarnSetting/TarnSetting.json"
/// and "TarnSetting/VFileSetting.json" are records. Their JSON objects hold the records' fields by name: texts, lists
/// of texts, null, and `luaEncrypt` as "None", "Bytecode" or its number; a field left out is null, or `None`. A record
/// takes the place of its JSON file in the package, or with `packed` false, nothing does. Throws
/// `Engine::FormatError` for a file that is no valid record.
std::optional<SettingRecord> ConvertSettingRecord(std::string_view relativePath, std::string_view jsonText);

} // namespace Tarn::Pack
