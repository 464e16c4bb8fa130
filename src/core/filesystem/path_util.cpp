/*
 * Works on path text alone and never asks the disk, so "..", links and differences in letter case
 * are not resolved before paths are compared.
 */
#include "core/filesystem/path_util.h"

#include "engine/base/text.h"

namespace Tarn::Framework::PathUtil {

std::string FormatPathSeparator(std::string_view path) {
    return Engine::ReplaceAll(path, "\\", "/");
}

bool IsChildPath(std::string_view childPath, std::string_view parentPath) {
    if (childPath.empty() || parentPath.empty() || childPath == parentPath) return false;
    return childPath.starts_with(parentPath) && childPath.size() > parentPath.size() &&
           childPath[parentPath.size()] == '/';
}

} // namespace Tarn::Framework::PathUtil
