/*
 * Publishes content loading to scripts: load operations, the resources library, scene loading and
 * the asset classes. BindEngineContent runs four helpers on the same module, and each covers one
 * of these areas. Optional arguments appear as two lambdas, so the shorter script call uses the
 * default of the native function instead of a value repeated here.
 */
#include "engine/content/bundle.h"
#include "engine/content/picture.h"
#include "engine/content/resources.h"
#include "engine/content/scene_loader.h"
#include "engine/content/sprite.h"
#include "engine/content/text_asset.h"
#include "engine/script/binding.h"
#include "engine/script/type_objects.h"
#include "engine/ui/sprite_texture.h"
#include "luabind/accessor_events.h"
#include "luabind/modules.h"

// `Engine`: the built-in resources folder, loads over frames, scenes, and the assets that our content holds.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::BindEnum;
using Engine::Script::Module;

namespace {

// LoadOperation is bound before AssetRequest and SceneOperation, which name it as their base
// class. Keep that order when adding another kind of operation.
void BindLoadOperations(const Module& engine) {
    // The class binding is kept in a variable because the event below is attached to it
    // separately.
    const auto operation = engine.Class<LoadOperation, Object>("LoadOperation")
                               .Property("isDone", &LoadOperation::IsDone)
                               .Property("progress", &LoadOperation::Progress)
                               .Property("priority", &LoadOperation::Priority, &LoadOperation::SetPriority)
                               .Method("Complete", &LoadOperation::Complete);
    // An event needs the script state as well as the class, so it goes through AddEvent and not
    // through the chain of properties.
    AddEvent(engine.State(), operation, "completed", &LoadOperation::Completed);
    engine.Class<AssetRequest, LoadOperation>("AssetRequest")
        .Property("asset", &AssetRequest::Asset)
        .Property("allAssets", &AssetRequest::AllAssets);
    engine.Class<SceneOperation, LoadOperation>("SceneOperation").Property("scene", &SceneOperation::GetScene);
}

// Load, LoadAll and LoadAsync each take a path alone or a path and a type object. The lambdas
// choose between the native overloads, whose shared name has no single address to bind.
void BindResources(const Module& engine) {
    engine.Library("Resources")
        .Function(
            "Load", [](std::string_view path) { return Resources::Load(path); },
            [](std::string_view path, const Type* type) { return Resources::Load(path, type); })
        .Function(
            "LoadAll", [](std::string_view path) { return Resources::LoadAll(path); },
            [](std::string_view path, const Type* type) { return Resources::LoadAll(path, type); })
        .Function(
            "LoadAsync", [](std::string_view path) { return Resources::LoadAsync(path); },
            [](std::string_view path, const Type* type) { return Resources::LoadAsync(path, type); })
        .Function("UnloadUnusedAssets", &Resources::UnloadUnused);
}

// The load mode is bound as an enum next to the library whose longer forms accept it. Calls
// without a mode leave the choice to SceneLoader.
void BindScenes(const Module& engine) {
    BindEnum<SceneLoadMode>(engine, "SceneLoadMode");
    engine.Library("SceneLoader")
        .Function(
            "Load", [](const std::string& path) { return SceneLoader::Load(path); },
            [](const std::string& path, SceneLoadMode mode) { return SceneLoader::Load(path, mode); })
        .Function(
            "LoadAsync", [](const std::string& path) { return SceneLoader::LoadAsync(path); },
            [](const std::string& path, SceneLoadMode mode) { return SceneLoader::LoadAsync(path, mode); })
        .Function("UnloadAsync", &SceneLoader::UnloadAsync)
        .Function("Find", &SceneLoader::Find);
}

void BindAssets(const Module& engine) {
    // The text is built into a string of its own, so the value handed to the script does not point
    // into the asset.
    engine.Class<TextAsset, Object>("TextAsset")
        .Property("text", [](const TextAsset& asset) { return std::string(asset.Text()); })
        .Property("bytes", [](const TextAsset& asset) { return asset.GetBytes(); });
    // A picture's texture is not read from a member but obtained through SpriteTexture::Of, unlike
    // that of Sprite and SpriteAtlas, which have their own getters.
    engine.Class<Picture, Object>("Picture")
        .Property("width", &Picture::Width)
        .Property("height", &Picture::Height)
        .Property("texture", [](const Picture& picture) { return SpriteTexture::Of(picture); });
    engine.Class<Sprite, Object>("Sprite").Property("texture", &Sprite::GetTexture).Property("pivot", &Sprite::Pivot);
    // The script names differ from the native ones here: spriteCount reads FrameCount, and
    // GetSprite and GetSprites call MakeSprite and MakeSprites.
    engine.Class<SpriteAtlas, Object>("SpriteAtlas")
        .Property("texture", &SpriteAtlas::GetTexture)
        .Property("spriteCount", &SpriteAtlas::FrameCount)
        .Method("GetSprite", &SpriteAtlas::MakeSprite)
        .Method("GetSprites", &SpriteAtlas::MakeSprites);
}

} // namespace

void BindEngineContent(const Module& engine) {
    BindLoadOperations(engine);
    BindResources(engine);
    BindScenes(engine);
    BindAssets(engine);
}

} // namespace Tarn::LuaBind
