#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The fields between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// Without white space at either end.
std::string_view Trim(std::string_view text);

/// `from` must not be empty.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Folds ASCII letters only.
std::string ToLower(std::string_view text);

/// The code points of UTF-8 text. A malformed byte becomes U+FFFD.
std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u32string_view text);

} // namespace Engine
