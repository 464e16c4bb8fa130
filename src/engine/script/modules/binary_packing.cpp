// "libluabpack": numbers to and from bytes. `pack(format, ...)` gives a string, `unpack(format, bytes[, position])`
// the values and the position after them (positions count from 1). Format letters: b/B a signed/unsigned byte,
// h/H 16 bits, i/I 32 bits, f a 32-bit float, d a 64-bit double, z a text ended by a zero byte; "<" and ">" switch to
// little and big endian (big, the network's order, is the default). Spaces are ignored.

#include "engine/script/modules/module_support.h"
#include "engine/script/native_modules.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace Engine::Script::Modules {
namespace {

// A float letter sets isSigned too, but Bits and Number test isFloat first, so the sign flag only
// matters for integers, and only when they are read back.
struct Field {
    int width; ///< In bytes; 0 for a text.
    bool isSigned;
    bool isFloat;
};

// Pack and Unpack share this table, which keeps the two directions in step. The caller must deal
// with the byte-order marks and spaces first, because here they would throw as invalid letters.
Field FieldOf(char letter) {
    switch (letter) {
    case 'b':
        return {1, true, false};
    case 'B':
        return {1, false, false};
    case 'h':
        return {2, true, false};
    case 'H':
        return {2, false, false};
    case 'i':
        return {4, true, false};
    case 'I':
        return {4, false, false};
    case 'f':
        return {4, true, true};
    case 'd':
        return {8, true, true};
    case 'z':
        return {0, false, false};
    default:
        throw ArgumentError("invalid format letter '{}'", letter);
    }
}

// Gives the bit pattern with the value in its low field.width bytes, from which Pack picks. A
// float is narrowed before its bits are taken, so 0.1 under 'f' reads back as about 0.100000001.
std::uint64_t Bits(double number, const Field& field) {
    if (field.isFloat && field.width == 4) return std::bit_cast<std::uint32_t>(static_cast<float>(number));
    if (field.isFloat) return std::bit_cast<std::uint64_t>(number);
    // Signedness plays no part in writing: -2 gives the bytes FF FE under 'h' and under 'H' alike.
    const auto whole = ToInt<std::int64_t>(number);
    return static_cast<std::uint64_t>(whole); // the low bytes are the two's complement of any width
}

// The inverse of Bits. The bytes above the field's width must be zero, as Unpack leaves them,
// since the unsigned case returns the pattern as it is.
double Number(std::uint64_t bits, const Field& field) {
    if (field.isFloat && field.width == 4) return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (field.isFloat) return std::bit_cast<double>(bits);
    if (field.isSigned) {
        // Moves the field's top bit up to bit 63, so that the signed shift back copies it down.
        // For the byte 0xFE under 'b', unused is 56 and the result is -2; under 'B' it stays 254.
        const int unused = 64 - field.width * 8;
        return static_cast<double>(static_cast<std::int64_t>(bits << unused) >> unused);
    }
    return static_cast<double>(bits);
}

// Each value letter takes the next argument, while marks and spaces take none. Arguments left over
// after the last letter are not read.
int Pack(lua_State* state) {
    const std::string_view format = Argument<std::string_view>(state, 1);
    std::string bytes;
    bool little = false;
    int argument = 2;
    for (const char letter : format) {
        // A mark holds until the next one: "<h>h" with 1 and 1 gives 01 00 00 01.
        if (letter == '<' || letter == '>') {
            little = letter == '<';
            continue;
        }
        if (letter == ' ') continue;
        const Field field = FieldOf(letter);
        if (field.width == 0) {
            const std::string_view text = Argument<std::string_view>(state, argument++);
            // Unpack ends a text at its first zero byte, so one inside the text would cut it short
            // and misplace all that follows.
            if (text.find('\0') != std::string_view::npos) throw ArgumentError("a 'z' text may not hold a zero byte");
            bytes += text;
            bytes += '\0';
            continue;
        }
        const std::uint64_t bits = Bits(Argument<double>(state, argument++), field);
        for (int i = 0; i < field.width; ++i) {
            // For 258 (0x0102) under 'h', big endian shifts by 8, then 0, and writes 01 02; little
            // endian shifts by 0, then 8, and writes 02 01.
            const int shift = 8 * (little ? i : field.width - 1 - i);
            bytes += static_cast<char>((bits >> shift) & 0xFFU);
        }
    }
    Stack<std::string_view>::Push(state, bytes);
    return 1;
}

// Values stay on the Lua stack as they are read, so they are returned in format order with the
// next position last. A script can pass that position to a further call to read on.
int Unpack(lua_State* state) {
    const std::string_view format = Argument<std::string_view>(state, 1);
    const std::string_view bytes = Argument<std::string_view>(state, 2);
    const int start = OptionalArgument<int>(state, 3, 1);
    // One past the last byte is allowed, because that is the position returned once everything has
    // been read.
    if (start < 1 || static_cast<std::size_t>(start) > bytes.size() + 1)
        throw IndexError("position {} is outside the bytes", start);
    std::size_t position = static_cast<std::size_t>(start) - 1;
    bool little = false;
    int results = 0;
    for (const char letter : format) {
        if (letter == '<' || letter == '>') {
            little = letter == '<';
            continue;
        }
        if (letter == ' ') continue;
        const Field field = FieldOf(letter);
        // Makes room for this value and for the position pushed after the loop; the number of
        // results grows with the format.
        if (!lua_checkstack(state, 2)) throw InvalidOperationError("too many values");
        if (field.width == 0) {
            const std::size_t end = bytes.find('\0', position);
            if (end == std::string_view::npos) throw FormatError("a 'z' text has no end at byte {}", position + 1);
            Stack<std::string_view>::Push(state, bytes.substr(position, end - position));
            position = end + 1;
        } else {
            // The position never passes bytes.size(), so this subtraction cannot wrap around.
            if (bytes.size() - position < static_cast<std::size_t>(field.width)) {
                throw FormatError("the bytes end inside a value at byte {}", position + 1);
            }
            std::uint64_t bits = 0;
            for (int i = 0; i < field.width; ++i) {
                const auto byte = static_cast<std::uint8_t>(bytes[position + i]);
                bits |= static_cast<std::uint64_t>(byte) << (8 * (little ? i : field.width - 1 - i));
            }
            lua_pushnumber(state, Number(bits, field));
            position += static_cast<std::size_t>(field.width);
        }
        ++results;
    }
    lua_pushinteger(state, static_cast<lua_Integer>(position + 1));
    return results + 1;
}

} // namespace
} // namespace Engine::Script::Modules

namespace Engine::Script::NativeModules {

int OpenBinaryPacking(lua_State* state) {
    using namespace Modules;
    lua_newtable(state);
    SetFunctions(state, {{"pack", Trampoline<Pack>}, {"unpack", Trampoline<Unpack>}});
    SetLoaded(state, "libluabpack");
    return 1;
}

} // namespace Engine::Script::NativeModules
