/*
 * Keeps the registry of types by name and builds objects from JSON with it. `LoadObject` chooses a
 * type, creates the object and lets `ReadFields` pass the members on to the type's field readers.
 * A type must be registered before JSON can name it.
 */
#include "engine/base/type.h"

#include <map>

namespace Engine {
namespace {

// The keys are views of each type's own `name_`, so a registered type must never be destroyed or
// renamed.
auto& Registry() {
    static std::map<std::string_view, const Type*> types;
    return types;
}

} // namespace

const Type* Type::Find(std::string_view name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

void Type::Register() const {
    // `emplace` leaves an existing entry alone and returns it, so the same type passes again while
    // another of that name throws and the first stays registered.
    if (Registry().emplace(name_, this).first->second != this) {
        throw InvalidOperationError("Two registered types are named {}.", name_);
    }
}

Ref<Object> Type::Create() const {
    if (!CanCreate()) throw InvalidOperationError("A {} cannot be made from its type alone.", name_);
    return create_();
}

void Type::ReadField(void* instance, std::string_view name, const Json& value, const LoadContext& context) const {
    const auto field = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.name == name; });
    if (field == fields_.end()) value.Fail(fmt::format("{} has no such field", name_));
    field->read(instance, value, context);
}

void Type::CopyFields(const void* from, void* to, const Copies& copies) const {
    for (const Field& field : fields_) field.copy(from, to, copies);
}

void ReadFields(Object& object, const Json& json, const LoadContext& context) {
    for (const auto& [name, value] : json.Members()) {
        // "name" and "type" are taken here, so a described field with either name is never filled
        // on this path.
        if (name == "name") {
            object.SetName(value.AsString());
        } else if (name != "type") {
            object.GetType().ReadField(&object, name, value, context);
        }
    }
}

Ref<Object> LoadObject(const Json& json, const LoadContext& context, const Type* usual) {
    // A "type" in the JSON wins over `usual`.
    const Type& type = usual && !json.Find("type") ? *usual : ReadType(json["type"]);
    // Tested ahead of `Create`, so that the failure is reported through the JSON value and not as
    // an `InvalidOperationError`.
    if (!type.CanCreate()) json.Fail(fmt::format("a {} cannot be written in JSON", type.Name()));
    Ref<Object> object = type.Create();
    ReadFields(*object, json, context);
    return object;
}

const Type& ReadType(const Json& name) {
    const Type* type = Type::Find(name.AsString());
    if (!type) name.Fail(fmt::format("no type is named {}", name.AsString()));
    return *type;
}

} // namespace Engine
