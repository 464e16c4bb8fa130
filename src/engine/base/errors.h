#pragma once

#include <fmt/core.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

/// The root of the error family. Every member takes a ready message, or a format and its arguments.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message = {}) : std::runtime_error(message) {}

    template <class First, class... Rest>
    Error(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
        : std::runtime_error(fmt::format(format, first, rest...)) {}
};

/// A value that the operation does not accept.
struct ArgumentError : Error {
    using Error::Error;
};

/// A position outside a list.
struct IndexError : Error {
    using Error::Error;
};

/// A key that a table does not hold.
struct MissingKeyError : Error {
    using Error::Error;
};

/// An object of another type than the one asked for.
struct InvalidCastError : Error {
    using Error::Error;
};

/// A call that the object's present state does not allow.
struct InvalidOperationError : Error {
    using Error::Error;
};

/// A use of something that is absent or destroyed.
struct NullReferenceError : Error {
    using Error::Error;
};

/// Damaged or malformed data.
struct FormatError : Error {
    using Error::Error;
};

/// A failed operation on a file, folder or socket.
class IoError : public Error {
public:
    /// `code` is an `errno` value whose description is appended to the message, or 0.
    explicit IoError(std::string_view message, int code = 0);

    int Code() const { return code_; }

private:
    int code_;
};

/// The message of a caught error: its `what()`, or "unknown error" for one that is no `std::exception`. Empty for
/// none.
std::string MessageOf(const std::exception_ptr& error);

[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowIndexError(std::int64_t index, std::size_t size);

/// The element at a position that came from outside. Throws `IndexError`.
template <class Container>
decltype(auto) At(Container& container, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= container.size()) ThrowIndexError(index, container.size());
    return container[static_cast<std::size_t>(index)];
}

} // namespace Engine
