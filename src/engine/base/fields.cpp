/*
 * Reads the field kinds whose JSON form needs a choice or a check: colours, rotations, enum
 * members, references and records. `ReadReference` takes null and objects written in place itself,
 * leaves text to `Resolve`, and checks the type of what either way brings. Bad input is reported
 * through `json.Fail`.
 */
#include "engine/base/type.h"

#include <charconv>

namespace Engine {
namespace {

Color ReadHexColor(const Json& json) {
    const std::string& text = json.AsString();
    const char* end = text.data() + text.size();
    std::uint32_t bits = 0;
    const bool shaped = text.starts_with('#') && (text.size() == 7 || text.size() == 9);
    // Parsing must stop exactly at the end, so a character that is no hex digit fails even when
    // the length is right.
    if (!shaped || std::from_chars(text.data() + 1, end, bits, 16).ptr != end) json.Fail("\"#RRGGBB[AA]\" expected");
    // Six digits get full alpha: "#FF8000" becomes 0xFF8000FF, so red is 255 / 255 = 1 and green
    // 128 / 255, about 0.5.
    if (text.size() == 7) bits = bits << 8 | 0xFF;
    const auto channel = [bits](int shift) { return static_cast<float>(bits >> shift & 0xFF) / 255; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

Ref<Object> Resolve(const Json& json, const Type& type, const LoadContext& context) {
    const std::string_view text = json.AsString();
    if (!text.starts_with('@') && !text.starts_with('#')) json.Fail("a reference starts with \"@\" or \"#\"");
    const Resolver& resolver = text.starts_with('@') ? context.asset : context.inner;
    if (!resolver) json.Fail(fmt::format("\"{}\" cannot be reached from here", text));
    // The resolver gets the path without its marker: "@a/b" asks for "a/b".
    return resolver(text.substr(1), type);
}

} // namespace

void FieldKind<Quaternion>::Read(const Json& json, Quaternion& value, const LoadContext&) {
    value = FromEuler(ReadAs<Vector3>(json));
}

void FieldKind<Color>::Read(const Json& json, Color& value, const LoadContext&) {
    if (json.IsString()) {
        value = ReadHexColor(json);
        return;
    }
    // Three numbers get an alpha of 1.
    const Vector4 v = json.Elements().size() == 3 ? Vector4(ReadAs<Vector3>(json), 1) : ReadAs<Vector4>(json);
    value = {v.x, v.y, v.z, v.w};
}

void FieldKind<Rect>::Read(const Json& json, Rect& value, const LoadContext&) {
    const auto v = ReadAs<Vector4>(json);
    value = {v.x, v.y, v.z, v.w};
}

int Detail::ReadEnum(const Json& json, std::span<const EnumMember> members) {
    if (json.IsNumber()) return ReadAs<int>(json);
    std::string names;
    for (const EnumMember& member : members) {
        if (member.name == json.AsString()) return member.value;
        // Names tried so far are gathered for the message, each with its leading space.
        names.append(" ").append(member.name);
    }
    json.Fail(fmt::format("\"{}\" is none of{}", json.AsString(), names));
}

Ref<Object> Detail::ReadReference(const Json& json, const Type& type, const LoadContext& context) {
    if (json.IsNull()) return nullptr;
    Ref<Object> object = json.IsObject() ? LoadObject(json, context, &type) : Resolve(json, type, context);
    // A resolver may bring an object of another type, and the caller casts the result to its own.
    // Null passes as no object.
    if (object && !type.IsInstance(*object)) {
        json.Fail(fmt::format("a {} expected, not a {}", type.Name(), object->GetType().Name()));
    }
    return object;
}

void Detail::ReadRecord(const Json& json, const Type& type, void* record, const LoadContext& context) {
    // Goes by the members of the JSON, so a field that is left out keeps the value the record
    // already has.
    for (const auto& [name, value] : json.Members()) type.ReadField(record, name, value, context);
}

void Detail::CopyRecord(const Type& type, const void* from, void* to, const Copies& copies) {
    type.CopyFields(from, to, copies);
}

} // namespace Engine
