#pragma once

#include "engine/base/errors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The platform's object bridge: classes found by name, their static methods and fields, the objects they make with
// their methods and fields, and native objects that answer an interface by method name. The classes behind it are
// registered in this folder; callers reach them only by name, as they would reach the platform's own.

namespace Engine::Java {

class ObjectBody;
class Proxy;

/// One argument or result: nothing (void or null), boolean, int, long, double, String, String[], an object, or a
/// native proxy.
using Value = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                           std::vector<std::string>, std::shared_ptr<ObjectBody>, std::shared_ptr<Proxy>>;
using Arguments = std::span<const Value>;

/// A failure on the other side of the bridge: a missing class, method or field, a wrong argument, or an exception
/// that the callee threw. It passes to the caller unchanged.
struct JavaException : Error {
    using Error::Error;
};

/// An object on the other side. Its methods may be called from any thread; each class says what it guards.
class ObjectBody {
public:
    virtual ~ObjectBody() = default;

    /// Throws `JavaException` for a method it does not have.
    virtual Value Invoke(std::string_view method, Arguments arguments) = 0;

    /// Throws `JavaException` for a field it does not have.
    virtual Value Field(std::string_view name) const = 0;
};

/// A native object that implements an interface of the other side, which calls it by method name, on its own threads.
class Proxy {
public:
    explicit Proxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~Proxy() = default;

    const std::string& InterfaceName() const { return interfaceName_; }

    /// Throws `JavaException` for a method that the interface lacks.
    virtual Value Invoke(std::string_view method, Arguments arguments) = 0;

private:
    std::string interfaceName_;
};

/// Reads a value as a `T`; anything else is a `JavaException` that names `what`.
template <class T>
T ValueAs(const Value& value, std::string_view what);

template <class T>
Value ToValue(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return Value(std::in_place_type<bool>, value);
    } else if constexpr (std::is_same_v<U, std::int32_t>) {
        return Value(std::in_place_type<std::int32_t>, value);
    } else if constexpr (std::is_same_v<U, std::int64_t>) {
        return Value(std::in_place_type<std::int64_t>, value);
    } else if constexpr (std::is_floating_point_v<U>) {
        return Value(std::in_place_type<double>, value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return Value(std::in_place_type<std::string>, std::string(std::string_view(value)));
    } else if constexpr (std::is_same_v<U, std::vector<std::string>>) {
        return Value(std::in_place_type<std::vector<std::string>>, std::forward<T>(value));
    } else if constexpr (std::is_convertible_v<U, std::shared_ptr<Proxy>>) {
        return Value(std::in_place_type<std::shared_ptr<Proxy>>, std::shared_ptr<Proxy>(value));
    } else if constexpr (std::is_convertible_v<U, std::shared_ptr<ObjectBody>>) {
        return Value(std::in_place_type<std::shared_ptr<ObjectBody>>, std::shared_ptr<ObjectBody>(value));
    } else {
        static_assert(std::is_same_v<U, Value>, "no such type crosses the bridge");
        return std::forward<T>(value);
    }
}

/// The static side of one class, as its implementation defines it.
struct ClassDefinition {
    std::map<std::string, std::function<Value(Arguments)>, std::less<>> staticMethods;
    std::map<std::string, std::function<void(const Value&)>, std::less<>> staticFields;
};

class JavaObject;

/// A handle on a class. Opening one that is not known throws `JavaException`. Main thread.
class JavaClass {
public:
    explicit JavaClass(std::string_view name);

    const std::string& Name() const { return name_; }

    template <class R = void, class... Args>
    R CallStatic(std::string_view method, Args&&... arguments) const {
        const Value values[] = {Value{}, ToValue(std::forward<Args>(arguments))...};
        Value result = InvokeStatic(method, Arguments(values).subspan(1));
        if constexpr (!std::is_void_v<R>) return ValueAs<R>(result, method);
    }

    template <class T>
    void SetStatic(std::string_view field, T&& value) const {
        WriteStatic(field, ToValue(std::forward<T>(value)));
    }

    /// Gives the handle back; a later call throws `JavaException`.
    void Dispose() { definition_.reset(); }

private:
    Value InvokeStatic(std::string_view method, Arguments arguments) const;
    void WriteStatic(std::string_view field, const Value& value) const;

    std::string name_;
    std::shared_ptr<const ClassDefinition> definition_;
};

/// A handle on an object of the other side, or on none. Main thread.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<ObjectBody> body) : body_(std::move(body)) {}

    explicit operator bool() const { return body_ != nullptr; }

    /// Throws `JavaException` on a handle to none.
    template <class R = void, class... Args>
    R Call(std::string_view method, Args&&... arguments) const {
        const Value values[] = {Value{}, ToValue(std::forward<Args>(arguments))...};
        Value result = Checked().Invoke(method, Arguments(values).subspan(1));
        if constexpr (!std::is_void_v<R>) return ValueAs<R>(result, method);
    }

    template <class R>
    R Get(std::string_view field) const {
        return ValueAs<R>(Checked().Field(field), field);
    }

    /// Gives the handle back; the object ends when nothing else holds it.
    void Dispose() { body_.reset(); }

private:
    ObjectBody& Checked() const;

    std::shared_ptr<ObjectBody> body_;
};

template <class T>
T ValueAs(const Value& value, std::string_view what) {
    if constexpr (std::is_same_v<T, JavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return JavaObject();
        if (const auto* body = std::get_if<std::shared_ptr<ObjectBody>>(&value)) return JavaObject(*body);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
        if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    } else if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
        // A null String or String[] reads as empty.
        if (std::holds_alternative<std::monostate>(value)) return T{};
        if (const auto* held = std::get_if<T>(&value)) return *held;
    } else {
        if (const auto* held = std::get_if<T>(&value)) return *held;
    }
    throw JavaException("java.lang.ClassCastException: {} gave a value of another type", what);
}

} // namespace Engine::Java
