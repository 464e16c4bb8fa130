/*
 * Turns the bundle folders of a content folder into the files of a package, returned as paths with
 * their bytes. BuildBundleLayout leads: it lists the folders, reads their atlases, encodes one
 * bundle per folder and meanwhile gathers the dependency graph, the asset paths and the MD5 sums.
 * From these it then makes the sprite map, the manifest, the lookup tables and, last, the MD5
 * table. That order matters, because each later file describes bundles made before it. Folder
 * listings are sorted, so the order of the output does not depend on the file system.
 */
#include "tools/pack/asset_layout.h"

#include "tools/pack/bundles/bundle_writer.h"
#include "tools/pack/nrbf_writer.h"

#include "asset/all_bundle_md5_info.h"
#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager_setting.h"
#include "asset/asset_map_generated.h"
#include "asset/bundle2atlas_generated.h"
#include "asset/sprite_map_generated.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/json.h"
#include "engine/content/bundle_format.h"
#include "engine/content/bundle_manifest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace Tarn::Pack {
namespace {

namespace fs = std::filesystem;
namespace Asset = Tarn::Framework::Asset;
namespace Utils = Tarn::Framework::Asset::AssetBundleUtils;

constexpr std::string_view kSceneEnding = ".scene.json";
constexpr std::string_view kAtlasEnding = ".atlas.json";

/// The path without the ending that says what the file is, as the bundle writer names assets.
std::string WithoutEnding(const std::string& path) {
    // The two-part endings come first, because the general rule below removes just the last
    // extension: "ui/main.scene.json" would become "ui/main.scene" and not "ui/main". Other files
    // lose one extension, so "icons/coin.png" gives "icons/coin"; a dot in a folder name does not
    // count.
    for (const std::string_view ending : {kSceneEnding, kAtlasEnding}) {
        if (path.ends_with(ending)) return path.substr(0, path.size() - ending.size());
    }
    const fs::path p(path);
    return p.has_extension() ? (p.parent_path() / p.stem()).generic_string() : path;
}

Engine::Json ReadJson(const fs::path& file, const std::string& name) {
    return Engine::Json::Parse(Engine::AsText(Engine::ReadFile(file.string())), name);
}

/// The asset settings as the content folder gives them, or the defaults.
Asset::AssetManagerSetting ReadAssetSetting(const std::string& contentFolder) {
    const fs::path file = fs::path(contentFolder) / kAssetSettingFile;
    // A missing file, a blank one and JSON that is not an object all give the default settings.
    // Blank text is caught before parsing, since empty text is not valid JSON.
    if (!fs::is_regular_file(file)) return {};
    const Engine::Bytes bytes = Engine::ReadFile(file.string());
    if (Engine::Trim(Engine::AsText(bytes)).empty()) return {};
    const Engine::Json json = Engine::Json::Parse(Engine::AsText(bytes), kAssetSettingFile);
    if (!json.IsObject()) return {};
    return Engine::ReadAs<Asset::AssetManagerSetting>(json);
}

/// One bundle of the content folder: its files, by path in its folder, in name order.
struct BundleSource {
    std::string name;
    std::vector<std::string> files;
};

std::vector<BundleSource> ListBundles(const fs::path& root) {
    std::vector<BundleSource> bundles;
    for (const fs::directory_entry& item : fs::directory_iterator(root)) {
        const std::string name = item.path().filename().string();
        // Two files may lie loose beside the folders. Another one stops the build with an error,
        // so that a misplaced asset is not silently left out.
        if (!item.is_directory()) {
            if (fs::path(kBundle2AtlasFile).filename() == name || fs::path(kSubpackageFile).filename() == name)
                continue;
            throw Engine::ArgumentError("Bundles/{} is no bundle: only folders lie in Bundles/, and {} and {}.", name,
                                        fs::path(kBundle2AtlasFile).filename().string(),
                                        fs::path(kSubpackageFile).filename().string());
        }
        CheckBundleName(name);
        // BuildBundleLayout adds bundles under these two names itself. A folder with such a name
        // would give two files for one path, and the second MD5 sum would replace the first.
        if (name == Utils::kManifestBundleName || name == kSpriteMapBundle) {
            throw Engine::ArgumentError("\"{}\" is a bundle name that the package keeps for itself.", name);
        }
        BundleSource bundle{name, {}};
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(item.path())) {
            if (file.is_regular_file()) bundle.files.push_back(fs::relative(file.path(), item.path()).generic_string());
        }
        // Directory iterators give no fixed order, so the files here and the bundles below are
        // sorted by name.
        std::sort(bundle.files.begin(), bundle.files.end());
        bundles.push_back(std::move(bundle));
    }
    std::sort(bundles.begin(), bundles.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return bundles;
}

/// What the atlases of the bundles hold: each sprite's atlas, by asset path, and the pictures that atlases take in.
struct Atlases {
    // Pairs of sprite name and atlas path. A sprite name that occurs in two atlases is kept twice.
    std::vector<std::pair<std::string, std::string>> spriteToAtlas;
    std::set<std::string> pictures; ///< By path in the content folder's "Bundles/".
};

Atlases ReadAtlases(const fs::path& root, const std::vector<BundleSource>& bundles) {
    Atlases atlases;
    for (const BundleSource& bundle : bundles) {
        for (const std::string& file : bundle.files) {
            if (!file.ends_with(kAtlasEnding)) continue;
            const Engine::Json json = ReadJson(root / bundle.name / file, bundle.name + "/" + file);
            // The image path is relative to the atlas file's own folder. For
            // "icons/main.atlas.json" in bundle "ui", the image "../sheets/a.png" first gives
            // "ui/icons/../sheets/a.png"; normalising makes it "ui/sheets/a.png", the form in
            // which BuildBundleLayout looks pictures up.
            const fs::path picture = (fs::path(bundle.name) / fs::path(file).parent_path() / json["image"].AsString());
            atlases.pictures.insert(picture.lexically_normal().generic_string());
            for (const Engine::Json& sprite : json["sprites"].Elements()) {
                // The atlas is named just as BuildBundleLayout names its asset, so the sprite
                // map's values are valid asset paths.
                atlases.spriteToAtlas.emplace_back(sprite["name"].AsString(), WithoutEnding(file));
            }
        }
    }
    return atlases;
}

/// Splits keys by their path hash: those whose hash no other key has, and those that share one.
template <class Entry>
void SplitByHash(const std::vector<Entry>& entries, std::vector<const Entry*>& unique,
                 std::vector<const Entry*>& shared) {
    // All hashes are counted before the first entry is placed, because a clash may show only at a
    // later entry. Equal keys have equal hashes, so duplicates also go to the shared list. The
    // results point into the caller's vector, which must stay unchanged while they are used.
    std::map<std::uint32_t, int> uses;
    for (const Entry& entry : entries) ++uses[Utils::GetHashCode(entry.first)];
    for (const Entry& entry : entries) {
        (uses[Utils::GetHashCode(entry.first)] == 1 ? unique : shared).push_back(&entry);
    }
}

// Copies the buffer out, because the builder frees its memory when it goes out of scope. The
// builder must be finished first.
Engine::Bytes Finished(flatbuffers::FlatBufferBuilder& builder) {
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

Engine::Bytes WriteAssetMap(const std::vector<std::pair<std::string, std::string>>& pathToBundle) {
    std::vector<const std::pair<std::string, std::string>*> unique;
    std::vector<const std::pair<std::string, std::string>*> shared;
    SplitByHash(pathToBundle, unique, shared);
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<Asset::AssetHashMapBundleFB>> byHash;
    for (const auto* entry : unique) {
        // A path with a hash of its own is stored as the hash alone; those that clash are written
        // in full below. The strings are arguments, so they are complete before the table starts,
        // as FlatBuffers does not allow one to be built inside the other. Shared strings store a
        // repeated bundle name once.
        byHash.push_back(Asset::CreateAssetHashMapBundleFB(builder, Utils::GetHashCode(entry->first),
                                                           builder.CreateSharedString(entry->second)));
    }
    std::vector<flatbuffers::Offset<Asset::AssetPathMapBundleFB>> byPath;
    for (const auto* entry : shared) {
        byPath.push_back(Asset::CreateAssetPathMapBundleFB(builder, builder.CreateString(entry->first),
                                                           builder.CreateSharedString(entry->second)));
    }
    builder.Finish(Asset::CreateAssetMapBundleFB(builder, builder.CreateVector(byHash), builder.CreateVector(byPath)));
    return Finished(builder);
}

Engine::Bytes WriteBundle2Atlas(const std::map<std::string, std::vector<std::string>>& bundleToAtlases) {
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<Asset::Bundle2AtlasFB>> entries;
    for (const auto& [bundle, atlases] : bundleToAtlases) {
        entries.push_back(
            Asset::CreateBundle2AtlasFB(builder, builder.CreateString(bundle), builder.CreateVectorOfStrings(atlases)));
    }
    builder.Finish(Asset::CreateBundle2AtlasListFB(builder, builder.CreateVector(entries)));
    return Finished(builder);
}

Engine::Bytes WriteSpriteMap(const std::vector<std::pair<std::string, std::string>>& spriteToAtlas) {
    std::vector<const std::pair<std::string, std::string>*> unique;
    std::vector<const std::pair<std::string, std::string>*> shared;
    // Works as in WriteAssetMap, with sprite names for keys. A name found in two atlases clashes
    // with itself, so both of its rows land in the list by name.
    SplitByHash(spriteToAtlas, unique, shared);
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<Asset::SpriteHashMapAtlasFB>> byHash;
    for (const auto* entry : unique) {
        byHash.push_back(Asset::CreateSpriteHashMapAtlasFB(builder, Utils::GetHashCode(entry->first),
                                                           builder.CreateSharedString(entry->second)));
    }
    std::vector<flatbuffers::Offset<Asset::SpriteNameMapAtlasFB>> byName;
    for (const auto* entry : shared) {
        byName.push_back(Asset::CreateSpriteNameMapAtlasFB(builder, builder.CreateString(entry->first),
                                                           builder.CreateSharedString(entry->second)));
    }
    builder.Finish(Asset::CreateSpriteMapAtlasFB(builder, builder.CreateVector(byHash), builder.CreateVector(byName)));
    return Finished(builder);
}

/// "Bundles/bundle2Atlas.json": {"bundle": ["atlas bundle", ...]}, each name a bundle of the folder.
std::map<std::string, std::vector<std::string>> ReadBundle2Atlas(const std::string& contentFolder,
                                                                 const std::set<std::string>& bundles) {
    std::map<std::string, std::vector<std::string>> map;
    const fs::path file = fs::path(contentFolder) / kBundle2AtlasFile;
    if (!fs::is_regular_file(file)) return map;
    const Engine::Json json = ReadJson(file, std::string(kBundle2AtlasFile));
    for (const auto& [bundle, atlases] : json.Members()) {
        // Keys and values must both be names of folders in Bundles/. The bundles that the packer
        // adds itself are not in this set.
        if (!bundles.contains(std::string(bundle))) atlases.Fail("no bundle has this name");
        // The entry is made before the atlases are read, so a bundle with an empty array still
        // appears in the table.
        std::vector<std::string>& list = map[std::string(bundle)];
        for (const Engine::Json& atlas : atlases.Elements()) {
            if (!bundles.contains(atlas.AsString())) atlas.Fail("no bundle has this name");
            list.push_back(atlas.AsString());
        }
    }
    return map;
}

/// The bundles that the assets of a bundle refer to, in the order of the first reference.
std::vector<std::string> Dependencies(const Engine::BundleContent& content) {
    std::vector<std::string> dependencies;
    for (const Engine::BundleContent::Asset& asset : content.assets) {
        for (const Engine::BundleReference& reference : asset.references) {
            // An empty bundle name and the bundle's own name are no dependency. Repeats are
            // dropped by search and not by a set, which keeps the order: references to b, a, b
            // give b, a.
            if (reference.bundle.empty() || reference.bundle == content.name) continue;
            if (std::find(dependencies.begin(), dependencies.end(), reference.bundle) == dependencies.end()) {
                dependencies.push_back(reference.bundle);
            }
        }
    }
    return dependencies;
}

Engine::Bytes TextBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// Lays the files out by the asset layer's path rule, with the scatter setting of the content folder.
class Layout {
public:
    explicit Layout(bool scatter) : scatter_(scatter) {}

    std::string Path(std::string_view name) const {
        // With the scatter setting, a folder computed from the name goes in between. An empty name
        // gives the bundle folder itself in both cases.
        if (scatter_ && !name.empty()) {
            return fmt::format("{}{}/{}", Utils::kBundleFolder, Utils::GetBundleScatterFolder(name), name);
        }
        return fmt::format("{}{}", Utils::kBundleFolder, name);
    }

private:
    bool scatter_;
};

} // namespace

std::string Md5Text(Engine::ByteView bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw Engine::Error("The MD5 of a bundle cannot be computed.");
    }
    std::string text;
    // Two digits per byte keep leading zeros, so the 16 bytes of an MD5 always give 32 characters;
    // the byte 10 becomes "0a".
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02x}", digest[i]);
    return text;
}

