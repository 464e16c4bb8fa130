// "libluabitwise": bit operations on 32-bit integers. Arguments are taken modulo 2^32, results are the unsigned
// values from 0 to 2^32 - 1, and shift counts are taken modulo 32.

#include "engine/script/modules/module_support.h"
#include "engine/script/native_modules.h"

#include <cmath>
#include <cstdint>

namespace Engine::Script::Modules {
namespace {

// Cuts off the fraction before reducing, so 3.7 counts as 3. NaN and the infinities are refused
// because they have no remainder that could become an integer.
std::uint32_t Word(lua_State* state, int index) {
    const double number = std::trunc(Argument<double>(state, index));
    if (!std::isfinite(number)) throw ArgumentError("bad argument #{}: a finite number is needed", index);
    constexpr double kModulus = 4294967296.0;
    double wrapped = std::fmod(number, kModulus);
    // fmod keeps the sign of its first operand, and converting a negative double to an unsigned
    // type is undefined. With this step -1 becomes 4294967295.
    if (wrapped < 0) wrapped += kModulus;
    return static_cast<std::uint32_t>(wrapped);
}

// Pushed as a double, which holds every 32-bit value exactly and keeps the top bit from turning
// into a sign.
int PushWord(lua_State* state, std::uint32_t word) {
    lua_pushnumber(state, static_cast<lua_Number>(word));
    return 1;
}

// Combines from left to right. A single argument comes back merely reduced to a word.
template <class Combine>
int Fold(lua_State* state, Combine combine) {
    const int count = lua_gettop(state);
    if (count < 1) throw ArgumentError("at least one number expected");
    std::uint32_t result = Word(state, 1);
    for (int index = 2; index <= count; ++index) result = combine(result, Word(state, index));
    return PushWord(state, result);
}

int And(lua_State* state) {
    return Fold(state, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
int Or(lua_State* state) {
    return Fold(state, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}
int Xor(lua_State* state) {
    return Fold(state, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}
int Not(lua_State* state) {
    return PushWord(state, ~Word(state, 1));
}
int ShiftLeft(lua_State* state) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the mask: a count of 33 shifts by
    // 1, and -1 by 31.
    return PushWord(state, Word(state, 1) << (Word(state, 2) & 31U));
}
int ShiftRight(lua_State* state) {
    return PushWord(state, Word(state, 1) >> (Word(state, 2) & 31U));
}
int ShiftRightArithmetic(lua_State* state) {
    // The signed type makes the shift copy the top bit down: 0x80000000 shifted by 4 gives
    // 0xF8000000, where ShiftRight gives 0x08000000.
    const auto value = static_cast<std::int32_t>(Word(state, 1));
    return PushWord(state, static_cast<std::uint32_t>(value >> (Word(state, 2) & 31U)));
}

} // namespace
} // namespace Engine::Script::Modules

namespace Engine::Script::NativeModules {

int OpenBitwise(lua_State* state) {
    using namespace Modules;
    lua_newtable(state);
    SetFunctions(state, {
                            {"band", Trampoline<And>},
                            {"bor", Trampoline<Or>},
                            {"bxor", Trampoline<Xor>},
                            {"bnot", Trampoline<Not>},
                            {"lshift", Trampoline<ShiftLeft>},
                            {"rshift", Trampoline<ShiftRight>},
                            {"arshift", Trampoline<ShiftRightArithmetic>},
                        });
    SetLoaded(state, "libluabitwise");
    return 1;
}

} // namespace Engine::Script::NativeModules
