/*
 * Splits, trims and edits byte strings, and converts between UTF-8, UTF-16 and UTF-32. Both
 * conversions from UTF-8 drain their text through `TakeCodePoint`, which removes at least one byte
 * per call and so ends on malformed input too. `Split` and `Trim` return views into the caller's
 * text, which must outlive them.
 */
#include "engine/base/text.h"

#include <bit>

namespace Engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// The lowest code point that needs a sequence of each length.
constexpr char32_t kLowestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

/// Takes one code point off the front of a text that is not empty.
char32_t TakeCodePoint(std::string_view& text) {
    const ByteView bytes = AsBytes(text);
    // The count of leading one bits is the sequence length: 0 for ASCII, 3 for 0xE2. A count of 1
    // marks a continuation byte, which cannot start a sequence.
    const auto length = static_cast<std::size_t>(std::countl_one(bytes[0]));
    // Only the first byte goes until the whole sequence has proved valid, so decoding resumes
    // right behind a bad one: E2 41 gives U+FFFD and then "A".
    text.remove_prefix(1);
    if (length == 0) return bytes[0];
    if (length < 2 || length > 4 || length > bytes.size()) return kReplacement;

    // Keeps the payload bits of the first byte. For E2 82 AC the mask is 0x0F, and the point grows
    // from 0x2 through 0x82 to 0x20AC.
    char32_t point = bytes[0] & (0x7FU >> length);
    for (const std::uint8_t next : bytes.subspan(1, length - 1)) {
        if ((next & 0xC0) != 0x80) return kReplacement;
        point = point << 6 | (next & 0x3FU);
    }
    const bool isSurrogate = point >= 0xD800 && point <= 0xDFFF;
    // Refuses overlong forms as well: C0 80 decodes to 0, which is below the 0x80 that two bytes
    // require.
    if (point < kLowestOfLength[length] || point > 0x10FFFF || isSurrogate) return kReplacement;
    text.remove_prefix(length - 1);
    return point;
}

} // namespace

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    // After the last field `end` is `npos`, so `end + 1` wraps to 0 and the step removes nothing.
    // "a," gives "a" and "", and an empty text gives one empty field.
    for (std::size_t end = 0; end != std::string_view::npos; text.remove_prefix(end + 1)) {
        end = text.find(separator);
        fields.push_back(text.substr(0, end));
    }
    return fields;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    // For text that is all white space the search gives `npos`, and adding 1 makes the length 0.
    // The next line must then skip its `substr`, which would throw on a start of `npos`.
    text = text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
    return text.empty() ? text : text.substr(text.find_first_not_of(kWhiteSpace));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // The search goes on behind each match and never looks at inserted text: replacing "aa" by "b"
    // in "aaa" gives "ba".
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    for (char& letter : result) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return result;
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string points;
    while (!text.empty()) points += TakeCodePoint(text);
    return points;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const char32_t point = TakeCodePoint(text);
        if (point < 0x10000) {
            units += static_cast<char16_t>(point);
        } else {
            // U+1F600 less 0x10000 is 0xF600, which gives the pair D83D DE00.
            units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        }
    }
    return units;
}

std::string ToUtf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t point : text) {
        int length = 4;
        while (point < kLowestOfLength[length]) --length;
        // The cast to `char` below keeps the low byte only: for length 3, 0xFF00 >> 3 is 0x1FE0,
        // which leaves the marker E0.
        const char32_t lead = length == 1 ? 0 : 0xFF00U >> length;
        bytes += static_cast<char>(lead | point >> 6 * (length - 1));
        for (int rest = length - 2; rest >= 0; --rest) bytes += static_cast<char>(0x80 | (point >> 6 * rest & 0x3F));
    }
    return bytes;
}

} // namespace Engine