Engine::Bytes WriteBundleMd5Table(const std::map<std::string, std::string>& md5ByBundle) {
// A macro and not a constant, because the names below are joined from adjacent string literals at
// compile time.
#define TARN_STRING_TYPE "[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]"
    constexpr std::string_view kDictionary =
        "System.Collections.Generic.Dictionary`2[" TARN_STRING_TYPE "," TARN_STRING_TYPE "]";
    constexpr std::string_view kComparer = "System.Collections.Generic.GenericEqualityComparer`1[" TARN_STRING_TYPE "]";
    constexpr std::string_view kPair =
        "System.Collections.Generic.KeyValuePair`2[" TARN_STRING_TYPE "," TARN_STRING_TYPE "]";
#undef TARN_STRING_TYPE
    constexpr std::string_view kLibrary = "Tarn.Framework, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    using Kind = NrbfWriter::MemberType::Kind;
    const NrbfWriter::MemberType int32{Kind::Primitive, Engine::Nrbf::PrimitiveType::Int32, {}, 0};
    const NrbfWriter::MemberType text{Kind::String, {}, {}, 0};

    NrbfWriter writer;
    const std::int32_t library = writer.Library(kLibrary);
    // The root object has id 1. Its one member is written as a reference to the dictionary, whose
    // id is therefore taken before its record is written.
    writer.Class(1, {std::string(Asset::AllBundleMD5Info::kClassName),
                     library,
                     {{"BundleInfoDic", {Kind::SystemClass, {}, std::string(kDictionary), 0}}}});
    const std::int32_t dictionary = writer.NewId();
    writer.Reference(dictionary);
    writer.Class(dictionary, {std::string(kDictionary),
                              0,
                              {{"Version", int32},
                               {"Comparer", {Kind::SystemClass, {}, std::string(kComparer), 0}},
                               {"HashSize", int32},
                               {"KeyValuePairs", {Kind::Object, {}, {}, 0}}}});
    // Member values carry no names in this format, so they must follow in the order declared
    // above: Version, Comparer, HashSize, KeyValuePairs. A value added or moved here needs the
    // same change in the declaration.
    writer.Int32(static_cast<std::int32_t>(md5ByBundle.size()));
    writer.Null();
    writer.Int32(static_cast<std::int32_t>(md5ByBundle.size()));
    const std::int32_t pairs = writer.NewId();
    writer.Reference(pairs);
    // The array states its length up front, so the loop must write exactly that many pairs, each
    // with its key before its value.
    writer.ObjectArray(pairs, static_cast<std::int32_t>(md5ByBundle.size()));
    for (const auto& [bundle, md5] : md5ByBundle) {
        writer.Class(writer.NewId(), {std::string(kPair), 0, {{"key", text}, {"value", text}}});
        writer.String(writer.NewId(), bundle);
        writer.String(writer.NewId(), md5);
    }
    return writer.Finish();
}

