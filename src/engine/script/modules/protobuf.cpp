// "pb": the protocol-buffers wire format, with messages as tables keyed by field number. `encode(message)` writes the
// fields in rising order of their numbers: an integral number or a boolean as a varint (a negative one as the ten
// bytes of its two's complement), another number as a 64-bit double, a text as its bytes, and a sequence as the
// repeated field of its items. A nested message is the text that `encode` made of it. `decode(bytes)` reads varints as
// numbers, 64- and 32-bit fields as doubles and floats, and length-delimited fields as texts (a nested message is
// decoded by calling it again); a field that occurs more than once becomes the sequence of its values.

#include "engine/script/modules/module_support.h"
#include "engine/script/native_modules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine::Script::Modules {
namespace {

// The low three bits of a field's key. The fixed underlying type lets DecodeMessage cast any of
// the eight possible values to it; PushField rejects those not listed.
enum WireType : std::uint32_t { kVarint = 0, kFixed64 = 1, kDelimited = 2, kFixed32 = 5 };

constexpr double kMaxFieldNumber = 536870911; // 2^29 - 1

// Writes seven bits at a time, lowest first, with the high bit set on each byte but the last: 300
// becomes AC 02. The loop tests at its end so that zero still writes one byte.
void WriteVarint(std::string& out, std::uint64_t value) {
    do {
        const auto low = static_cast<char>(value & 0x7FU);
        value >>= 7;
        out += value ? static_cast<char>(low | 0x80) : low;
    } while (value);
}

// Field 1 as a text gives the single byte 0A (1 * 8 + 2); from field 16 on, the key takes two
// bytes or more.
void WriteKey(std::string& out, std::uint32_t field, WireType type) {
    WriteVarint(out, (static_cast<std::uint64_t>(field) << 3) | type);
}

// Lowest byte first, as the wire format demands, whatever the byte order of the machine.
void WriteFixed64(std::string& out, std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFFU);
}

// Appends one key and its value, leaving the Lua stack as it was. Tables do not belong here:
// Encode takes sequences apart first.
void EncodeValue(lua_State* state, std::string& out, std::uint32_t field, int index) {
    switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
        WriteKey(out, field, kVarint);
        WriteVarint(out, lua_toboolean(state, index) ? 1 : 0);
        break;
    case LUA_TNUMBER: {
        const double number = lua_tonumber(state, index);
        // The bound keeps the cast to a signed 64-bit integer defined. NaN fails the first test
        // and the infinities fail the second, so they are written as doubles, as are integral
        // numbers of 9.2e18 and more.
        if (std::trunc(number) == number && std::fabs(number) < 9.2e18) {
            WriteKey(out, field, kVarint);
            WriteVarint(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
        } else {
            WriteKey(out, field, kFixed64);
            WriteFixed64(out, std::bit_cast<std::uint64_t>(number));
        }
        break;
    }
    case LUA_TSTRING: {
        const std::string_view bytes = Argument<std::string_view>(state, index);
        WriteKey(out, field, kDelimited);
        WriteVarint(out, bytes.size());
        out += bytes;
        break;
    }
    default:
        throw ArgumentError("field {}: a {} cannot be encoded", field, TypeNameAt(state, index));
    }
}

// The index must be absolute and refer to a table, because values are pushed above it while it is
// in use. Keys are gathered and checked first, then sorted, since lua_next visits them in no fixed
// order; equal messages thus give equal bytes.
std::string Encode(lua_State* state, int index) {
    if (!lua_checkstack(state, 4)) throw InvalidOperationError("script stack overflow");
    std::vector<std::uint32_t> fields;
    const int base = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, index)) {
        // Drops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(state, 1);
        // A key that is not a number becomes 0 and fails the range check below, so the text "1" is
        // not taken for field 1.
        const double key = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : 0;
        if (key < 1 || key > kMaxFieldNumber || std::trunc(key) != key) {
            lua_settop(state, base);
            throw ArgumentError("message keys must be field numbers from 1 to {}", kMaxFieldNumber);
        }
        fields.push_back(static_cast<std::uint32_t>(key));
    }
    std::sort(fields.begin(), fields.end());
    std::string out;
    for (const std::uint32_t field : fields) {
        lua_rawgeti(state, index, static_cast<int>(field));
        const int value = lua_gettop(state);
        if (lua_istable(state, value)) {
            // Each item gets a key of its own: {7, 8} in field 3 gives 18 07 18 08. An empty
            // sequence writes nothing, so the field is absent after decoding.
            const int count = static_cast<int>(lua_objlen(state, value));
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(state, value, i);
                if (lua_istable(state, -1)) {
                    lua_settop(state, base);
                    throw ArgumentError("field {}: a nested message is given as the text that encode made of it",
                                        field);
                }
                EncodeValue(state, out, field, lua_gettop(state));
                lua_pop(state, 1);
            }
        } else {
            EncodeValue(state, out, field, value);
        }
        lua_pop(state, 1);
    }
    lua_settop(state, base);
    return out;
}

