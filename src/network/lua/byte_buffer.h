#pragma once

#include "core/concurrent_byte_array_pool.h"

#include <span>
#include <string_view>

namespace Tarn::Framework::Network::Lua {

/// A received body: a pooled array and the length of the body at its start. Scripts see it as a string of exactly
/// `length` bytes and never hold the array.
struct ByteBuffer {
    ByteArray array;
    int length = 0;

    std::span<const std::uint8_t> Bytes() const { return std::span(array).first(static_cast<std::size_t>(length)); }
    std::string_view Text() const {
        return {reinterpret_cast<const char*>(array.data()), static_cast<std::size_t>(length)};
    }
};

} // namespace Tarn::Framework::Network::Lua
