/*
 * Answers which bundle holds an asset, where a bundle's file lies and which bundles it needs
 * first. Set-up reads the asset map, the atlas map and then the manifest into one shared state,
 * and the look-ups work from that state. Paths and dependency lists are worked out on first
 * request and kept there until everything is read anew. The state has no lock, and asset look-ups
 * find nothing until set-up has run. A separate part compares the MD5 tables of the two packages
 * to list the outer files that are worth keeping.
 */
#include "asset/asset_bundle_utils.h"
#include "asset/everlasting.h"

#include "asset/asset_manager.h"
#include "asset/asset_map_generated.h"
#include "asset/bundle2atlas_generated.h"

#include "core/filesystem/file_system_setting.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"
#include "engine/base/file.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/content/bundle.h"
#include "engine/content/bundle_manifest.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace Tarn::Framework::Asset::AssetBundleUtils {
namespace {

namespace FileSystem = Core::FileSystem;

// The is_transparent mark, together with equal_to<>, lets find take a string_view without building
// a std::string for each look-up.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

struct State {
    // Bundle names are interned: every entry of one bundle shares one text, which the set owns.
    std::unordered_set<std::string, TextHash, std::equal_to<>> bundleNames;
    // The views point into bundleNames. A node-based set does not move its strings when it grows,
    // so they stay valid while names are added, but no name may be erased while a map still refers
    // to it.
    std::unordered_map<std::uint32_t, std::string_view> assetHashMapBundles;
    // Set only when the asset map file has path entries; otherwise a miss in the hash map is
    // final.
    std::optional<TextMap<std::string_view>> assetPathMapBundles;
    TextMap<std::vector<std::string>> bundle2AtlasBundle;
    TextMap<std::string> bundleName2PathCache;
    // Filled by GetDirectDependencies, which hands out references to these lists, so an entry must
    // not be changed or erased while callers may hold one.
    TextMap<std::vector<std::string>> bundleDepCache;
    Engine::Ref<Engine::BundleManifest> manifest;
    // The stand-by for manifest, filled from the text form only when the manifest bundle gave
    // none.
    std::optional<TextMap<std::vector<std::string>>> bundle2Dependencies;
    bool init = false;
};

State& TheState() {
    static Everlasting<State> state;
    return state.value;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The whole file, outer copy first; a missing file is an error, since the loaders cannot work without it.
Engine::Bytes ReadMapFile(const std::string& path) {
    std::optional<Engine::Bytes> bytes = FileSystem::VFileSystem::ReadAllBytes(path);
    if (!bytes) throw Engine::IoError(fmt::format("The bundle map {} is missing.", path));
    return std::move(*bytes);
}

// The emplace returns the existing entry for a name seen before, so equal names yield views of the
// same text.
std::string_view Intern(State& state, std::string_view name) {
    return *state.bundleNames.emplace(name).first;
}

// A string field that is absent from a flatbuffer reads as null; it becomes an empty string here.
std::string Text(const flatbuffers::String* text) {
    return text ? text->str() : std::string();
}

// Returns the number of different bundles named in the two lists, which Init uses to size its
// caches.
std::size_t LoadAssetMapFB(const std::string& path, State& state) {
    const Engine::Bytes bytes = ReadMapFile(path);
    // The flatbuffers accessors follow offsets without checking them, so the buffer has to be
    // verified before the root is read.
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!VerifyAssetMapBundleFBBuffer(verifier)) throw Engine::FormatError("The asset map {} is damaged.", path);
    const AssetMapBundleFB& root = *GetAssetMapBundleFB(bytes.data());
    // An absent vector reads as null and counts as zero, so the loops below never touch it.
    const std::size_t hashCount = root.H2b() ? root.H2b()->size() : 0;
    const std::size_t pathCount = root.P2b() ? root.P2b()->size() : 0;
    state.assetHashMapBundles.reserve(hashCount);
    if (pathCount != 0) state.assetPathMapBundles.emplace().reserve(pathCount);

    std::unordered_set<std::string_view> bundles;
    for (std::size_t j = 0; j < hashCount; ++j) {
        const AssetHashMapBundleFB& entry = *root.H2b()->Get(static_cast<flatbuffers::uoffset_t>(j));
        const std::string_view bundle = Intern(state, Text(entry.Bundle()));
        // When a hash occurs twice, the later entry replaces the earlier one.
        state.assetHashMapBundles[entry.Hash()] = bundle;
        bundles.insert(bundle);
    }
    for (std::size_t j = 0; j < pathCount; ++j) {
        const AssetPathMapBundleFB& entry = *root.P2b()->Get(static_cast<flatbuffers::uoffset_t>(j));
        const std::string_view bundle = Intern(state, Text(entry.Bundle()));
        (*state.assetPathMapBundles)[Text(entry.Path())] = bundle;
        bundles.insert(bundle);
    }
    Engine::Log::Info("hash2Bundle Count: {} bundle Count: {}", state.assetHashMapBundles.size(), bundles.size());
    return bundles.size();
}

void LoadBundle2AtlasFB(const std::string& path, State& state) {
    const Engine::Bytes bytes = ReadMapFile(path);
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!VerifyBundle2AtlasListFBBuffer(verifier)) {
        throw Engine::FormatError("The bundle-to-atlas map {} is damaged.", path);
    }
    const Bundle2AtlasListFB& root = *GetBundle2AtlasListFB(bytes.data());
    // A file without the list is valid and leaves the map empty.
    if (!root.B2A()) return;
    state.bundle2AtlasBundle.reserve(root.B2A()->size());
    for (const Bundle2AtlasFB* entry : *root.B2A()) {
        std::vector<std::string> atlases;
        if (entry->Atlas()) {
            for (const flatbuffers::String* atlas : *entry->Atlas()) atlases.push_back(Text(atlas));
        }
        const std::string bundle = Text(entry->Bundle());
        // Unlike the asset map, where the later entry wins, a repeated bundle is an error here.
        if (!state.bundle2AtlasBundle.emplace(bundle, std::move(atlases)).second) {
            throw Engine::FormatError("The bundle-to-atlas map {} lists the bundle \"{}\" twice.", path, bundle);
        }
    }
}

