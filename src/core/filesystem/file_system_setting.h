#pragma once

#include "engine/base/list.h"
#include "engine/base/type.h"

#include <string>

namespace Tarn::Core::FileSystem {

/// The file-system settings: the outer folders and files, by virtual path, that are purged after an application
/// update. A file without the member keeps the default list.
struct FileSystemSettingConfig {
    FileSystemSettingConfig();

    Engine::List<std::string> RedundantFilePathList;

    static void Describe(Engine::Description<FileSystemSettingConfig> config) {
        config.Field("RedundantFilePathList", &FileSystemSettingConfig::RedundantFilePathList);
    }
};

namespace FileSystemSetting {

/// The folder of the script binding layer's own scripts, which the default purge list names.
inline constexpr std::string_view kBindingScriptFolder = "ScriptBinding";

/// "TarnSetting/BuildinSetting/FileSystemSettingConfig.json"
const std::string& RedundantFileConfigPath();

/// The settings from the virtual file system, read afresh on every call; the defaults when the file is missing.
/// Throws `Engine::FormatError` when it is no valid JSON of these settings.
FileSystemSettingConfig LoadLocalConfig();

} // namespace FileSystemSetting

} // namespace Tarn::Core::FileSystem
