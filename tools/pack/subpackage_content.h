#pragma once

#include "tools/pack/subpackage.h"

#include <optional>
#include <string>
#include <vector>

/// The sub-package of a content folder. "Bundles/subpackage.json" names the chunks and the bundles in each, in the
/// order in which the game wants them:
///
///     { "chunks": [ { "file": "levels.bundleChunk", "compression": "Lzma", "bundles": ["level_1", "level_2"] },
///                   { "file": "music.bundleChunk", "bundles": ["music"] } ] }
///
/// with "compression" one of "None" (the default) and "Lzma". Those bundles leave the installation package for the
/// chunk files, and the package gets their table instead. Any thread.
namespace Tarn::Pack {

/// Takes the sub-package's bundles out of `files`, the package files of the content folder, and adds the table.
/// Nothing, and `files` unchanged, without "Bundles/subpackage.json". Throws `Engine::FormatError` for a malformed
/// file and `Engine::ArgumentError` for a bundle that the package does not hold, or one named twice.
std::optional<Subpackage> TakeSubpackage(const std::string& contentFolder, std::vector<PackageFile>& files);

/// Where `tarn-pack` writes the chunk files of the package at `outputPath`: beside it, "NAME.subpackage/" for
/// "NAME.zip".
std::string SubpackageFolder(const std::string& outputPath);

} // namespace Tarn::Pack