void LoadManifest(State& state) {
    const std::string path = GetAssetBundlePath(kManifestBundleName);
    // The location has an offset besides the file path, because a bundle may start in the middle
    // of a larger file.
    const FileSystem::InnerPackage::FileLocation location = FileSystem::InnerPackage::TryGetFileEntry(path);
    const Engine::Ref<Engine::Bundle> bundle = Engine::Bundle::Open(location.filePath, location.offset);
    if (!bundle) throw Engine::Error("Load main assetbundle failed.");
    const Engine::Ref<Engine::Object> asset = bundle->LoadAsset(Engine::BundleManifest::kAssetName);
    bundle->LoadAll();
    bundle->Unload(false);
    Engine::Ref<Engine::BundleManifest> manifest = asset.As<Engine::BundleManifest>();
    if (!manifest) throw Engine::InvalidCastError("The manifest bundle holds no manifest.");
    // Assigned last, so any failure above leaves the manifest empty, which is what Init tests
    // before it turns to the text form.
    state.manifest = std::move(manifest);
}

/// The text between the first ":" of a line and the next one, or the end, trimmed.
std::string ValueOf(std::string_view line, const std::string& path) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        throw Engine::FormatError("The manifest text {} has a line without \":\": \"{}\".", path, line);
    }
    // For "Name: ui/common" the result is "ui/common", and for "Name: a:b" it is "a". With no
    // second colon, find gives npos and substr takes the rest of the line.
    const std::string_view rest = line.substr(colon + 1);
    return std::string(Engine::Trim(rest.substr(0, rest.find(':'))));
}

void LoadDependenciesForManifestFile(State& state) {
    const std::string path = GetRelativeBundlePath(kManifestTextName);
    const std::vector<std::string> lines = FileSystem::VFileSystem::ReadAllLines(path);
    TextMap<std::vector<std::string>> dependencies;
    // An index past the end gives false instead of reading outside the list, so the loops below
    // may step beyond the last line.
    const auto startsWith = [&](std::size_t i, std::string_view prefix) {
        return i < lines.size() && Engine::Trim(lines[i]).starts_with(prefix);
    };
    std::size_t i = 0;
    while (i < lines.size() && !startsWith(i, "Info_")) ++i;
    while (i < lines.size()) {
        // "Info_N", the name line, the dependencies heading, then one line for each dependency.
        if (i + 1 >= lines.size()) throw Engine::FormatError("The manifest text {} ends inside a block.", path);
        std::vector<std::string>& list = dependencies[ValueOf(lines[i + 1], path)];
        // A bundle listed in two blocks keeps only the dependencies of the later one.
        list.clear();
        // With "Info_" at index 4, the name is at 5, the heading at 6 and the first dependency at
        // 7. A bundle without dependencies fails the test at once and keeps an empty list.
        for (i += 3; startsWith(i, "Dependency_"); ++i) list.push_back(ValueOf(lines[i], path));
        while (i < lines.size() && !startsWith(i, "Info_")) ++i;
    }
    // Stored only after the whole text has been parsed, so an error halfway leaves no partial
    // table behind.
    state.bundle2Dependencies = std::move(dependencies);
}

// Files are matched by name alone, without their folder. A name that is missing from either table
// counts as different.
bool SameMd5(const AllBundleMD5Info& inner, const AllBundleMD5Info& outer, const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    const std::optional<std::string> a = inner.TryGetMD5(name);
    const std::optional<std::string> b = outer.TryGetMD5(name);
    return a && b && *a == *b;
}

} // namespace

void Init() {
    State& state = TheState();
    if (state.init) return;
    auto start = std::chrono::steady_clock::now();
    // The settings must be loaded before this, because GetRelativeBundlePath asks them whether
    // scatter folders are in use.
    const std::size_t bundleCount = LoadAssetMapFB(GetRelativeBundlePath(kAssetMapName), state);
    Engine::Log::Info("_LoadAssetMapFB {}", SecondsSince(start));
    start = std::chrono::steady_clock::now();
    LoadBundle2AtlasFB(GetRelativeBundlePath(kBundle2AtlasName), state);
    Engine::Log::Info("_LoadBundle2AtlasFB{}", SecondsSince(start));
    // Only a starting size: with 800 bundles there is room for 100 entries, and the caches grow
    // past that when needed.
    state.bundleName2PathCache.reserve(bundleCount / 8);
    state.bundleDepCache.reserve(bundleCount / 8);

    // The flag is set whatever happens to the manifest: a text form that fails too ends the set-up with its error.
    struct SetInit {
        State& state;
        // Runs on the way out by exception too. An error in either map comes before this object
        // exists, so the flag stays false then and a later Init reads again.
        ~SetInit() { state.init = true; }
    } setInit{state};
    try {
        LoadManifest(state);
        Engine::Log::Info("{}", state.manifest->BundleNames().size());
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        // The error may have come after the manifest was stored, for example while its names were
        // counted. The manifest is used then, and the text form is not read.
        if (!state.manifest) LoadDependenciesForManifestFile(state);
    }
}

void ReInit() {
    State& state = TheState();
    // Replaces the name set and the views into it together. References from GetDirectDependencies
    // end here, so callers must not keep them across this call.
    if (state.init) state = State();
    Init();
}

bool IsInit() {
    return TheState().init;
}

std::uint32_t GetHashCode(std::string_view content) {
    std::uint32_t hash = 0;
    // For "ab" this gives 97 * 131 + 98 = 12805. Longer texts wrap around in unsigned arithmetic,
    // which is well defined.
    for (const char16_t unit : Engine::ToUtf16(content)) hash = hash * 131U + static_cast<std::uint32_t>(unit);
    return hash & 0x7FFFFFFFU;
}

std::string GetBundleScatterFolder(std::string_view abName) {
    // "ab" hashes to 12805, and 12805 % 200 is 5, so its folder is "005".
    return fmt::format("{:03}", GetHashCode(abName) % kScatterFolderCount);
}

std::string GetRelativeBundlePath(std::string_view abName) {
    if (!abName.empty() && !Engine::IsContainedPath(abName)) {
        throw Engine::ArgumentError("\"{}\" is no bundle name: it leads out of the bundle folder.", abName);
    }
    if (AssetManager::AssetSetting().bundleLoaderSetting.useBundleScatter && !abName.empty()) {
        // With scatter on, "ab" becomes "Bundles/Android/005/ab"; with it off,
        // "Bundles/Android/ab".
        return fmt::format("{}{}/{}", kBundleFolder, GetBundleScatterFolder(abName), abName);
    }
    return fmt::format("{}{}", kBundleFolder, abName);
}

// Asks the file system on every call; GetAssetBundlePath is the form that remembers the answer.
std::string GetReadBundlePath(std::string_view abName) {
    return FileSystem::VFileSystem::GetRealPath(GetRelativeBundlePath(abName));
}

std::string GetAssetBundlePath(std::string_view abName) {
    State& state = TheState();
    // A remembered path is returned without another look at the file system, so a change in where
    // the bundle lies shows only after ReInit.
    if (const auto found = state.bundleName2PathCache.find(abName); found != state.bundleName2PathCache.end()) {
        return found->second;
    }
    std::string path = GetReadBundlePath(abName);
    state.bundleName2PathCache.emplace(std::string(abName), path);
    return path;
}

std::string GetAssetBundleOuterPackagePath(std::string_view abName) {
    return FileSystem::OuterPackage::GetRealPath(GetRelativeBundlePath(abName));
}

bool TryGetAssetBundlePath(std::string_view abName, std::string& abPath) {
    // Existence is tested afresh each time, and a missing bundle puts nothing in the path cache,
    // so it can still be found once it has been written.
    if (FileSystem::VFileSystem::Exists(GetRelativeBundlePath(abName))) {
        abPath = GetAssetBundlePath(abName);
        return true;
    }
    abPath = GetAssetBundleOuterPackagePath(abName);
    return false;
}

