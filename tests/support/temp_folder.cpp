/*
 * Makes a uniquely named folder under the system's temporary one and removes it with its contents
 * on destruction.
 */
#include "support/temp_folder.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace Testing {

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "tarn-XXXXXX") {
    // mkdtemp replaces the X's in place, so path_ then holds the real name.
    if (!mkdtemp(path_.data())) throw Engine::IoError("Cannot make a temporary folder", errno);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports instead of throwing, which would end the process in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(std::string_view name, std::string_view content) const {
    std::string path = *this / name;
    Engine::CreateFolders(std::filesystem::path(path).parent_path());
    Engine::File(path, Engine::File::Mode::Create).WriteAt(0, Engine::AsBytes(content));
    return path;
}

std::string TempFolder::Read(std::string_view name) const {
    return std::string(Engine::AsText(Engine::ReadFile(*this / name)));
}

bool TempFolder::Has(std::string_view name) const {
    return std::filesystem::exists(*this / name);
}

} // namespace Testing
