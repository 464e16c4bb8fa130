#include "core/filesystem/disk_utils.h"

#include <cerrno>

namespace Tarn::Framework::DiskUtils {

bool IsHardDiskFull(const Engine::IoError& error) {
    // A quota or a limit on the size of files leaves no room just as a full device does.
    return error.Code() == ENOSPC || error.Code() == EDQUOT || error.Code() == EFBIG;
}

} // namespace Tarn::Framework::DiskUtils