bool TryGetAssetBundleName(std::string_view resPath, std::string& assetBundleName, std::string& assetName) {
    const State& state = TheState();
    // Both outputs are emptied first, so a false result never leaves names from an earlier call in
    // them.
    assetBundleName.clear();
    assetName.clear();
    const std::string path = Engine::ReplaceAll(resPath, "\\", "/");
    if (path.empty() || !state.init) return false;
    std::string_view bundle;
    // The hash is taken after the slashes are unified, so "ui\icon" and "ui/icon" find the same
    // entry. The path map is asked only when the hash is unknown.
    if (const auto found = state.assetHashMapBundles.find(GetHashCode(path));
        found != state.assetHashMapBundles.end()) {
        bundle = found->second;
    } else if (state.assetPathMapBundles) {
        const auto byPath = state.assetPathMapBundles->find(path);
        if (byPath == state.assetPathMapBundles->end()) return false;
        bundle = byPath->second;
    } else {
        return false;
    }
    assetBundleName = bundle;
    const std::size_t slash = path.rfind('/');
    assetName = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

const std::vector<std::string>& GetDirectDependencies(std::string_view abName) {
    State& state = TheState();
    if (const auto found = state.bundleDepCache.find(abName); found != state.bundleDepCache.end()) return found->second;
    std::vector<std::string> dependencies;
    if (state.manifest) {
        dependencies = state.manifest->DirectDependencies(abName);
    } else {
        const auto missing = [&] {
            return Engine::MissingKeyError(fmt::format("The manifest lists no bundle \"{}\".", abName));
        };
        // Thrown before anything is cached, so an unknown bundle fails again on the next call
        // instead of returning an empty list.
        if (!state.bundle2Dependencies) throw missing();
        const auto found = state.bundle2Dependencies->find(abName);
        if (found == state.bundle2Dependencies->end()) throw missing();
        dependencies = found->second;
    }
    if (const auto atlases = state.bundle2AtlasBundle.find(abName); atlases != state.bundle2AtlasBundle.end()) {
        dependencies.insert(dependencies.end(), atlases->second.begin(), atlases->second.end());
    }
    // References to unordered_map elements survive later insertions, so the returned list stays
    // valid while other bundles are looked up.
    return state.bundleDepCache.emplace(std::string(abName), std::move(dependencies)).first->second;
}

Engine::List<std::string> GetCachedBundleRetainList() {
    Engine::List<std::string> retained = Engine::List<std::string>::New();
    const FileSystem::FileSystemSettingConfig settings = FileSystem::FileSystemSetting::LoadLocalConfig();
    const std::optional<AllBundleMD5Info> inner = GetInnerInfos();
    const std::optional<AllBundleMD5Info> outer = GetOuterInfos();
    // Without both tables nothing can be compared, and the path list itself may be null.
    if (!inner || !outer || !settings.RedundantFilePathList) return retained;
    for (const std::string& redundant : settings.RedundantFilePathList) {
        const std::string path = FileSystem::OuterPackage::GetRealPath(redundant);
        std::error_code error;
        // The error_code form returns false for a path that does not exist, so such an entry is
        // passed over without an exception.
        if (std::filesystem::is_regular_file(path, error)) {
            if (SameMd5(*inner, *outer, path)) retained.Items().push_back(path);
        } else if (std::filesystem::is_directory(path, error)) {
            for (const auto& item : std::filesystem::recursive_directory_iterator(path)) {
                if (item.is_regular_file() && SameMd5(*inner, *outer, item.path().string())) {
                    retained.Items().push_back(item.path().string());
                }
            }
        }
    }
    return retained;
}

std::optional<AllBundleMD5Info> GetInnerInfos() {
    const std::string& path = AllBundleMD5Info::AllBundleMD5InfoPath();
    // A table that is absent gives nullopt, while one that exists but cannot be read throws, so
    // callers can tell the two apart.
    if (!FileSystem::InnerPackage::ExistsFile(path)) return std::nullopt;
    const std::optional<Engine::Bytes> bytes = FileSystem::InnerPackage::ReadAllBytes(path);
    if (!bytes) throw Engine::IoError(fmt::format("The package's {} cannot be read.", path));
    return AllBundleMD5Info::Read(*bytes, path);
}

std::optional<AllBundleMD5Info> GetOuterInfos() {
    const std::string path = FileSystem::OuterPackage::GetRealPath(AllBundleMD5Info::AllBundleMD5InfoPath());
    std::error_code error;
    // As with the inner table, absence is an ordinary result and not an error.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return AllBundleMD5Info::Read(Engine::ReadFile(path), path);
}

} // namespace Tarn::Framework::Asset::AssetBundleUtils
