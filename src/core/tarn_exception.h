#pragma once

#include "engine/base/errors.h"

#include <string>

namespace Tarn {

/// The framework's own error: a misuse or a configuration fault that the caller must fix. The message is optional.
class TarnException : public Engine::Error {
public:
    TarnException() = default;
    explicit TarnException(const std::string& message) : Engine::Error(message) {}
};

namespace Core {

/// A callback was registered in a list that already holds an equal one. It carries no message.
class RepeatedRegisterException : public TarnException {
public:
    RepeatedRegisterException() = default;
};

} // namespace Core
} // namespace Tarn
