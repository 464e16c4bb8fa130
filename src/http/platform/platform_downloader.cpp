#include "http/platform/platform_downloader.h"

#include <algorithm>

namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform {

std::string PlatformDownloader::FormatPathSeparator(std::string_view path) {
    std::string formatted(path);
    std::replace(formatted.begin(), formatted.end(), '\\', '/');
    return formatted;
}

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform
