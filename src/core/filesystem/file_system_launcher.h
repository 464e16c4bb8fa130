#pragma once

#include "core/launcher.h"

namespace Tarn::Core::FileSystem {

/// The framework's start step that prepares the virtual file system: it opens the installation package and its pack
/// index, fixes the outer package, replays the move journal, purges stale outer files and copies the registered files
/// out of the installation package, in that order. The first step that throws ends it. Main thread.
class FileSystemLauncher final : public ILauncher {
public:
    void Execute() override;
};

} // namespace Tarn::Core::FileSystem
