/*
 * Deletes and writes real files, turning error codes into exceptions and making parent folders
 * before a write.
 */
#include "core/filesystem/file_util.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"

#include <filesystem>

namespace Tarn::Core::FileUtil {

void DeleteFile(const std::string& filename) {
    std::error_code error;
    // A missing file is no error to remove, so only a real failure throws.
    std::filesystem::remove(filename, error);
    if (error) throw Engine::IoError("Cannot delete " + filename, error.value());
}

void EnsureFolder(const std::string& filepath) {
    const std::filesystem::path folder = std::filesystem::path(filepath).parent_path();
    // A bare name such as "a.txt" has an empty parent and needs no folder.
    if (!folder.empty() && !std::filesystem::is_directory(folder)) Engine::CreateFolders(folder.string());
}

void CreateFileWithText(const std::string& filepath, std::string_view content) {
    EnsureFolder(filepath);
    Engine::WriteFileAtomically(filepath, Engine::AsBytes(content));
}

} // namespace Tarn::Core::FileUtil
