#pragma once

#include "engine/base/fields.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

/// What the engine knows of a class at run time: its name, how to make one, and its authored fields. Loading from
/// JSON, instantiating and finding a component by type all work from it. There is one for each class: `TypeOf<T>()`.
class Type {
public:
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    /// The registered type with this simple name, or null.
    static const Type* Find(std::string_view name);

    /// Makes the type known to `Find`, and so to JSON. Registering it again changes nothing.
    void Register() const;

    const std::type_info& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    bool IsInstance(const Object& object) const { return isInstance_ && isInstance_(object); }

    /// Throws `InvalidOperationError` for a class that is abstract or needs arguments.
    Ref<Object> Create() const;
    bool CanCreate() const { return create_ != nullptr; }

    /// `instance` is the address of a record, or of the `Object` in an engine object. An unknown name is an error.
    void ReadField(void* instance, std::string_view name, const Json& value, const LoadContext& context) const;
    void CopyFields(const void* from, void* to, const Copies& copies) const;

private:
    template <class T>
    friend class Description;
    template <class T>
    friend const Type& TypeOf();

    struct Field {
        std::string_view name;
        std::function<void(void* instance, const Json&, const LoadContext&)> read;
        std::function<void(const void* from, void* to, const Copies&)> copy;
    };

    explicit Type(const std::type_info& id) : id_(id), name_(SimpleTypeName(id)) {}

    template <class T>
    explicit Type(std::type_identity<T>);

    const std::type_info& id_;
    std::string name_;
    std::vector<Field> fields_;
    bool (*isInstance_)(const Object&) = nullptr;
    Ref<Object> (*create_)() = nullptr;
};

/// Lists the authored fields of `T`, an engine object or a plain record, in a public static function of that class:
///
///     static void Describe(Description<Door> door) { door.Base<SceneComponent>().Field("isOpen", &Door::isOpen); }
///
/// A class that adds no fields needs none. Names must be literals. Fields are read in the order of the JSON text and
/// copied in the order of the description, both before a component wakes.
template <class T>
class Description {
public:
    explicit Description(Type& type) : type_(type) {}

    /// Takes over the fields of a base class.
    template <class B>
    Description& Base() {
        static_assert(std::derived_from<T, B> && std::derived_from<B, Object>);
        const std::vector<Type::Field>& inherited = TypeOf<B>().fields_;
        type_.fields_.insert(type_.fields_.end(), inherited.begin(), inherited.end());
        return *this;
    }

    template <class Value, class Owner>
    Description& Field(std::string_view name, Value Owner::*member) {
        type_.fields_.push_back({
            name,
            [member](void* self, const Json& json, const LoadContext& context) {
                ReadField(json, Self(self).*member, context);
            },
            [member](const void* from, void* to, const Copies& copies) {
                Self(to).*member = CopyField(Self(from).*member, copies);
            },
        });
        return *this;
    }

    /// A field behind a getter and a setter.
    template <class Getter, class Setter>
    Description& Property(std::string_view name, Getter get, Setter set) {
        using Value = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
        type_.fields_.push_back({
            name,
            [set](void* self, const Json& json, const LoadContext& context) {
                std::invoke(set, Self(self), ReadAs<Value>(json, context));
            },
            [get, set](const void* from, void* to, const Copies& copies) {
                std::invoke(set, Self(to), CopyField<Value>(std::invoke(get, Self(from)), copies));
            },
        });
        return *this;
    }

private:
    static T& Self(const void* instance) {
        using Address = std::conditional_t<std::derived_from<T, Object>, Object*, T*>;
        return *static_cast<T*>(static_cast<Address>(const_cast<void*>(instance)));
    }

    Type& type_;
};

namespace Detail {

struct Factory {
    /// Takes over a new object.
    static void Adopt(Object& object, const Type& type) {
        object.type_ = &type;
        --object.anchor_->holders;
    }
};

/// `T::Describe` may be inherited; its parameter tells whose it is.
template <class Described>
void RunDescription(void (*describe)(Description<Described>), Type& type) {
    describe(Description<Described>(type));
}

} // namespace Detail

/// Makes an engine object. Scene objects come from `SceneObject::New`, and components from `AddComponent`.
template <std::derived_from<Object> T, class... Args>
Ref<T> Make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    Ref<T> reference(object);
    Detail::Factory::Adopt(*object, TypeOf<T>());
    return reference;
}

template <class T>
Type::Type(std::type_identity<T>) : Type(typeid(T)) {
    if constexpr (std::derived_from<T, Object>) {
        if constexpr (std::same_as<T, Object>) {
            isInstance_ = [](const Object&) { return true; };
        } else {
            isInstance_ = [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; };
        }
        if constexpr (std::default_initializable<T>) create_ = []() -> Ref<Object> { return Make<T>(); };
    }
    if constexpr (requires { &T::Describe; }) Detail::RunDescription(&T::Describe, *this);
}

template <class T>
const Type& TypeOf() {
    // Never destroyed: objects held by other statics point at it.
    static const Type& type = *new Type(std::type_identity<T>());
    return type;
}

template <class... T>
void RegisterTypes() {
    (TypeOf<T>().Register(), ...);
}

/// Fills an object's fields from the members of `json`, but for "type".
void ReadFields(Object& object, const Json& json, const LoadContext& context);

/// Makes a described asset from {"type": "Name", "name": ..., fields...}. "type" may be left out when `usual` is given.
Ref<Object> LoadObject(const Json& json, const LoadContext& context, const Type* usual = nullptr);

/// The registered type that a JSON text names.
const Type& ReadType(const Json& name);

/// The base of assets that are nothing but their described fields, such as tuning numbers.
class DataAsset : public Object {};

} // namespace Engine
