#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Makes installation packages: a content folder becomes a zip archive whose "assets/" tree holds its files. Small
/// files are packed into stored content files that the pack index describes; the others become stored entries of
/// their own, so that every byte of the package can be read in place. Any thread, one package at a time.
namespace Tarn::Pack {

/// What the package holds in place of one file of the content folder; nothing, for an empty path.
struct ConvertedFile {
    std::string virtualPath;
    Engine::Bytes bytes;
};

/// Turns one file of the content folder, named by its path in that folder, into what the package ships instead, such
/// as a settings record written in JSON into the binary record that the game reads.
struct Converter {
    std::string source;
    std::function<ConvertedFile(std::string_view source, Engine::ByteView content)> convert;
};

/// The converters that every package gets.
std::vector<Converter> DefaultConverters();

struct PackOptions {
    std::vector<Converter> converters = DefaultConverters();
    std::int64_t largestPackedFile = 64 * 1024; ///< Larger files become entries of their own.
    std::int64_t contentFileSize =
        64 * 1024 * 1024; ///< A content file grows to about this size before the next starts.
};

/// One file that goes into a package.
struct PackageFile {
    std::string virtualPath;
    Engine::Bytes bytes;
};

/// Writes a package of the given files; a file that is there already is replaced whole, and nothing is written when a
/// path appears twice or is no relative path inside the package (`Engine::ArgumentError`) or the archive cannot be
/// written (`Engine::IoError`).
void WritePackage(std::vector<PackageFile> files, const std::string& outputPath, const PackOptions& options = {});

/// The files of a content folder, converted, by path in that folder; its folder "Bundles/" becomes the bundle layout
/// (see asset_layout.h).
std::vector<PackageFile> ReadContentFolder(const std::string& contentFolder, const PackOptions& options = {});

/// `ReadContentFolder`, then `WritePackage`; the bundles of a sub-package go into chunk files in
/// `SubpackageFolder(outputPath)` instead (see subpackage_content.h).
void PackFolder(const std::string& contentFolder, const std::string& outputPath, const PackOptions& options = {});

} // namespace Tarn::Pack
