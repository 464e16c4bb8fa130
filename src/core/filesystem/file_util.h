#pragma once

#include <string>
#include <string_view>

/// Helpers for real files, by real path. Failures are `Engine::IoError`s. Any thread, one file at a time.
namespace Tarn::Core::FileUtil {

/// Deletes the file when it exists.
void DeleteFile(const std::string& filename);

/// Makes the folder that holds the file, with every missing level.
void EnsureFolder(const std::string& filepath);

/// Writes the text as the whole file, UTF-8 without a byte-order mark, after `EnsureFolder`. The file is replaced in
/// one step: a reader finds the old text or the new one.
void CreateFileWithText(const std::string& filepath, std::string_view content);

} // namespace Tarn::Core::FileUtil
