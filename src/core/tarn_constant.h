#pragma once

#include <string_view>

namespace Tarn::Core {

/// File extensions that the framework gives a meaning to.
struct TarnConstant {
    /// Precompiled scripts for 64-bit and 32-bit interpreters.
    static constexpr std::string_view LuaByte64Extension = ".64bytes";
    static constexpr std::string_view LuaByte32Extension = ".32bytes";
};

} // namespace Tarn::Core
