/*
 * Packs content files into bundles in two passes. The first indexes every file of all plans by its
 * path without ending, so that a reference may lead into a bundle that comes later; the second
 * reads each plan's files, resolves their "@" texts through that index and encodes the result. The
 * bundles that those references lead into become the dependency graph, from which the manifest is
 * then written as a bundle or as text. The resources folder goes through the same reader as one
 * bundle with an empty name in its references, with whole paths as asset names, and is where
 * figures are baked.
 */
#include "tools/pack/bundles/bundle_writer.h"
#include "tools/pack/bundles/figure_baker.h"

#include "engine/content/asset_kind.h"

#include "engine/base/file.h"
#include "engine/base/json.h"
#include "engine/base/type.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace Tarn::Pack {
namespace {

namespace fs = std::filesystem;
using Engine::BundleContent;
using Engine::BundleReference;
using Engine::Bytes;
using Engine::FormatError;
using Engine::Json;

// The scene and atlas endings also end in ".json", so code that tells files apart must test them
// before the plain ending.
constexpr std::string_view kSceneEnding = ".scene.json";
constexpr std::string_view kAtlasEnding = ".atlas.json";
constexpr std::string_view kJsonEnding = ".json";

// The extension is lowered first, so "Icon.PNG" counts as a picture too.
bool IsPicture(const std::string& file) {
    static const std::set<std::string, std::less<>> endings = {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif"};
    return endings.contains(Engine::ToLower(fs::path(file).extension().string()));
}

bool IsSound(const std::string& file) {
    return Engine::ToLower(fs::path(file).extension().string()) == ".wav";
}

/// The path without the ending that says what the file is.
std::string WithoutEnding(const std::string& path) {
    // The compound endings go first, since stem() drops only the last part: "maps/town.scene.json"
    // must become "maps/town", not "maps/town.scene". Other files lose their one extension, and a
    // file without any keeps its path.
    for (const std::string_view ending : {kSceneEnding, kAtlasEnding, kFigureEnding}) {
        if (path.ends_with(ending)) return path.substr(0, path.size() - ending.size());
    }
    const fs::path p(path);
    return p.has_extension() ? (p.parent_path() / p.stem()).generic_string() : path;
}

/// The baked texture of a figure, beside its animation.
std::string FigureTexture(const std::string& animation) {
    return animation + "_Anim";
}

std::string AssetName(const std::string& path) {
    const std::string bare = WithoutEnding(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a file at the top keeps its
    // whole name.
    return bare.substr(bare.rfind('/') + 1);
}

/// The files of the plan's paths, relative to the content folder, each folder's in name order.
std::vector<std::string> ListFiles(const std::string& contentFolder, const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        // Checked before the disk is touched, so that a plan cannot reach files outside the
        // content folder by its paths.
        if (!Engine::IsContainedPath(path))
            throw Engine::ArgumentError("{} is no path inside the content folder.", path);
        const fs::path full = fs::path(contentFolder) / path;
        if (fs::is_regular_file(full)) {
            files.push_back(fs::path(path).generic_string());
            continue;
        }
        // A path that is neither file nor folder stops the build instead of giving a bundle that
        // silently lacks assets.
        if (!fs::is_directory(full)) throw Engine::IoError(fmt::format("The content folder has no {}.", path));
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(full)) {
            // Paths are made relative to the content folder again, because the index keys, the "@"
            // references and the atlas pictures are all spelled that way.
            if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), contentFolder).generic_string());
        }
        // Directory iteration has no fixed order; sorting keeps the order of assets, and so of
        // dependencies, the same from run to run. The plan's own order of paths is kept.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

/// Where each asset of the plans lies, by its path without ending.
using AssetIndex = std::map<std::string, BundleReference, std::less<>>;

/// Every text that starts with "@", in the order of the document.
void CollectReferences(const Json& json, std::vector<std::string>& keys) {
    // Only values are looked at, not member names. Each key is kept once, without its "@", at its
    // first place; so "@fx/a", "@ui/b", "@fx/a" gives "fx/a", "ui/b". Any text value that starts
    // with "@" counts as a reference, whatever member it stands in.
    if (json.IsString() && json.AsString().starts_with('@')) {
        const std::string key = json.AsString().substr(1);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    } else if (json.IsArray()) {
        for (const Json& element : json.Elements()) CollectReferences(element, keys);
    } else if (json.IsObject()) {
        for (const auto& [name, value] : json.Members()) CollectReferences(value, keys);
    }
}

