#include "core/filesystem/disk_utils.h"

#include <cerrno>

namespace Tarn::Framework::DiskUtils {

bool IsHardDiskFull(const Engine::IoError& error) {
    return error.Code() == ENOSPC;
}

} // namespace Tarn::Framework::DiskUtils
