#pragma once

#include "engine/base/errors.h"

namespace Tarn::Core {

/// The framework's own error, for misuse and configuration faults, with an optional message.
class TarnException : public Engine::Error {
public:
    using Engine::Error::Error;
};

} // namespace Tarn::Core
