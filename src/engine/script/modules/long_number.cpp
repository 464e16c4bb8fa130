// "liblualongnumber": signed 64-bit integers that scripts can compute with exactly, beyond the 2^53 of a Lua number.
// `new(x)` takes a number (cut toward zero) or a decimal text; the arithmetic metamethods mix them with numbers,
// wrap around like the machine's integers, and fail on division by zero.

#include "engine/script/modules/module_support.h"
#include "engine/script/native_modules.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace Engine::Script::Modules {
namespace {

// The registry key of the handles' metatable as well as the type name in errors. OpenLongNumber,
// NewHandle and ToHandle must all use the same text.
constexpr const char* kLongNumber = "long number";

// Lives inside a Lua userdata whose metatable has no __gc entry, so no destructor runs; it must
// stay trivially destructible.
struct LongNumber {
    std::int64_t value;
};

// The whole text must be consumed, so "12x", "1.5" and an empty text throw, as does a value
// outside the 64-bit range. from_chars accepts a minus sign but no plus sign, which is why a
// leading '+' is skipped.
std::int64_t Parse(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
    if (error != std::errc() || stop != end || text.empty()) throw ArgumentError("'{}' is not a 64-bit integer", text);
    return value;
}

// Reads an operand in any of its accepted forms. Testing the Lua type, not whether the value
// converts to a number, sends a text such as "9007199254740993" to Parse, which keeps it exact;
// passing through a double would round it to 9007199254740992.
std::int64_t ValueAt(lua_State* state, int index) {
    if (const auto* number = ToHandle<LongNumber>(state, index, kLongNumber)) return number->value;
    if (lua_type(state, index) == LUA_TNUMBER) return ToInt<std::int64_t>(lua_tonumber(state, index));
    if (lua_type(state, index) == LUA_TSTRING) return Parse(Argument<std::string_view>(state, index));
    Detail::ThrowExpected(state, index, "long number");
}

// Makes a new handle for each result, so the operands keep their values.
int Push(lua_State* state, std::int64_t value) {
    NewHandle<LongNumber>(state, kLongNumber, LongNumber{value});
    return 1;
}

// Wrapping arithmetic: the unsigned operations are defined for every value.
std::int64_t Wrap(std::uint64_t bits) {
    return static_cast<std::int64_t>(bits);
}

int New(lua_State* state) {
    return Push(state, ValueAt(state, 1));
}

// Lua calls a metamethod with the operands in their written order, and either one may be the plain
// number, so both go through ValueAt.
template <char Operation>
int Arithmetic(lua_State* state) {
    const std::int64_t a = ValueAt(state, 1);
    const std::int64_t b = ValueAt(state, 2);
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    if constexpr (Operation == '+') return Push(state, Wrap(ua + ub));
    if constexpr (Operation == '-') return Push(state, Wrap(ua - ub));
    if constexpr (Operation == '*') return Push(state, Wrap(ua * ub));
    if (b == 0) throw ArgumentError("division by zero");
    // Dividing the lowest 64-bit value by -1 is undefined for '/' and '%' alike. Negating in
    // unsigned arithmetic wraps that value to itself, and the remainder by -1 is 0 for every a.
    if (b == -1) return Push(state, Operation == '/' ? Wrap(0 - ua) : 0); // the one quotient that overflows
    if constexpr (Operation == '/') return Push(state, a / b);
    // The quotient is cut toward zero and the remainder takes the sign of a: -7 and 2 give -3 and
    // -1, whereas Lua's own % would give 1.
    return Push(state, a % b);
}

int Negate(lua_State* state) {
    return Push(state, Wrap(0 - static_cast<std::uint64_t>(ValueAt(state, 1))));
}

// Lua consults __eq only when both operands are userdata or both are tables, so comparing a long
// number with a plain number by == is false without getting here.
template <class Compare>
int Comparison(lua_State* state) {
    lua_pushboolean(state, Compare{}(ValueAt(state, 1), ValueAt(state, 2)));
    return 1;
}

int Text(lua_State* state) {
    Stack<std::string>::Push(state, std::to_string(ValueAt(state, 1)));
    return 1;
}

// Beyond 2^53 the result is rounded to a double; Text is the exact way out.
int ToNumber(lua_State* state) {
    lua_pushnumber(state, static_cast<lua_Number>(ValueAt(state, 1)));
    return 1;
}

// False for plain numbers and texts, even though the other functions accept them as operands.
int IsLongNumber(lua_State* state) {
    lua_pushboolean(state, ToHandle<LongNumber>(state, 1, kLongNumber) != nullptr);
    return 1;
}

} // namespace
} // namespace Engine::Script::Modules

namespace Engine::Script::NativeModules {

int OpenLongNumber(lua_State* state) {
    using namespace Modules;
    // The metatable has to be registered before the first handle is made, because NewHandle looks
    // it up by name. The registry keeps it alive after the pop below.
    luaL_newmetatable(state, kLongNumber);
    SetFunctions(state, {
                            {"__add", Trampoline<Arithmetic<'+'>>},
                            {"__sub", Trampoline<Arithmetic<'-'>>},
                            {"__mul", Trampoline<Arithmetic<'*'>>},
                            {"__div", Trampoline<Arithmetic<'/'>>},
                            {"__mod", Trampoline<Arithmetic<'%'>>},
                            {"__unm", Trampoline<Negate>},
                            {"__eq", Trampoline<Comparison<std::equal_to<>>>},
                            {"__lt", Trampoline<Comparison<std::less<>>>},
                            {"__le", Trampoline<Comparison<std::less_equal<>>>},
                            {"__tostring", Trampoline<Text>},
                        });
    // Serves method calls on a handle, such as x:tostring().
    lua_newtable(state);
    SetFunctions(state, {{"tostring", Trampoline<Text>}, {"tonumber", Trampoline<ToNumber>}});
    lua_setfield(state, -2, "__index");
    lua_pop(state, 1);

    lua_newtable(state);
    SetFunctions(state, {
                            {"new", Trampoline<New>},
                            {"tostring", Trampoline<Text>},
                            {"tonumber", Trampoline<ToNumber>},
                            {"islongnumber", Trampoline<IsLongNumber>},
                        });
    SetLoaded(state, "liblualongnumber");
    return 1;
}

} // namespace Engine::Script::NativeModules
