#pragma once

#include "engine/base/errors.h"

namespace Tarn {

/// The framework's own error: misuse and configuration faults, with a fixed English message or none.
class TarnException : public Engine::Error {
public:
    using Engine::Error::Error;
};

} // namespace Tarn
