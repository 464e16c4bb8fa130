/*
 * Connects the engine's missing-atlas event to `AssetManager` by a direct load, so an answer is
 * given before the handler returns.
 */
#include "asset/atlas_request_handler.h"

#include "asset/asset_manager.h"

#include "engine/base/log.h"

namespace Tarn::Framework::Asset {

AtlasRequestHandler::AtlasRequestHandler() : handler_(this, &AtlasRequestHandler::RequestLateBindingAtlas) {
    // The delegate is kept in a member so that the destructor can take off the same one that was
    // added here.
    Engine::AtlasRegistry::MissingAtlas() += handler_;
}

AtlasRequestHandler::~AtlasRequestHandler() {
    Engine::AtlasRegistry::MissingAtlas() -= handler_;
}

void AtlasRequestHandler::RequestLateBindingAtlas(const std::string& assetName,
                                                  const Engine::AtlasRegistry::Answer& action) {
    // The name "Common" gives "UI/Atlas/Common".
    const std::string path = std::string(kAtlasFolder) + assetName;
    const std::shared_ptr<IAssetRef> handle = AssetManager::LoadAsset(path, &Engine::TypeOf<Engine::SpriteAtlas>());
    if (!handle) {
        Engine::Log::Error("SpriteAtlas is not exist in AssetBundle or Resources, Path: {}", path);
        return;
    }
    if (action) action(handle->AssetObject().As<Engine::SpriteAtlas>());
}

} // namespace Tarn::Framework::Asset
