#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

/// A handle to an entity of a `World`: a slot and the version of that slot. A destroyed entity's slot is used again
/// with the next version, so an old handle never reaches the new entity. The zero handle is the null entity.
struct Entity {
    std::int32_t index = 0;
    std::int32_t version = 0;

    static constexpr Entity Null() { return {}; }

    constexpr bool IsNull() const { return index == 0 && version == 0; }
    constexpr bool operator==(const Entity&) const = default;
    constexpr auto operator<=>(const Entity&) const = default;
};

} // namespace Engine

template <>
struct std::hash<Engine::Entity> {
    std::size_t operator()(const Engine::Entity& entity) const noexcept {
        return std::hash<std::uint64_t>()(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(entity.version)) << 32) |
            static_cast<std::uint32_t>(entity.index));
    }
};
