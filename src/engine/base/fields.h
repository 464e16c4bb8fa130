#pragma once

#include "engine/base/json.h"
#include "engine/base/list.h"
#include "engine/base/math.h"
#include "engine/base/names.h"
#include "engine/base/object.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// How each kind of authored field is read from JSON, and how it is copied into an instance.

namespace Engine {

template <class T>
const Type& TypeOf();
template <class T>
class Description;

/// Finds the object that a text in JSON names, as a `type`. It gives nothing, or throws, when there is none.
using Resolver = std::function<Ref<Object>(std::string_view path, const Type& type)>;

/// Where the references of the document being read lead.
struct LoadContext {
    Resolver asset; ///< "@path": another asset.
    Resolver inner; ///< "#path": an object of the same template.
};

/// The copy of each object that is being copied, by the original's instance id.
using Copies = std::unordered_map<int, Ref<Object>>;

/// A plain class with a description, held by value or by `std::shared_ptr`.
template <class T>
concept Record = !std::derived_from<T, Object> && requires(Description<T> description) {
    T::Describe(description);
};

namespace Detail {

int ReadEnum(const Json& json, std::span<const EnumMember> members);
Ref<Object> ReadReference(const Json& json, const Type& type, const LoadContext& context);
void ReadRecord(const Json& json, const Type& type, void* record, const LoadContext& context);
void CopyRecord(const Type& type, const void* from, void* to, const Copies& copies);

} // namespace Detail

/// Specialised for each kind of field. `Read` fills `value`; `Copy` may be left out where assignment serves.
template <class T>
struct FieldKind;

template <class T>
void ReadField(const Json& json, T& value, const LoadContext& context = {}) {
    FieldKind<T>::Read(json, value, context);
}

template <class T>
T ReadAs(const Json& json, const LoadContext& context = {}) {
    T value{};
    ReadField(json, value, context);
    return value;
}

template <class T>
T CopyField(const T& value, const Copies& copies) {
    if constexpr (requires { FieldKind<T>::Copy(value, copies); }) {
        return FieldKind<T>::Copy(value, copies);
    } else {
        return value;
    }
}

template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldKind<T> {
    static void Read(const Json& json, T& value, const LoadContext&) {
        if constexpr (std::same_as<T, bool>) {
            value = json.AsBool();
        } else if constexpr (std::floating_point<T>) {
            value = static_cast<T>(json.AsDouble());
        } else {
            value = static_cast<T>(json.AsInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        }
    }
};

/// A member's name, or a number.
template <class T>
    requires(std::is_enum_v<T>)
struct FieldKind<T> {
    static void Read(const Json& json, T& value, const LoadContext&) {
        value = static_cast<T>(Detail::ReadEnum(json, EnumMembers<T>()));
    }
};

template <>
struct FieldKind<std::string> {
    static void Read(const Json& json, std::string& value, const LoadContext&) { value = json.AsString(); }
};

/// A list of its components, or one number for all of them.
template <glm::length_t Length, class Component>
struct FieldKind<glm::vec<Length, Component>> {
    static void Read(const Json& json, glm::vec<Length, Component>& value, const LoadContext&) {
        const std::vector<Json> numbers = json.IsNumber() ? std::vector<Json>(Length, json) : json.Elements();
        if (numbers.size() != Length) json.Fail(fmt::format("{} numbers expected", Length));
        for (glm::length_t i = 0; i < Length; ++i) ReadField(numbers[static_cast<std::size_t>(i)], value[i]);
    }
};

/// Euler angles in degrees.
template <>
struct FieldKind<Quaternion> {
    static void Read(const Json& json, Quaternion& value, const LoadContext&);
};

/// "#RRGGBB", "#RRGGBBAA", or three or four numbers.
template <>
struct FieldKind<Color> {
    static void Read(const Json& json, Color& value, const LoadContext&);
};

/// [x, y, width, height]
template <>
struct FieldKind<Rect> {
    static void Read(const Json& json, Rect& value, const LoadContext&);
};

/// "@path", "#path", null, or a described asset written in place. A copy points at the copy of its object where that
/// was copied too.
template <class T>
struct FieldKind<Ref<T>> {
    static void Read(const Json& json, Ref<T>& value, const LoadContext& context) {
        value = Detail::ReadReference(json, TypeOf<T>(), context).template As<T>();
    }
    static Ref<T> Copy(const Ref<T>& value, const Copies& copies) {
        const auto copy = copies.find(value.InstanceId());
        return copy == copies.end() ? value : copy->second.template As<T>();
    }
};

template <Record T>
struct FieldKind<T> {
    static void Read(const Json& json, T& value, const LoadContext& context) {
        Detail::ReadRecord(json, TypeOf<T>(), &value, context);
    }
    static T Copy(const T& value, const Copies& copies) {
        T copy{};
        Detail::CopyRecord(TypeOf<T>(), &value, &copy, copies);
        return copy;
    }
};

template <class T>
struct FieldKind<std::vector<T>> {
    static void Read(const Json& json, std::vector<T>& items, const LoadContext& context) {
        items.clear();
        for (const Json& element : json.Elements()) items.push_back(ReadAs<T>(element, context));
    }
    static std::vector<T> Copy(const std::vector<T>& items, const Copies& copies) {
        std::vector<T> copy;
        for (const T& item : items) copy.push_back(CopyField(item, copies));
        return copy;
    }
};

/// An instance gets a list of its own.
template <class T>
struct FieldKind<List<T>> {
    static void Read(const Json& json, List<T>& list, const LoadContext& context) {
        list = json.IsNull() ? List<T>() : List<T>(ReadAs<std::vector<T>>(json, context));
    }
    static List<T> Copy(const List<T>& list, const Copies& copies) {
        return list ? List<T>(CopyField(list.Items(), copies)) : List<T>();
    }
};

/// An instance gets a record of its own.
template <class T>
struct FieldKind<std::shared_ptr<T>> {
    static void Read(const Json& json, std::shared_ptr<T>& value, const LoadContext& context) {
        value = json.IsNull() ? nullptr : std::make_shared<T>(ReadAs<T>(json, context));
    }
    static std::shared_ptr<T> Copy(const std::shared_ptr<T>& value, const Copies& copies) {
        return value ? std::make_shared<T>(CopyField(*value, copies)) : nullptr;
    }
};

template <class T>
struct FieldKind<std::optional<T>> {
    static void Read(const Json& json, std::optional<T>& value, const LoadContext& context) {
        value = json.IsNull() ? std::nullopt : std::optional<T>(ReadAs<T>(json, context));
    }
    static std::optional<T> Copy(const std::optional<T>& value, const Copies& copies) {
        return value ? std::optional<T>(CopyField(*value, copies)) : std::nullopt;
    }
};

} // namespace Engine