// Reads the files of one bundle into assets and resolves their references. It keeps references to
// the content folder's name and to the index, so both must outlive it, and the index must be
// filled before anything is read.
class BundleReader {
public:
    BundleReader(const std::string& contentFolder, std::string bundle, const AssetIndex& index)
        : folder_(contentFolder), bundle_(std::move(bundle)), index_(index) {}

    /// The pictures that the plan's atlases take in, which are not packed alone.
    std::set<std::string> AtlasPictures(const std::vector<std::string>& files) const {
        std::set<std::string> pictures;
        for (const std::string& file : files) {
            // The set holds paths in the spelling of ListFiles, so callers can test a listed file
            // against it directly. Only atlases among the given files count: a picture used by
            // another bundle's atlas is still packed here if this plan lists it.
            if (file.ends_with(kAtlasEnding)) pictures.insert(AtlasPicture(file, ReadJson(file)));
        }
        return pictures;
    }

    /// A figure of the resources folder: its animation, named `name`, and its baked texture.
    std::vector<BundleContent::Asset> ReadFigure(const std::string& file, const std::string& name) const {
        // The texture's name is settled before baking, because the baked text refers to it as "@"
        // plus this name. The index must already hold that name, or resolving the references below
        // fails.
        const std::string texture = FigureTexture(name);
        BakedFigure baked = BakeFigure(ReadJson(file), texture, file);
        BundleContent::Asset animation{
            .name = name, .kind = "Data", .type = "GPUSkinningAnimation", .bytes = {}, .references = {}};
        animation.bytes.assign(baked.animationJson.begin(), baked.animationJson.end());
        // The references come from the baked text, not from the figure's source, since the link to
        // the texture exists only there.
        animation.references = References(file, Json::Parse(baked.animationJson, file));
        BundleContent::Asset picture{.name = texture,
                                     .kind = "Texture",
                                     .type = "Texture",
                                     .bytes = std::move(baked.texturePng),
                                     .references = {}};
        return {std::move(animation), std::move(picture)};
    }

    BundleContent::Asset Read(const std::string& file, std::string name) const {
        BundleContent::Asset asset{.name = std::move(name)};
        if (file.ends_with(kFigureEnding)) {
            throw FormatError("{} is a figure, which only the resources folder bakes.", file);
        }
        // From the narrowest case to the widest: scene, then atlas, then an object that names its
        // "type", and everything else is a template. A "type" member in a scene or atlas therefore
        // changes nothing.
        if (file.ends_with(kJsonEnding)) {
            const Json json = ReadJson(file);
            if (file.ends_with(kSceneEnding)) {
                asset.kind = asset.type = "Scene";
            } else if (file.ends_with(kAtlasEnding)) {
                asset.kind = asset.type = "SpriteAtlas";
            } else if (const std::optional<Json> type = json.IsObject() ? json.Find("type") : std::nullopt) {
                asset.kind = "Data";
                asset.type = type->AsString();
            } else {
                asset.kind = "Template";
                asset.type = "SceneObject";
            }
            asset.references = References(file, json);
            // The file's own bytes are stored, not the parsed JSON written out again, so spacing
            // and number forms stay as they were.
            const Bytes text = Engine::ReadFile(Full(file));
            // An atlas carries its picture's bytes along with its text, which is why the picture
            // needs no asset of its own.
            asset.bytes =
                asset.kind == "SpriteAtlas"
                    ? Engine::EncodeAtlasAsset(Engine::AsText(text), Engine::ReadFile(Full(AtlasPicture(file, json))))
                    : text;
        } else {
            // These files are never searched for references: a ".txt" with "@ui/a" in it adds no
            // dependency.
            asset.kind = IsPicture(file) ? "Texture" : IsSound(file) ? "AudioClip" : "Text";
            asset.type = IsPicture(file) ? "Texture" : IsSound(file) ? "AudioClip" : "TextAsset";
            asset.bytes = Engine::ReadFile(Full(file));
        }
        return asset;
    }

    /// The other bundles that the references lead into, in order.
    static void AddDependencies(const BundleContent::Asset& asset, const std::string& self,
                                std::vector<std::string>& dependencies) {
        for (const BundleReference& reference : asset.references) {
            // An empty bundle marks an asset of the same bundle, as References sets it, and a
            // bundle must not depend on itself.
            if (reference.bundle.empty() || reference.bundle == self) continue;
            // A linear search instead of a set keeps the order of first reference: references into
            // fx, ui and fx again give fx, ui.
            if (std::find(dependencies.begin(), dependencies.end(), reference.bundle) == dependencies.end()) {
                dependencies.push_back(reference.bundle);
            }
        }
    }

private:
    std::string Full(const std::string& file) const { return (fs::path(folder_) / file).string(); }

