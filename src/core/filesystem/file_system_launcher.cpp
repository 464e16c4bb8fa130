/*
 * Calls the set-up functions of both packages and the virtual file system in turn, passing nothing
 * between them and catching nothing.
 */
#include "core/filesystem/file_system_launcher.h"

#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"

namespace Tarn::Core::FileSystem {

void FileSystemLauncher::Execute() {
    InnerPackage::Init();
    OuterPackage::Init();
    VFileSystem::MoveFile();
    OuterPackage::ProcessOutPackageContent();
    OuterPackage::CopyFileInner2Outer();
}

} // namespace Tarn::Core::FileSystem
