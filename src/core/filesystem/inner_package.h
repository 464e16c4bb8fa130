#pragma once

#include "core/filesystem/vfile_entry.h"
#include "engine/base/stream.h"
#include "engine/base/zip_archive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The read-only installation package, the lower layer under the virtual file system. The package is a zip archive
/// whose "assets/" tree holds the shipped files; most small files are packed into a few stored content files that the
/// pack index "_vfileIndexV2.fb" describes, and any other file is the zip entry "assets/" + its virtual path. A virtual
/// path is relative, separated by "/", and compared exactly.
///
/// `Init` runs once, at start-up; the archive then stays open for the life of the process and the maps never change.
/// Main thread only.
namespace Tarn::Core::FileSystem::InnerPackage {

inline constexpr std::string_view kIndexFileName = "_vfileIndexV2.fb";
inline constexpr std::string_view kEntryNamePrefix = "assets/";

/// Opens the package that the application runs from, lists its entries and reads its pack index. Throws when the
/// package is no zip archive or its index is missing or damaged.
void Init();

/// The file's bytes, or none with an error logged: when it is nowhere, or its content file lacks the bytes.
std::optional<Engine::Bytes> ReadAllBytes(std::string_view virtualPath);

/// A stream over the file, or none with an error logged.
std::unique_ptr<Engine::Stream> OpenReadStream(std::string_view virtualPath);

/// The path is in the pack index, or "assets/" + path is a file entry.
bool ExistsFile(std::string_view virtualPath);

/// The path is in the pack index, or "assets/" + path is a directory entry (whose name ends with "/").
bool ExistsDirectory(std::string_view virtualPath);

/// Whether the pack index holds the path; false before it is read.
bool ContainsInVFileContent(std::string_view virtualPath);

/// The index entry of a packed file, or none.
std::optional<VFileEntry> TryGetValueFromVFileContent(std::string_view virtualPath);

/// The real file and byte offset at which to open a file given by its read path (see `GetABReadRealPath`).
struct FileLocation {
    std::string filePath;
    std::int64_t offset = 0;
    bool packed = false; ///< Whether the path named a packed file; otherwise it is handed back with offset 0.
};
FileLocation TryGetFileEntry(std::string_view bundlePath);

/// The package read root + virtual path: the package file's path followed by "!assets/" once `Init` ran.
std::string GetABReadRealPath(std::string_view virtualPath);

/// "assets/" + virtual path.
std::string BuildEntryName(std::string_view virtualPath);

/// The archive itself, for readers that open an entry in place (such as a stored content file at its data offset).
/// Throws `Engine::InvalidOperationError` before `Init`.
const Engine::ZipArchive& Archive();

} // namespace Tarn::Core::FileSystem::InnerPackage
