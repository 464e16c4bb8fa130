/*
 * Keeps one record for each sprite handed out, so that giving the sprite back releases the very
 * atlas handle that was retained for it. The direct and the asynchronous load both get a handle
 * from `AssetManager` and end in `TakeSprite`, which records and retains; `ReleaseAtlasSprite`
 * undoes that step. The sprite atlas map is separate state, which only tells where a sprite lies.
 */
#include "asset/atlas_asset_helper.h"
#include "asset/everlasting.h"

#include "asset/asset_manager.h"
#include "asset/sprite_atlas_map.h"

#include <map>

namespace Tarn::Framework::Asset::AtlasAssetHelper {
namespace {

struct Held {
    Engine::Ref<Engine::Sprite> sprite;
    std::shared_ptr<IAssetRef> atlas;
};

struct State {
    SpriteAtlasMap spriteAtlasMap;
    std::map<int, Held> sprite2AtlasDict; ///< By the sprite's instance identifier.
};

State& TheState() {
    static Everlasting<State> state;
    return state.value;
}

/// The sprite of that name from the atlas of the handle, recorded with one reference on the handle; or nothing.
Engine::Ref<Engine::Sprite> TakeSprite(const std::shared_ptr<IAssetRef>& atlasRef, const std::string& spriteName) {
    // Each early return comes before the record and the `Retain`, so a failed take leaves nothing
    // to give back.
    if (!atlasRef) return nullptr;
    const Engine::Ref<Engine::SpriteAtlas> atlas = atlasRef->AssetObject().As<Engine::SpriteAtlas>();
    if (!atlas) return nullptr;
    Engine::Ref<Engine::Sprite> sprite = atlas->MakeSprite(spriteName);
    if (!sprite) return nullptr;
    // The record comes before `Retain`, so the throw for a repeated identifier leaves the atlas
    // count as it was.
    if (!TheState().sprite2AtlasDict.emplace(sprite.InstanceId(), Held{sprite, atlasRef}).second) {
        throw Engine::ArgumentError("The sprite {} is recorded already.", spriteName);
    }
    atlasRef->Retain();
    return sprite;
}

} // namespace

void InitSpriteAtlasMap() {
    TheState().spriteAtlasMap = SpriteAtlasMap::LoadSpriteAtlasMap();
}

std::optional<std::string> GetAtlasResPath(const std::string& spriteName) {
    return TheState().spriteAtlasMap.GetAtlasPath(spriteName);
}

Engine::Ref<Engine::Sprite> LoadAtlasSprite(const std::string& atlasPath, const std::string& spriteName) {
    return TakeSprite(AssetManager::LoadAsset(atlasPath, &Engine::TypeOf<Engine::SpriteAtlas>()), spriteName);
}

void LoadAtlasSpriteAsync(const std::string& atlasPath, const std::string& spriteName, const SpriteCallback& callBack) {
    AssetManager::LoadAssetAsync(
        atlasPath, &Engine::TypeOf<Engine::SpriteAtlas>(),
        [spriteName, callBack](const std::shared_ptr<IAssetRef>& atlasRef, const Engine::Value&) {
            const Engine::Ref<Engine::Sprite> sprite = TakeSprite(atlasRef, spriteName);
            if (sprite && callBack) callBack(spriteName, sprite);
        },
        {});
}

void ReleaseAtlasSprite(const Engine::Ref<Engine::Sprite>& sprite) {
    if (!sprite) return;
    auto& held = TheState().sprite2AtlasDict;
    const auto found = held.find(sprite.InstanceId());
    // A matching identifier is not enough: the recorded sprite must be the same one. A second
    // release of a sprite finds no record and changes nothing.
    if (found == held.end() || found->second.sprite != sprite) return;
    // The copy outlives the erased record, which held the handle.
    const std::shared_ptr<IAssetRef> atlas = found->second.atlas;
    held.erase(found);
    atlas->Release();
}

std::size_t HeldSpriteCount() {
    return TheState().sprite2AtlasDict.size();
}

} // namespace Tarn::Framework::Asset::AtlasAssetHelper
