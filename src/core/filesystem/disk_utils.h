#pragma once

#include "engine/base/errors.h"

/// Tells a full disk from other write failures. Any thread.
namespace Tarn::Framework::DiskUtils {

/// Whether the failed file operation ran out of room on the device.
bool IsHardDiskFull(const Engine::IoError& error);

} // namespace Tarn::Framework::DiskUtils
