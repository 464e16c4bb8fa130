#include "engine/base/names.h"

#include "engine/base/text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string FullTypeName(const std::type_info& type) {
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                          std::free);
    const std::string name = ReplaceAll(readable ? readable.get() : type.name(), "(anonymous namespace)::", "");
    return ReplaceAll(name, "::", ".");
}

std::string SimpleTypeName(const std::type_info& type) {
    const std::string name = FullTypeName(type);
    return name.substr(name.rfind('.', name.find('<')) + 1);
}

std::vector<EnumMember> Detail::ParseEnumMembers(std::string_view spelling) {
    // Each value reads "Space::Enum::Member", or ends in its digits: "(Space::Enum)7". Other text follows the last.
    const std::vector<std::string_view> values = Split(spelling.substr(spelling.find("Values = ")), ',');
    std::vector<EnumMember> members;
    for (int i = 0; i < kEnumValueCount; ++i) {
        std::string_view value = values.at(static_cast<std::size_t>(i));
        if (i == kEnumValueCount - 1) {
            value = value.substr(0, value.find(';'));
            value = value.substr(0, value.find_last_not_of("}>]") + 1);
        }
        const std::string_view last = value.substr(value.find_last_of(":) <{") + 1);
        if (last.find_first_of("-0123456789") != 0) members.push_back({last, kLowestEnumValue + i});
    }
    return members;
}

std::string EnumName(std::span<const EnumMember> members, int value) {
    for (const EnumMember& member : members) {
        if (member.value == value) return std::string(member.name);
    }
    return std::to_string(value);
}

} // namespace Engine
