#pragma once

#include "core/filesystem/file_stream.h"
#include "engine/base/stream.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The one entry point through which framework code and scripts reach files by virtual path: every look-up tries the
/// writable outer package first and falls back to the read-only installation package, and writing happens only in the
/// outer package. It also names the settings folders, maps full package paths back to virtual paths, and keeps the
/// move journal, through which files are moved at the next start-up.
///
/// A virtual path is relative, separated by "/", and passed on unchanged. An empty one is an `Engine::ArgumentError`
/// naming "virtualPath"; so is writing or creating by one that is rooted or has a ".." segment. Main thread only.
namespace Tarn::Core::FileSystem::VFileSystem {

/// How text is decoded when it starts with no byte-order mark; one that it starts with chooses instead.
enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

inline constexpr std::string_view kFileMoveRecorderName = "FileMoveRecorder.bytes";

/// Reading goes only with `FileMode::Open`, and opens the outer file when it exists, else the package's (none, with
/// an error logged, when neither exists). Writing opens the outer file, which must not be read-only
/// (`Tarn::Core::TarnException`); when only the package has the file, `Create` and `Truncate` start a new outer file,
/// `CreateNew` fails, and the other modes copy the package's file out first.
std::unique_ptr<Engine::Stream> OpenFile(std::string_view virtualPath, FileMode fileMode, FileAccess fileAccess);

/// The outer file's bytes, else the package's; none, with an error logged, when neither has the file.
std::optional<Engine::Bytes> ReadAllBytes(std::string_view virtualPath);

/// The whole text, as UTF-8, of the outer file, else of the package's. A file that is nowhere is an
/// `Engine::ArgumentError` after the error is logged.
std::string ReadAllText(std::string_view virtualPath, TextEncoding encoding = TextEncoding::Utf8);

/// The lines of the text, each ended by "\n", "\r" or "\r\n", which are left out.
std::vector<std::string> ReadAllLines(std::string_view virtualPath, TextEncoding encoding = TextEncoding::Utf8);

/// The outer real path when that file exists or the package lacks the file, else the package read path.
std::string GetRealPath(std::string_view virtualPath);

bool Exists(std::string_view virtualPath);
bool ExistsFile(std::string_view virtualPath);
bool ExistsDirectory(std::string_view virtualPath);

/// Makes the outer folder, with every missing level.
void CreateDirectory(std::string_view virtualPath);

/// Makes, in the outer package, the folder part before the last "/" when there is one.
void CreateParentDirectory(std::string_view virtualPath);

/// "Assets/" + virtual path: the file in the authoring project.
std::string GetAssetsFolderRealPath(std::string_view virtualPath);

/// The part of a full path after the package's path + "/", separators made the platform's. Throws
/// `Engine::ArgumentError` for an empty path (naming "realPath") or one outside the package.
std::string GetInnerVirtualPath(std::string_view fullPath);

std::string GetTarnSettingPath(std::string_view fileName);
std::string GetBuildinSettingPath(std::string_view fileName);
std::string GetRealTarnSettingPath(std::string_view fileName);
std::string GetFileMoveRecorderPath();

/// Records that the file `src` is to be moved over `dest` at the next start-up; both are real paths. A source with a
/// comma, or either path with a line break, is an `Engine::ArgumentError`, since the record would name other files.
void MoveFileOnNextLanch(std::string_view src, std::string_view dest);

/// Replays the move journal, in order, and deletes it. A record whose source is missing, or is its destination, is
/// skipped; each destination is replaced in one step. An error ends the replay and keeps the journal for the next
/// start-up.
void MoveFile();

} // namespace Tarn::Core::FileSystem::VFileSystem
