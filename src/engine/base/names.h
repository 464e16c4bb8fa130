#pragma once

#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

/// A type's name with its namespaces, joined by dots: "pell.ruk.Comb".
std::string FullTypeName(const std::type_info& type);

/// A type's name without them: "Comb".
std::string SimpleTypeName(const std::type_info& type);

struct EnumMember {
    std::string_view name;
    int value;
};

namespace Detail {

inline constexpr int kLowestEnumValue = -1;
inline constexpr int kEnumValueCount = 42;

/// The compiler spells out `Values` in this function's name: a member by its name, any other value as a cast.
template <auto... Values>
constexpr std::string_view SpellValues() {
    return __PRETTY_FUNCTION__;
}

template <class Enum, int... Offsets>
constexpr std::string_view SpellEnum(std::integer_sequence<int, Offsets...>) {
    return SpellValues<static_cast<Enum>(kLowestEnumValue + Offsets)...>();
}

std::vector<EnumMember> ParseEnumMembers(std::string_view spelling);

} // namespace Detail

/// The members of an `enum class` over `int`, by rising value. Members from -1 to 40 are found, and of several with
/// one value the first; an enumeration that needs more specialises this function.
template <class Enum>
std::span<const EnumMember> EnumMembers() {
    static const std::vector<EnumMember> members =
        Detail::ParseEnumMembers(Detail::SpellEnum<Enum>(std::make_integer_sequence<int, Detail::kEnumValueCount>()));
    return members;
}

/// The member's name, or the decimal digits of a value that is no member.
std::string EnumName(std::span<const EnumMember> members, int value);

template <class Enum>
std::string EnumName(Enum value) {
    return EnumName(EnumMembers<Enum>(), static_cast<int>(value));
}

} // namespace Engine
