/*
 * Gives the rest of the program one static entrance for loading assets and scenes and for
 * subpackage downloads. Set-up reads the settings, picks the bundle loader or the resource loader
 * by them, and builds the adapter for the older object-based calls on top of it. Later calls go to
 * that loader or adapter and fail with an exception while no loader exists. Most loading calls
 * first strip the file extension if the settings ask for it, and they report the path to
 * subscribers. Only the subscriber list is guarded by a lock; the settings and the loader are not.
 */
#include "asset/asset_manager.h"
#include "asset/everlasting.h"

#include "asset/asset_bundle_loader.h"
#include "asset/asset_bundle_utils.h"
#include "asset/atlas_asset_helper.h"
#include "asset/atlas_request_handler.h"
#include "asset/download_service.h"
#include "asset/resource_loader.h"

#include "core/filesystem/vfile_system.h"
#include "core/tarn_exception.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"

#include <mutex>
#include <optional>
#include <vector>

namespace Tarn::Framework::Asset {
namespace {

constexpr std::string_view kSpriteAtlasMapMissing =
    "Please set \"spriteAtlasMapResPath\" in Tarn->Setting->UI->UI Sprite Atlas Map and Tarn -> Setting -> Asset -> "
    "ResourceSettingWindow -> SpriteAtlasMap路径";
// SetCdnUrl cuts the old address at this word and keeps everything from it onwards.
constexpr std::string_view kSubpackageMark = "subpackage";
constexpr std::int32_t kBackgroundTransfers = 2;

using Subscribers = std::vector<AssetManager::LoadAssetHandler>;

struct State {
    AssetManagerSetting setting;
    std::unique_ptr<IResourceLoader> loader;
    // Built from the loader, so it stays empty until Init has created one.
    std::optional<ObsoleteAssetAdpter> adapter;
    std::unique_ptr<AtlasRequestHandler> atlasRequestHandler;
};

State& TheState() {
    static Everlasting<State> state;
    return state.value;
}

/// The subscribers of the load-observed event: a list that is never changed in place, only replaced as a whole, so
/// that raising the event walks a list that no subscription changes under it.
struct LoadEvent {
    std::mutex mutex;
    std::shared_ptr<const Subscribers> subscribers = std::make_shared<const Subscribers>();
};

LoadEvent& OnLoadEvent() {
    static Everlasting<LoadEvent> event;
    return event.value;
}

std::shared_ptr<const Subscribers> CurrentSubscribers() {
    LoadEvent& event = OnLoadEvent();
    // The lock covers only the copy of the pointer. The caller's shared_ptr then keeps that list
    // alive even if it is replaced meanwhile.
    const std::scoped_lock lock(event.mutex);
    return event.subscribers;
}

/// Replaces the subscriber list with a changed copy, as one step.
template <class Change>
void ChangeSubscribers(Change change) {
    LoadEvent& event = OnLoadEvent();
    // Held from the copy to the replacement, so two changes made at once are both kept. The change
    // must not subscribe or unsubscribe itself, since this mutex cannot be locked twice by one
    // thread.
    const std::scoped_lock lock(event.mutex);
    auto next = std::make_shared<Subscribers>(*event.subscribers);
    change(*next);
    event.subscribers = std::move(next);
}

/// The path joined to the tail with one "/" between them; an empty base gives the tail alone.
std::string JoinUrl(std::string_view base, std::string_view tail) {
    if (base.empty()) return std::string(tail);
    if (base.ends_with('/')) return std::string(base) + std::string(tail);
    return std::string(base) + "/" + std::string(tail);
}

} // namespace

void AssetManager::InitSetting() {
    namespace VFileSystem = Core::FileSystem::VFileSystem;
    State& state = TheState();
    const std::string path(kSettingPath);
    // The reader throws for a missing file; a missing file takes the same road as an empty one.
    const std::string text = VFileSystem::ExistsFile(path) ? VFileSystem::ReadAllText(path) : std::string();
    if (Engine::Trim(text).empty()) {
        Engine::Log::Error("TarnAssetManagerSetting.json missing!");
        // Defaults replace whatever was loaded before, so a repeated call keeps nothing of the old
        // settings.
        state.setting = AssetManagerSetting();
        return;
    }
    const Engine::Json json = Engine::Json::Parse(text, path);
    // Valid JSON of another kind, such as a list, also ends in the defaults.
    if (!json.IsObject()) {
        Engine::Log::Error("TarnAssetManagerSetting.json error!");
        state.setting = AssetManagerSetting();
        return;
    }
    state.setting = Engine::ReadAs<AssetManagerSetting>(json);
}

void AssetManager::Init() {
    State& state = TheState();
    // Has to come first: the choice of loader depends on the settings, and so do the bundle paths
    // that AssetBundleUtils::Init builds.
    InitSetting();
    if (state.setting.usebundleLoader) {
        AssetBundleUtils::Init();
        // The service reads the loaded settings, which `SetCdnUrl` and the carrier-data switch change in place.
        AssetBundleLoaderSetting& bundleSetting = state.setting.bundleLoaderSetting;
        std::shared_ptr<DownloadService> downloads =
            bundleSetting.useSubPackage ? std::make_shared<DownloadService>(bundleSetting) : nullptr;
        state.loader = std::make_unique<AssetBundleLoader>(bundleSetting, std::move(downloads));
    } else {
        state.loader = std::make_unique<ResourceLoader>(state.setting.resourceLoaderSetting);
    }
    if (state.setting.spriteAtlasMapResPath.empty()) {
        // Start-up goes on without a sprite atlas map: its look-ups log and find nothing.
        Engine::Log::Error("{}", kSpriteAtlasMapMissing);
    } else {
        AtlasAssetHelper::InitSpriteAtlasMap();
    }
    // Follows the creation of the loader, which it takes by reference.
    state.adapter.emplace(*state.loader);
    state.atlasRequestHandler = std::make_unique<AtlasRequestHandler>();
}

const AssetManagerSetting& AssetManager::AssetSetting() {
    return TheState().setting;
}

// Null until Init has created a loader; TheLoader is the form that throws instead.
IResourceLoader* AssetManager::Loader() {
    return TheState().loader.get();
}

IResourceLoader& AssetManager::TheLoader() {
    IResourceLoader* loader = Loader();
    if (!loader) throw TarnException("AssetManager.Init has not run.");
    return *loader;
}

std::string AssetManager::TryRemoveFileExtenstion(const std::string& path) {
    if (!TheState().setting.removeFileExtension) return path;
    const std::size_t dot = path.rfind('.');
    // "ui/icon.png" becomes "ui/icon". A path without a dot, or with its only dot at the very
    // start, is returned whole.
    if (dot == std::string::npos || dot == 0) return path;
    return path.substr(0, dot);
}

void AssetManager::OnLoad(const std::string& path) {
    // Handlers run without the lock, so one may add or remove subscribers. Such a change takes
    // effect from the next report, since this loop keeps walking the old list.
    const std::shared_ptr<const Subscribers> subscribers = CurrentSubscribers();
    for (const LoadAssetHandler& handler : *subscribers) handler(path);
}

void AssetManager::AddOnLoadEvent(LoadAssetHandler handler) {
    // An empty handler is dropped here, because calling it in OnLoad would throw.
    if (!handler) return;
    ChangeSubscribers([&](Subscribers& list) { list.push_back(handler); });
}

void AssetManager::RemoveOnLoadEvent(const LoadAssetHandler& handler) {
    ChangeSubscribers([&](Subscribers& list) {
        const auto found = std::find(list.rbegin(), list.rend(), handler);
        // Removes the last match: taking A out of A, B, A leaves A, B. The step by one is needed
        // because the base of a reverse iterator points one element behind the one it refers to.
        // An unknown handler changes nothing.
        if (found != list.rend()) list.erase(std::next(found).base());
    });
}

std::shared_ptr<IAssetRef> AssetManager::LoadAsset(const std::string& path, const Engine::Type* type) {
    const std::string stripped = TryRemoveFileExtenstion(path);
    // Reported before the load here, so subscribers hear of it even if the load throws. The
    // asynchronous calls report after the request, so a request that throws goes unreported.
    OnLoad(stripped);
    return TheLoader().LoadAsset(stripped, type);
}

void AssetManager::LoadAssetAsync(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                  Engine::Value param) {
    const std::string stripped = TryRemoveFileExtenstion(path);
    TheLoader().LoadAssetAsync(stripped, type, std::move(callback), std::move(param));
    OnLoad(stripped);
}

void AssetManager::LoadAssetUrgent(const std::string& path, const Engine::Type* type, AssetLoadCallback callback,
                                   Engine::Value param) {
    const std::string stripped = TryRemoveFileExtenstion(path);
    TheLoader().LoadAssetUrgent(stripped, type, std::move(callback), std::move(param));
    OnLoad(stripped);
}

void AssetManager::LoadScene(const std::string& path, Engine::SceneLoadMode loadMode) {
    const std::string stripped = TryRemoveFileExtenstion(path);
    TheLoader().LoadScene(stripped, loadMode);
    OnLoad(stripped);
}

void AssetManager::LoadSceneAsync(const std::string& path, Engine::SceneLoadMode loadMode, SceneLoadCallback callback,
                                  Engine::Value param) {
    const std::string stripped = TryRemoveFileExtenstion(path);
    TheLoader().LoadSceneAsync(stripped, loadMode, std::move(callback), std::move(param));
    OnLoad(stripped);
}

void AssetManager::UnloadSceneAsync(const std::string& path, SceneLoadCallback callback, Engine::Value param) {
    // The path is stripped just as in the loading calls, because the bundle loader finds the scene
    // under the path it was loaded with. Unloading is not reported to subscribers.
    TheLoader().UnloadSceneAsync(TryRemoveFileExtenstion(path), std::move(callback), std::move(param));
}

void AssetManager::UnloadAsset() {
    TheLoader().UnloadAsset();
}

void AssetManager::UnloadAll(bool unloadAllLoadedObjects) {
    TheLoader().UnloadAll(unloadAllLoadedObjects);
}

void AssetManager::UnloadBundleAndReInit() {
    // The bundles are unloaded while the old maps are still in place. It also throws when there is
    // no loader, before any map is forgotten. The settings are not read again.
    UnloadAll(false);
    AssetBundleUtils::ReInit();
    AtlasAssetHelper::InitSpriteAtlasMap();
}

Engine::Ref<Engine::Object> AssetManager::GetAsset(const std::string& path, const Engine::Type* type) {
    // The object-based calls report and pass on the path as given, with its extension.
    OnLoad(path);
    // Called only for its check: without a loader it throws here, before the empty adapter is
    // used.
    TheLoader();
    return TheState().adapter->GetAsset(path, type);
}

void AssetManager::GetAssetAsync(const std::string& path, const Engine::Type* type, ObjectCallback callback,
                                 Engine::Value param) {
    TheLoader();
    TheState().adapter->GetAssetAsync(path, type, std::move(callback), std::move(param));
    OnLoad(path);
}

void AssetManager::GetAssetAsyncUrgent(const std::string& path, const Engine::Type* type, ObjectCallback callback,
                                       Engine::Value param) {
    TheLoader();
    TheState().adapter->GetAssetAsyncUrgent(path, type, std::move(callback), std::move(param));
    OnLoad(path);
}

void AssetManager::UnuseAsset(const Engine::Ref<Engine::Object>& asset) {
    TheLoader();
    TheState().adapter->UnuseAsset(asset);
}

void AssetManager::DownloadSubpackageBundles(std::int32_t maxDownloadingCount, DownloadProgressCallback callback) {
    TheLoader().DownloadSubpackage(maxDownloadingCount, std::move(callback), -1.0, false);
}

void AssetManager::DownloadSubpackageInBackground(double limitSpeed, DownloadProgressCallback callback) {
    // Differs from the foreground call in a fixed count of 2, the caller's speed limit and the
    // last flag.
    TheLoader().DownloadSubpackage(kBackgroundTransfers, std::move(callback), limitSpeed, true);
}

bool AssetManager::IsSubpackageReady() {
    return TheLoader().IsSubpackageReady();
}

void AssetManager::PauseDownloading() {
    TheLoader().PauseDownloading();
}

void AssetManager::SetCarrierDataNetworkDownloading(bool isAllowed) {
    Engine::Preferences::SetInt(kCarrierDataKey, isAllowed ? 1 : 0);
    // Without a loader only the preference is written, since InitSetting replaces the settings as
    // a whole during Init.
    if (Loader()) TheState().setting.bundleLoaderSetting.useCarrierDataNetworkDownloading = isAllowed;
}

bool AssetManager::GetCarrierDataNetworkDownloadingAllowed() {
    // The default of 0 means not allowed until the choice has been stored once.
    return Engine::Preferences::GetInt(kCarrierDataKey, 0) == 1;
}

void AssetManager::SetCdnUrl(const std::string& urlsStr) {
    if (urlsStr.empty()) throw Engine::ArgumentError("The argument urlsStr is missing.");
    Engine::List<std::string>& remote = TheState().setting.bundleLoaderSetting.remoteURL;
    // The checks all come before the list is replaced, so a call that throws leaves the old
    // addresses in use.
    if (!remote || remote.Count() == 0 || remote[0].empty()) {
        throw TarnException(
            "The remote Url list is empty! Please provide at least one subpackage url address while building.");
    }
    const std::string& first = remote[0];
    const std::size_t mark = first.find(kSubpackageMark);
    if (mark == std::string::npos) {
        throw TarnException("The first old remote Url list doesn't contain \"subpackage\".");
    }
    // With "old/subpackage/v1" as first entry, the tail is "subpackage/v1", and "a;b/" then gives
    // "a/subpackage/v1" and "b/subpackage/v1". The new entries contain the mark again, so the call
    // can be repeated. Only the first old entry supplies the tail.
    const std::string tail = first.substr(mark);
    std::vector<std::string> urls;
    for (const std::string_view piece : Engine::Split(urlsStr, ';')) urls.push_back(JoinUrl(piece, tail));
    remote = Engine::List<std::string>(std::move(urls));
}

const std::string& AssetManager::GetSpriteAtlasMapFilePath() {
    // The result refers into the live settings, so it changes when InitSetting runs again; copy it
    // to keep it.
    const std::string& path = TheState().setting.spriteAtlasMapResPath;
    if (path.empty()) throw TarnException(std::string(kSpriteAtlasMapMissing));
    return path;
}

} // namespace Tarn::Framework::Asset