    Json ReadJson(const std::string& file) const {
        return Json::Parse(Engine::AsText(Engine::ReadFile(Full(file))), file);
    }

    // Resolves the picture from the atlas file's folder: "../pics/a.png" in
    // "ui/icons/main.atlas.json" becomes "ui/pics/a.png". The path must be normalised, or it would
    // not equal the spelling that ListFiles gives and the picture would be packed twice.
    std::string AtlasPicture(const std::string& file, const Json& json) const {
        const Json image = json["image"];
        const std::string path = (fs::path(file).parent_path() / image.AsString()).lexically_normal().generic_string();
        // Tested after normalising, when a path that climbs out shows it: "../../a.png" from
        // "ui/x.atlas.json" is left as "../a.png".
        if (!Engine::IsContainedPath(path)) image.Fail("the picture must lie inside the content folder");
        return path;
    }

    std::vector<BundleReference> References(const std::string& file, const Json& json) const {
        std::vector<std::string> keys;
        CollectReferences(json, keys);
        std::vector<BundleReference> references;
        for (const std::string& key : keys) {
            const auto found = index_.find(key);
            // A reference that leads nowhere fails here, at build time, with the file and the key
            // in the message.
            if (found == index_.end()) throw FormatError("{} refers to \"@{}\", which no bundle holds.", file, key);
            BundleReference reference = found->second;
            // The index entry is shared by all who refer to the asset, so the key is set on a
            // copy, and the bundle is cleared on it when the asset lies in the bundle being read.
            reference.key = key;
            if (reference.bundle == bundle_) reference.bundle.clear();
            references.push_back(std::move(reference));
        }
        return references;
    }

    // Not owned; see the lifetime rule of the class.
    const std::string& folder_;
    std::string bundle_;
    const AssetIndex& index_;
};

// Maps every planned file to its bundle and its name there. This runs over all plans before any
// file's content is read, so a bad name or an asset planned into two bundles is found before a
// bundle is written.
AssetIndex IndexPlans(const std::string& contentFolder, const std::vector<BundlePlan>& plans) {
    AssetIndex index;
    for (const BundlePlan& plan : plans) {
        CheckBundleName(plan.name);
        for (const std::string& file : ListFiles(contentFolder, plan.paths)) {
            const auto [at, added] =
                index.emplace(WithoutEnding(file), BundleReference{{}, plan.name, AssetName(file)});
            // Two files of one bundle may share a key: "ui/a.png" and "ui/a.json" are both "ui/a",
            // and the entry, bundle and name "a", fits both. Across bundles the key would be
            // ambiguous, so that is refused.
            if (!added && at->second.bundle != plan.name) {
                throw Engine::ArgumentError("{} is planned into the bundles {} and {}.", file, at->second.bundle,
                                            plan.name);
            }
        }
    }
    return index;
}

// Creates the missing folders first, as a bundle name such as "ui/main" leads into a subfolder. A
// bare file name has no parent to create.
void WriteFile(const std::string& path, const Bytes& bytes) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) Engine::CreateFolders(parent.string());
    Engine::WriteFileAtomically(path, bytes);
}

BundleContent ReadPlanned(const std::string& contentFolder, const BundlePlan& plan, const AssetIndex& index) {
    const BundleReader reader(contentFolder, plan.name, index);
    const std::vector<std::string> files = ListFiles(contentFolder, plan.paths);
    const std::set<std::string> pictures = reader.AtlasPictures(files);
    BundleContent content{.name = plan.name, .assets = {}};
    // Names lose their folder, so "a/icon.png" and "b/icon.png" would both be the Texture "icon",
    // and the second throws. "icon.png" beside a template "icon.json" is fine, because the types
    // differ. A file that the plan reaches through two of its paths clashes with itself in the
    // same way.
    std::set<std::pair<std::string, std::string>> named;
    for (const std::string& file : files) {
        // Already inside its atlas asset.
        if (pictures.contains(file)) continue;
        BundleContent::Asset asset = reader.Read(file, AssetName(file));
        if (!named.emplace(asset.name, asset.type).second) {
            throw Engine::ArgumentError("The bundle {} would hold two assets {} of the type {}.", plan.name, asset.name,
                                        asset.type);
        }
        content.assets.push_back(std::move(asset));
    }
    return content;
}

} // namespace

