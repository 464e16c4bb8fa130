/*
 * Supplies the purge list from a JSON file in the virtual file system, or a built-in list when
 * there is no such file.
 */
#include "core/filesystem/file_system_setting.h"

#include "core/filesystem/vfile_system.h"
#include "engine/base/json.h"

namespace Tarn::Core::FileSystem {

FileSystemSettingConfig::FileSystemSettingConfig()
    : RedundantFilePathList(std::vector<std::string>{"HotFixTemp", "Bundles", "LuaProject",
                                                     std::string(FileSystemSetting::kBindingScriptFolder), "Tarn",
                                                     "TarnSetting"}) {}

// The path is built on the first call and then shared, so the returned reference stays valid.
const std::string& FileSystemSetting::RedundantFileConfigPath() {
    static const std::string path = VFileSystem::GetBuildinSettingPath("FileSystemSettingConfig.json");
    return path;
}

FileSystemSettingConfig FileSystemSetting::LoadLocalConfig() {
    const std::string& path = RedundantFileConfigPath();
    // Only a missing file leads to the defaults; an error while reading or parsing reaches the
    // caller.
    if (!VFileSystem::ExistsFile(path)) return {};
    const Engine::Json json = Engine::Json::Parse(VFileSystem::ReadAllText(path), path);
    return Engine::ReadAs<FileSystemSettingConfig>(json);
}

} // namespace Tarn::Core::FileSystem
