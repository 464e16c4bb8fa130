/*
 * Builds error messages and holds the throwing helpers that inline code elsewhere can call.
 */
#include "engine/base/errors.h"

#include <system_error>

namespace Engine {

// Code 0 leaves the message alone; another code adds a colon and the system's description.
IoError::IoError(std::string_view message, int code)
    : Error(code == 0 ? std::string(message) : fmt::format("{}: {}", message, std::generic_category().message(code))),
      code_(code) {}

std::string MessageOf(const std::exception_ptr& error) {
    if (!error) return {};
    // An `exception_ptr` shows its type only when it is rethrown and caught.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

void ThrowNullReference() {
    throw NullReferenceError("The object is missing or has been destroyed.");
}

void ThrowIndexError(std::int64_t index, std::size_t size) {
    throw IndexError("Index {} is outside a list of {}.", index, size);
}

} // namespace Engine
