/*
 * Gives scripts the asset system: the manager's functions, the counted handles around loaded
 * assets, sprite lookup in atlases and the enums for subpackage downloads. BindFrameworkAsset
 * passes one module through three local binders and then adds the enums and delegate constructors.
 * Loading comes in two families, Get and Load, with different callback types, and both have
 * immediate, asynchronous and urgent forms. Lambdas supply arguments that a script left out and
 * move callbacks and their parameter on to the manager.
 */
#include "asset/asset_manager.h"
#include "asset/atlas_asset_helper.h"
#include "asset/resource_loader.h"
#include "engine/script/binding.h"
#include "engine/script/type_objects.h"
#include "luabind/accessor_events.h"
#include "luabind/conversions.h"
#include "luabind/delegate_factory.h"
#include "luabind/modules.h"

// `Tarn.Framework.Asset`: the asset manager, the asset handles, sprites out of atlases and the download's states.

namespace Tarn::LuaBind {

using namespace Framework::Asset;
using Engine::Ref;
using Engine::Type;
using Engine::Value;
using Engine::Script::BindEnum;
using Engine::Script::Module;

namespace {

// Stands in when a script calls DownloadSubpackageBundles with no arguments, which becomes (4,
// nullptr). A call with 2 becomes (2, nullptr), and a call with both arguments goes to the manager
// unchanged. The null callback means that nothing is reported back to the script.
constexpr std::int32_t kDefaultDownloads = 4;

// Overloads with a type differ from those without in their second argument, so a type must come
// right after the path. It is passed on as a pointer, and what a null one means is for
// AssetManager to decide, unlike AddComponent, which rejects it.
void BindAssetManager(lua_State* state, const Module& asset) {
    using M = AssetManager;
    using ObjectCallback = M::ObjectCallback;
    // Kept so that OnLoadEvent can be attached to the same library once the chain is complete.
    const auto library =
        asset.Library("AssetManager")
            .Function("Init", &M::Init)
            .Function("GetSpriteAtlasMapFilePath", &M::GetSpriteAtlasMapFilePath)
            .Function(
                "GetAsset", [](const std::string& path) { return M::GetAsset(path); },
                [](const std::string& path, const Type* type) { return M::GetAsset(path, type); })
            .Function(
                "GetAssetAsync",
                [](const std::string& path, ObjectCallback callback, Value param) {
                    // The callback and param are taken by value, so they are this call's own and
                    // can be moved on without another copy. The asynchronous and urgent forms
                    // below do the same; neither may be used again after the call that moves it.
                    M::GetAssetAsync(path, std::move(callback), std::move(param));
                },
                [](const std::string& path, const Type* type, ObjectCallback callback, Value param) {
                    M::GetAssetAsync(path, type, std::move(callback), std::move(param));
                })
            .Function(
                "GetAssetAsyncUrgent",
                [](const std::string& path, ObjectCallback callback, Value param) {
                    M::GetAssetAsyncUrgent(path, std::move(callback), std::move(param));
                },
                [](const std::string& path, const Type* type, ObjectCallback callback, Value param) {
                    M::GetAssetAsyncUrgent(path, type, std::move(callback), std::move(param));
                })
            .Function("UnuseAsset", &M::UnuseAsset)
            .Function(
                "LoadAsset", [](const std::string& path) { return M::LoadAsset(path); },
                [](const std::string& path, const Type* type) { return M::LoadAsset(path, type); })
            .Function(
                "LoadAssetAsync",
                [](const std::string& path, AssetLoadCallback callback, Value param) {
                    // The Load family takes an AssetLoadCallback where the Get family takes an
                    // ObjectCallback, so a listener written for one does not necessarily fit the
                    // other. UnuseAsset and UnloadAsset are separate functions as well, so check
                    // which of them matches the way an asset was obtained.
                    M::LoadAssetAsync(path, std::move(callback), std::move(param));
                },
                [](const std::string& path, const Type* type, AssetLoadCallback callback, Value param) {
                    M::LoadAssetAsync(path, type, std::move(callback), std::move(param));
                })
            .Function(
                "LoadAssetUrgent",
                [](const std::string& path, AssetLoadCallback callback, Value param) {
                    M::LoadAssetUrgent(path, std::move(callback), std::move(param));
                },
                [](const std::string& path, const Type* type, AssetLoadCallback callback, Value param) {
                    M::LoadAssetUrgent(path, type, std::move(callback), std::move(param));
                })
            .Function("LoadScene", &M::LoadScene)
            .Function("LoadSceneAsync", &M::LoadSceneAsync)
            .Function("UnloadSceneAsync", &M::UnloadSceneAsync)
            .Function("UnloadAsset", &M::UnloadAsset)
            .Function("UnloadBundleAndReInit", &M::UnloadBundleAndReInit)
            .Function("Dump", &M::Dump)
            .Function(
                "DownloadSubpackageBundles", [] { M::DownloadSubpackageBundles(kDefaultDownloads, nullptr); },
                [](std::int32_t maxDownloadingCount) { M::DownloadSubpackageBundles(maxDownloadingCount, nullptr); },
                &M::DownloadSubpackageBundles)
            .Function(
                "DownloadSubpackageInBackground",
                [](double limitSpeed) { M::DownloadSubpackageInBackground(limitSpeed, nullptr); },
                &M::DownloadSubpackageInBackground)
            .Function("IsSubpackageReady", &M::IsSubpackageReady)
            .Function("PauseDownloading", &M::PauseDownloading)
            .Function("SetCarrierDataNetworkDownloading", &M::SetCarrierDataNetworkDownloading)
            .Function("GetCarrierDataNetworkDownloadingAllowed", &M::GetCarrierDataNetworkDownloadingAllowed)
            .Function("SetCdnUrl", &M::SetCdnUrl)
            .StaticProperty("IsObservingAsset", &M::IsObservingAsset);
    // Subscribing and unsubscribing go through a pair of manager functions, as with the log event
    // of Application, and not through the address of an event object.
    AddStaticEvent(state, library, "OnLoadEvent", &M::AddOnLoadEvent, &M::RemoveOnLoadEvent);
}

// The hidden class comes first because BundleAssetRef takes an IBundleRef in its constructor and
// returns one from BundleRef. Its shared holding matches the shared_ptr used there, so a handle
// stays alive while a script still has it.
void BindAssetRefs(lua_State* state, const Module& asset) {
    // A bundle's handle has no script class: scripts only hand it on.
    Engine::Script::Detail::NewHiddenClass(state, "Tarn.Framework.Asset.IBundleRef", typeid(IBundleRef),
                                           Engine::Script::Holding::Shared);
    // RefCount is read-only and changes through Retain and Release, which a script has to keep in
    // balance. AssetObject can be assigned here, so the object may be set after construction. The
    // first three constructor arguments are all strings, so swapping them raises no type error.
    asset.Class<BundleAssetRef>("BundleAssetRef")
        .Method("Retain", &BundleAssetRef::Retain)
        .Method("Release", &BundleAssetRef::Release)
        .Constructor<std::string, std::string, std::string, Ref<Engine::Object>, std::shared_ptr<IBundleRef>>()
        .Property("RefCount", &BundleAssetRef::RefCount)
        .Property("AssetObject", &BundleAssetRef::AssetObject, &BundleAssetRef::SetAssetObject)
        .Property("AssetName", &BundleAssetRef::AssetName)
        .Property("AssetPath", &BundleAssetRef::AssetPath)
        .Property("BundleRef", &BundleAssetRef::BundleRef)
        .Property("BundleName", &BundleAssetRef::BundleName);
    // The counterpart for assets without a bundle: two strings and the object, and no bundle
    // members. Its AssetObject has no setter, so the object given at construction is the one a
    // script sees.
    asset.Class<ResourceAssetRef>("ResourceAssetRef")
        .Method("Retain", &ResourceAssetRef::Retain)
        .Method("Release", &ResourceAssetRef::Release)
        .Constructor<std::string, std::string, Ref<Engine::Object>>()
        .Property("AssetObject", &ResourceAssetRef::AssetObject)
        .Property("AssetName", &ResourceAssetRef::AssetName)
        .Property("AssetPath", &ResourceAssetRef::AssetPath)
        .Property("RefCount", &ResourceAssetRef::RefCount);
}

// Sprites are loaded and released through this library and not through AssetManager, so a sprite
// from LoadAtlasSprite should go back through ReleaseAtlasSprite.
void BindAtlasAssetHelper(const Module& asset) {
    namespace A = AtlasAssetHelper;
    asset.Library("AtlasAssetHelper")
        .Function("InitSpriteAtlasMap", &A::InitSpriteAtlasMap)
        .Function("LoadAtlasSprite", &A::LoadAtlasSprite)
        .Function("LoadAtlasSpriteAsync", &A::LoadAtlasSpriteAsync)
        .Function("ReleaseAtlasSprite", &A::ReleaseAtlasSprite)
        .Function("GetAtlasResPath", &A::GetAtlasResPath);
}

} // namespace

// Expects the asset module itself, since the names below are placed directly in it. The Lua state
// is taken from the module, so both refer to the same interpreter.
void BindFrameworkAsset(const Module& asset) {
    lua_State* state = asset.State();
    BindAssetManager(state, asset);
    BindAssetRefs(state, asset);
    BindAtlasAssetHelper(asset);
    BindEnum<SubpackageError>(asset, "SubpackageError");
    BindEnum<SubpackageState>(asset, "SubpackageState");
    // Names the same place as the library made in BindAssetManager, so the constructors sit beside
    // the manager's functions. It runs after that call, when the library already exists.
    DelegateFactory::AddConstructors(asset.Sub("AssetManager"));
}

} // namespace Tarn::LuaBind
