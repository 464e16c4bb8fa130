#pragma once

#include <string>
#include <string_view>

/// Text helpers for real paths. Any thread.
namespace Tarn::Framework::PathUtil {

/// The path with every separator turned into the platform's ("/" here): only "\" changes.
std::string FormatPathSeparator(std::string_view path);

/// Whether `childPath` lies below `parentPath`: it starts with it, followed by "/". A path is not its own child, AB is
/// not a child of A, and nothing is a child of an empty path.
bool IsChildPath(std::string_view childPath, std::string_view parentPath);

} // namespace Tarn::Framework::PathUtil
