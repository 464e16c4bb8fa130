/*
 * Turns the chunk description in a content folder into a built sub-package and adjusts the list of
 * package files to match. TakeSubpackage reads the description, moves the named bundles out of a
 * working copy of the list, lets BuildSubpackage check and pack them, and then puts the table in
 * their place. SubpackageFolder separately derives the folder for the chunk files from the
 * package's path.
 */
#include "tools/pack/subpackage_content.h"

#include "asset/asset_bundle_utils.h"
#include "asset/asset_manager_setting.h"
#include "engine/base/file.h"
#include "engine/base/json.h"
#include "tools/pack/asset_layout.h"

#include <algorithm>
#include <filesystem>

namespace Tarn::Pack {
namespace {

namespace fs = std::filesystem;
namespace Utils = Framework::Asset::AssetBundleUtils;

// The comparison is exact, so "lzma" and "Zip" both end in Fail, which must not return because no
// value follows it.
ChunkCompression ReadCompression(const Engine::Json& chunk) {
    const std::optional<Engine::Json> compression = chunk.Find("compression");
    if (!compression || compression->AsString() == "None") return ChunkCompression::None;
    if (compression->AsString() == "Lzma") return ChunkCompression::Lzma;
    compression->Fail("\"None\" or \"Lzma\" expected");
}

std::vector<SubpackageChunk> ReadChunks(const fs::path& file) {
    const Engine::Json json = Engine::Json::Parse(Engine::AsText(Engine::ReadFile(file.string())), file.string());
    std::vector<SubpackageChunk> chunks;
    for (const Engine::Json& chunk : json["chunks"].Elements()) {
        SubpackageChunk read{chunk["file"].AsString(), ReadCompression(chunk), {}};
        for (const Engine::Json& bundle : chunk["bundles"].Elements()) read.bundles.push_back(bundle.AsString());
        chunks.push_back(std::move(read));
    }
    return chunks;
}

/// The package file of a bundle, wherever the layout put it: in its scatter folder or right in the bundle folder.
std::vector<PackageFile>::iterator FindBundle(std::vector<PackageFile>& files, const std::string& name) {
    // The name is appended without a separator, so kBundleFolder has to end in one.
    const std::string plain = std::string(Utils::kBundleFolder) + name;
    const std::string scattered = std::string(Utils::kBundleFolder) + Utils::GetBundleScatterFolder(name) + "/" + name;
    return std::find_if(files.begin(), files.end(), [&](const PackageFile& file) {
        return file.virtualPath == plain || file.virtualPath == scattered;
    });
}

} // namespace

std::optional<Subpackage> TakeSubpackage(const std::string& contentFolder, std::vector<PackageFile>& files) {
    const fs::path file = fs::path(contentFolder) / kSubpackageFile;
    if (!fs::is_regular_file(file)) return std::nullopt;
    const std::vector<SubpackageChunk> chunks = ReadChunks(file);

    // Work happens on a copy, so an exception from the lookup or from BuildSubpackage leaves the
    // caller's list as it was.
    std::vector<PackageFile> kept = files;
    std::vector<SubpackageBundle> bundles;
    for (const SubpackageChunk& chunk : chunks) {
        for (const std::string& name : chunk.bundles) {
            const auto found = FindBundle(kept, name);
            if (found == kept.end()) {
                throw Engine::ArgumentError("{} names the bundle \"{}\", which the package does not hold.",
                                            kSubpackageFile, name);
            }
            // The order of these pushes becomes the table's BundleSequence: chunks [a, b] and [c]
            // give a, b, c. Erasing the entry makes a second mention of the same bundle fail the
            // lookup above.
            bundles.push_back({name, std::move(found->bytes)});
            kept.erase(found);
        }
    }
    Subpackage subpackage = BuildSubpackage(bundles, chunks);
    kept.push_back(subpackage.table);
    files = std::move(kept);
    return subpackage;
}

std::string SubpackageFolder(const std::string& outputPath) {
    fs::path folder(outputPath);
    // Replaces the last extension, or appends one where there is none: "game.v1.zip" gives
    // "game.v1.subpackage".
    folder.replace_extension(".subpackage");
    return folder.string();
}

} // namespace Tarn::Pack