void CheckBundleName(const std::string& name) {
    const bool fits = Engine::IsContainedPath(name) && name.find_first_of(":\r\n") == std::string::npos;
    if (!fits) throw Engine::ArgumentError("\"{}\" cannot name a bundle.", name);
}

BundleContent ReadBundle(const std::string& contentFolder, const BundlePlan& plan,
                         const std::vector<BundlePlan>& others) {
    // References are resolved through `others` alone, so that list must contain the plan itself
    // when its assets refer to one another.
    return ReadPlanned(contentFolder, plan, IndexPlans(contentFolder, others));
}

Engine::BundleManifest::Graph WriteBundles(const std::string& contentFolder, const std::vector<BundlePlan>& plans,
                                           const std::string& outputFolder) {
    // Built from all plans up front: the first bundle may refer into the last.
    const AssetIndex index = IndexPlans(contentFolder, plans);
    Engine::BundleManifest::Graph graph;
    for (const BundlePlan& plan : plans) {
        const BundleContent content = ReadPlanned(contentFolder, plan, index);
        std::vector<std::string> dependencies;
        for (const BundleContent::Asset& asset : content.assets) {
            BundleReader::AddDependencies(asset, plan.name, dependencies);
        }
        // Bundles are written as the loop goes, so an error in a later plan leaves the earlier
        // files in the output folder.
        WriteFile((fs::path(outputFolder) / plan.name).string(), Engine::EncodeBundle(content));
        // A bundle without dependencies gets its entry too, so the graph names every bundle, in
        // the order of the plans.
        graph.emplace_back(plan.name, std::move(dependencies));
    }
    return graph;
}

Engine::Bytes EncodeResourcesFolder(const std::string& folder) {
    AssetIndex index;
    const std::vector<std::string> files = ListFiles(folder, {"."});
    for (const std::string& file : files) {
        // The empty bundle name matches the reader's below, so every reference counts as one
        // within the same bundle.
        index.emplace(WithoutEnding(file), BundleReference{{}, {}, WithoutEnding(file)});
        // A figure gives two assets but is one file. Its baked texture has no file to be listed
        // from, so it is entered by hand; for "hero" that is "hero_Anim".
        if (file.ends_with(kFigureEnding)) {
            const std::string texture = FigureTexture(WithoutEnding(file));
            index.emplace(texture, BundleReference{{}, {}, texture});
        }
    }
    const BundleReader reader(folder, {}, index);
    const std::set<std::string> pictures = reader.AtlasPictures(files);
    BundleContent content{.name = "Resources", .assets = {}};
    for (const std::string& file : files) {
        if (pictures.contains(file)) continue;
        // Must come before Read, which refuses figures.
        if (file.ends_with(kFigureEnding)) {
            for (BundleContent::Asset& asset : reader.ReadFigure(file, WithoutEnding(file))) {
                content.assets.push_back(std::move(asset));
            }
            continue;
        }
        content.assets.push_back(reader.Read(file, WithoutEnding(file)));
    }
    return Engine::EncodeBundle(content);
}

void WriteResourcesFolder(const std::string& folder, const std::string& outputPath) {
    WriteFile(outputPath, EncodeResourcesFolder(folder));
}

void WriteManifestBundle(const Engine::BundleManifest::Graph& graph, const std::string& bundleName,
                         const std::string& outputPath) {
    CheckBundleName(bundleName);
    // The graph travels as JSON in the bundle's single asset, which has no references of its own.
    const std::string json = Engine::Make<Engine::BundleManifest>(graph)->ToJson();
    BundleContent content{.name = bundleName, .assets = {}};
    content.assets.push_back({std::string(Engine::BundleManifest::kAssetName),
                              "Manifest",
                              "BundleManifest",
                              Bytes(json.begin(), json.end()),
                              {}});
    WriteFile(outputPath, Engine::EncodeBundle(content));
}

void WriteManifestText(const Engine::BundleManifest::Graph& graph, const std::string& outputPath) {
    // Only the bundles' own names are checked; in a graph from WriteBundles each dependency is
    // also such a name.
    for (const auto& [name, dependencies] : graph) CheckBundleName(name);
    const std::string text = Engine::Make<Engine::BundleManifest>(graph)->ToText();
    WriteFile(outputPath, Bytes(text.begin(), text.end()));
}

} // namespace Tarn::Pack
