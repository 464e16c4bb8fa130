#pragma once

#include "engine/base/errors.h"

namespace Tarn {

/// The framework's own error: a misuse or a configuration fault that the caller must fix. The message is optional,
/// and may be a format with its arguments.
class TarnException : public Engine::Error {
public:
    using Engine::Error::Error;
};

namespace Core {

/// A callback was registered in a list that already holds an equal one. It carries no message.
class RepeatedRegisterException : public TarnException {
public:
    RepeatedRegisterException() = default;
};

} // namespace Core
} // namespace Tarn
