#pragma once

#include "asset/asset_ref.h"

#include "engine/base/delegate.h"
#include "engine/base/value.h"
#include "engine/content/sprite.h"

#include <optional>
#include <string>

/// Sprites out of atlases, for the scripts: where a sprite lies (the sprite atlas map), and sprites loaded from their
/// atlas, each holding one reference on the atlas until it is given back. Main thread only.
namespace Tarn::Framework::Asset::AtlasAssetHelper {

using SpriteCallback = Engine::Delegate<void(std::string, Engine::Ref<Engine::Sprite>)>;

/// Reads the sprite atlas map again through `AssetManager`.
void InitSpriteAtlasMap();

/// The atlas asset path of a sprite, or nothing with an error in the log.
std::optional<std::string> GetAtlasResPath(const std::string& spriteName);

/// The sprite, or nothing when the atlas or the sprite is missing.
Engine::Ref<Engine::Sprite> LoadAtlasSprite(const std::string& atlasPath, const std::string& spriteName);

/// The callback runs only for a sprite that exists, after its reference was taken.
void LoadAtlasSpriteAsync(const std::string& atlasPath, const std::string& spriteName, const SpriteCallback& callBack);

/// Gives back the atlas reference of a sprite handed out here; any other sprite is ignored.
void ReleaseAtlasSprite(const Engine::Ref<Engine::Sprite>& sprite);

/// The number of sprites handed out and not given back.
std::size_t HeldSpriteCount();

} // namespace Tarn::Framework::Asset::AtlasAssetHelper