std::vector<PackageFile> BuildBundleLayout(const std::string& contentFolder) {
    const fs::path root = fs::path(contentFolder) / kBundleContentFolder;
    // Content without a bundle folder gives an empty list, without even a manifest.
    if (!fs::is_directory(root)) return {};
    const Asset::AssetManagerSetting setting = ReadAssetSetting(contentFolder);
    const Layout layout(setting.bundleLoaderSetting.useBundleScatter);
    const std::vector<BundleSource> sources = ListBundles(root);
    const Atlases atlases = ReadAtlases(root, sources);

    std::vector<BundlePlan> plans;
    std::set<std::string> names;
    // The plans are completed before the first bundle is read, because ReadBundle gets the whole
    // list each time. Plan i belongs to source i, which the loop below relies on.
    for (const BundleSource& source : sources) {
        plans.push_back({source.name, {source.name}});
        names.insert(source.name);
    }

    std::vector<PackageFile> files;
    std::map<std::string, std::string> md5ByBundle;
    Engine::BundleManifest::Graph graph;
    std::vector<std::pair<std::string, std::string>> pathToBundle;
    std::set<std::string> assetPaths;
    const auto addAsset = [&](const std::string& path, const std::string& bundle) {
        // Asset paths must be unique across all bundles, and they are compared without their
        // endings: "icons/coin.png" in one bundle and "icons/coin.json" in another both give
        // "icons/coin" and stop the build.
        if (!assetPaths.insert(path).second) throw Engine::ArgumentError("Two assets have the path {}.", path);
        pathToBundle.emplace_back(path, bundle);
    };
    const auto addBundle = [&](const std::string& name, Engine::Bytes bytes) {
        // The sum is taken over the encoded bytes, and before they are moved into the file list.
        md5ByBundle[name] = Md5Text(bytes);
        files.push_back({layout.Path(name), std::move(bytes)});
    };

    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Engine::BundleContent content = ReadBundle(root.string(), plans[i], plans);
        graph.emplace_back(content.name, Dependencies(content));
        for (const std::string& file : sources[i].files) {
            // A picture that an atlas takes in gets no asset path of its own; its sprites are
            // found through the sprite map.
            if (!atlases.pictures.contains(sources[i].name + "/" + file)) addAsset(WithoutEnding(file), content.name);
        }
        addBundle(content.name, Engine::EncodeBundle(content));
    }

    // The sprite map is packed as a bundle with one text asset, and only if the settings give it a
    // path. It has to come before the manifest and the asset map, since it adds a row to both.
    if (!setting.spriteAtlasMapResPath.empty()) {
        const std::string& path = setting.spriteAtlasMapResPath;
        Engine::BundleContent content{.name = std::string(kSpriteMapBundle), .assets = {}};
        // The asset is named by the part after the last slash. Without a slash, rfind gives npos,
        // and adding 1 wraps to 0, so the whole path is the name.
        content.assets.push_back(
            {path.substr(path.rfind('/') + 1), "Text", "TextAsset", WriteSpriteMap(atlases.spriteToAtlas), {}});
        addAsset(path, content.name);
        graph.emplace_back(content.name, std::vector<std::string>{});
        addBundle(content.name, Engine::EncodeBundle(content));
    }

    // The graph is complete at this point. The manifest's own bundle is not listed in it and gets
    // no asset path, but addBundle does record its MD5 sum.
    const Engine::Ref<Engine::BundleManifest> manifest = Engine::Make<Engine::BundleManifest>(graph);
    Engine::BundleContent manifestBundle{.name = std::string(Utils::kManifestBundleName), .assets = {}};
    manifestBundle.assets.push_back({std::string(Engine::BundleManifest::kAssetName),
                                     "Manifest",
                                     "BundleManifest",
                                     TextBytes(manifest->ToJson()),
                                     {}});
    addBundle(manifestBundle.name, Engine::EncodeBundle(manifestBundle));
    files.push_back({layout.Path(Utils::kManifestTextName), TextBytes(manifest->ToText())});
    files.push_back({layout.Path(Utils::kAssetMapName), WriteAssetMap(pathToBundle)});
    files.push_back({layout.Path(Utils::kBundle2AtlasName), WriteBundle2Atlas(ReadBundle2Atlas(contentFolder, names))});
    // Comes last, when the sums of all bundles are known, the manifest's included. The plain files
    // above bypass addBundle and so have no sum in the table. This path comes from
    // AllBundleMD5Info and not from the layout.
    files.push_back({Asset::AllBundleMD5Info::AllBundleMD5InfoPath(), WriteBundleMd5Table(md5ByBundle)});
    return files;
}

} // namespace Tarn::Pack
