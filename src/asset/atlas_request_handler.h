#pragma once

#include "engine/content/sprite.h"

#include <string>

namespace Tarn::Framework::Asset {

/// Answers the engine's requests for atlases that interface elements name but that are not loaded, from the asset path
/// "UI/Atlas/" + the atlas's name. Subscribed for as long as it lives; `AssetManager` keeps one. Main thread only.
class AtlasRequestHandler {
public:
    static constexpr std::string_view kAtlasFolder = "UI/Atlas/";

    AtlasRequestHandler();
    AtlasRequestHandler(const AtlasRequestHandler&) = delete;
    AtlasRequestHandler& operator=(const AtlasRequestHandler&) = delete;
    ~AtlasRequestHandler();

    /// Loads the atlas and hands it over, taking no reference; the request stays unanswered, with an error in the
    /// log, when there is no such atlas.
    void RequestLateBindingAtlas(const std::string& assetName, const Engine::AtlasRegistry::Answer& action);

private:
    Engine::Delegate<void(std::string, Engine::AtlasRegistry::Answer)> handler_;
};

} // namespace Tarn::Framework::Asset
