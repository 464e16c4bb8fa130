#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tarn::Framework::Asset {

/// Which atlas holds a sprite of a given name: read from the sprite map, a text asset whose bytes are a FlatBuffers
/// table, at the asset path that the asset settings give. Asked by the path hash of the name first, then by the name.
/// Main thread only.
class SpriteAtlasMap {
public:
    static constexpr std::string_view mapFileName = "SpriteAtlasMap.bytes";
    static constexpr std::string_view mapFileNameNoExtension = "SpriteAtlasMap";

    /// The map of the asset that the settings name. A missing asset, or one that is no sprite map, gives a map without
    /// tables, with an error in the log for the latter; an empty setting throws.
    static SpriteAtlasMap LoadSpriteAtlasMap();

    /// The atlas path, or nothing with an error in the log.
    std::optional<std::string> GetAtlasPath(std::string_view spriteName) const;

    std::optional<std::unordered_map<std::uint32_t, std::shared_ptr<const std::string>>> spriteHashAtlasMap;
    std::optional<std::unordered_map<std::string, std::shared_ptr<const std::string>>> spriteNameAtlasMap;
};

} // namespace Tarn::Framework::Asset
