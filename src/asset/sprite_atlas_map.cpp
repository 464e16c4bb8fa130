/*
 * Reads the sprite map asset into two lookup tables, by hash and by name, and answers from them
 * which atlas a sprite is in. Loading copies the texts out of the FlatBuffers data, so a finished
 * map no longer depends on the asset. Whether the hash table exists tells a lookup if the map was
 * loaded.
 */
#include "asset/sprite_atlas_map.h"

#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager.h"
#include "asset/sprite_map_generated.h"

#include "engine/base/log.h"
#include "engine/content/text_asset.h"

#include <map>

namespace Tarn::Framework::Asset {

SpriteAtlasMap SpriteAtlasMap::LoadSpriteAtlasMap() {
    const std::string path = AssetManager::GetSpriteAtlasMapFilePath();
    SpriteAtlasMap map;
    const std::shared_ptr<IAssetRef> handle = AssetManager::LoadAsset(path);
    if (!handle || !handle->AssetObject()) return map;
    const Engine::Ref<Engine::TextAsset> text = handle->AssetObject().As<Engine::TextAsset>();
    if (!text) {
        Engine::Log::Error("The sprite atlas map {} is no text asset.", path);
        return map;
    }
    const Engine::Bytes& bytes = text->GetBytes();
    // The generated accessors follow offsets in the data without checking them, so the verifier
    // has to pass before the root is read.
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!VerifySpriteMapAtlasFBBuffer(verifier)) {
        Engine::Log::Error("The sprite atlas map {} is damaged.", path);
        return map;
    }
    const SpriteMapAtlasFB& root = *GetSpriteMapAtlasFB(bytes.data());
    // Atlas paths are interned: every entry of one atlas shares one text.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> atlases;
    const auto intern = [&](const flatbuffers::String* atlas) -> std::shared_ptr<const std::string> {
        // An entry without an atlas is kept as null, which `GetAtlasPath` treats as not found.
        if (!atlas) return nullptr;
        auto& shared = atlases[atlas->str()];
        if (!shared) shared = std::make_shared<const std::string>(atlas->str());
        return shared;
    };
    // Made even when the data has no hash entries, because a lookup takes its absence as a map
    // that was never loaded. A repeated hash keeps its last atlas.
    auto& byHash = map.spriteHashAtlasMap.emplace();
    if (root.H2a()) {
        for (const SpriteHashMapAtlasFB* entry : *root.H2a()) byHash[entry->Hash()] = intern(entry->Atlas());
    }
    if (root.N2a() && root.N2a()->size() > 0) {
        auto& byName = map.spriteNameAtlasMap.emplace();
        for (const SpriteNameMapAtlasFB* entry : *root.N2a()) {
            byName[entry->Name() ? entry->Name()->str() : std::string()] = intern(entry->Atlas());
        }
    }
    return map;
}

std::optional<std::string> SpriteAtlasMap::GetAtlasPath(std::string_view spriteName) const {
    if (!spriteHashAtlasMap) {
        Engine::Log::Error("Please use \"LoadSpriteAtlasMap\" to get an instance.");
        return std::nullopt;
    }
    // A hash that is missing or has no atlas falls through to the name table, if there is one.
    const auto hashed = spriteHashAtlasMap->find(AssetBundleUtils::GetHashCode(spriteName));
    if (hashed != spriteHashAtlasMap->end() && hashed->second) return *hashed->second;
    if (spriteNameAtlasMap) {
        const auto named = spriteNameAtlasMap->find(std::string(spriteName));
        if (named != spriteNameAtlasMap->end() && named->second) return *named->second;
    }
    Engine::Log::Error("{} is not in any atlas", spriteName);
    return std::nullopt;
}

} // namespace Tarn::Framework::Asset