// A cursor over bytes it does not own, so the Lua string must outlive it and the views it returns.
// The position never exceeds bytes.size(), which lets the length checks subtract without wrapping.
struct Reader {
    std::string_view bytes;
    std::size_t position = 0;

    bool AtEnd() const { return position == bytes.size(); }

    std::uint64_t Varint() {
        std::uint64_t value = 0;
        // Ten rounds, with shifts from 0 to 63, are enough for 64 bits. Of the tenth byte only the
        // lowest bit fits; if it still asks for another byte, the loop ends and the varint is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (AtEnd()) throw FormatError("the message ends inside a varint");
            const auto byte = static_cast<std::uint8_t>(bytes[position++]);
            value |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
            if (!(byte & 0x80U)) return value;
        }
        throw FormatError("a varint is longer than ten bytes");
    }

    std::uint64_t Fixed(int width) {
        if (bytes.size() - position < static_cast<std::size_t>(width))
            throw FormatError("the message ends inside a field");
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[position++])) << (8 * i);
        return value;
    }

    std::string_view Delimited() {
        const std::uint64_t length = Varint();
        // Compares with what remains instead of adding length to the position, a sum that a huge
        // length could overflow.
        if (length > bytes.size() - position) throw FormatError("a field is longer than the message");
        const std::string_view field = bytes.substr(position, length);
        position += length;
        return field;
    }
};

// Reads one value and pushes exactly one Lua value, which DecodeMessage relies on when it
// rearranges the stack.
void PushField(lua_State* state, Reader& reader, WireType type) {
    switch (type) {
    case kVarint:
        // Read as signed, so the ten bytes written for -1 come back as -1. Integers beyond 2^53
        // are rounded to a double.
        lua_pushnumber(state, static_cast<lua_Number>(static_cast<std::int64_t>(reader.Varint())));
        break;
    case kFixed64:
        lua_pushnumber(state, std::bit_cast<double>(reader.Fixed(8)));
        break;
    case kFixed32:
        lua_pushnumber(state, std::bit_cast<float>(static_cast<std::uint32_t>(reader.Fixed(4))));
        break;
    case kDelimited:
        Stack<std::string_view>::Push(state, reader.Delimited());
        break;
    default:
        throw FormatError("unknown wire type {}", static_cast<std::uint32_t>(type));
    }
}

int EncodeMessage(lua_State* state) {
    // Encode hands the value straight to lua_next, which requires a table.
    if (!lua_istable(state, 1)) Detail::ThrowExpected(state, 1, "table");
    Stack<std::string>::Push(state, Encode(state, 1));
    return 1;
}

// The argument stays at stack index 1 throughout, which keeps the reader's bytes alive. An empty
// text gives an empty table.
int DecodeMessage(lua_State* state) {
    Reader reader{Argument<std::string_view>(state, 1)};
    lua_newtable(state);
    const int message = lua_gettop(state);
    std::map<std::uint64_t, int> counts;
    while (!reader.AtEnd()) {
        const std::uint64_t key = reader.Varint();
        const std::uint64_t field = key >> 3;
        if (field == 0) throw FormatError("field number 0");
        PushField(state, reader, static_cast<WireType>(key & 7U));
        // The count decides how the value is stored and gives its place in the sequence. A field
        // seen once stays a plain value, so a sequence of one item, such as {7}, reads back as 7.
        const int seen = ++counts[field];
        lua_rawgeti(state, message, static_cast<int>(field));
        if (seen == 1) {
            lua_pop(state, 1);
            lua_rawseti(state, message, static_cast<int>(field));
        } else if (seen == 2) {
            // The stack holds the new value and the first one. The inserts slip the sequence
            // beneath each in turn, so the first goes to index 1 and the new one to index 2; the
            // sequence then replaces the plain value in the message.
            lua_createtable(state, 2, 0);
            lua_insert(state, -2);
            lua_rawseti(state, -2, 1);
            lua_insert(state, -2);
            lua_rawseti(state, -2, 2);
            lua_rawseti(state, message, static_cast<int>(field));
        } else {
            // The message already refers to this sequence, so it is extended in place and only
            // popped afterwards.
            lua_insert(state, -2);
            lua_rawseti(state, -2, seen);
            lua_pop(state, 1);
        }
    }
    return 1;
}

} // namespace
} // namespace Engine::Script::Modules

namespace Engine::Script::NativeModules {

int OpenProtobuf(lua_State* state) {
    using namespace Modules;
    lua_newtable(state);
    SetFunctions(state, {{"encode", Trampoline<EncodeMessage>}, {"decode", Trampoline<DecodeMessage>}});
    // Leaves the module table on top of the stack, where it serves as the one result.
    SetLoaded(state, "pb");
    return 1;
}

} // namespace Engine::Script::NativeModules
