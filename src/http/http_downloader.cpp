#include "http/http_downloader.h"

#include "http/platform/android_downloader.h"

namespace Tarn::Framework::Http::NuvraHttpDownloader {

HttpDownloader::HttpDownloader(std::shared_ptr<const DownloadArg> arg)
    : _downloader(std::make_unique<Platform::AndroidDownloader>(std::move(arg))) {}

void HttpDownloader::SetThreadLimit(std::int32_t limit) {
    if (limit > 0) _downloader->SetThreadLimit(limit);
}

std::int64_t HttpDownloader::CalcRealDownloadSize(std::string_view destPath, std::int64_t targetSize) {
    return Platform::AndroidDownloader::CalcRealDownloadSize(destPath, targetSize);
}

void HttpDownloader::SetLimitSpeed(std::int64_t speed) {
    Platform::AndroidDownloader::SetLimitSpeed(speed);
}

bool HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile(std::string_view tempFilePath, std::string& fileName) {
    const auto slash = tempFilePath.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? tempFilePath : tempFilePath.substr(slash + 1);
    const auto mark = last.find(Platform::AndroidDownloader::kTempMarkStr);
    fileName = mark == std::string_view::npos ? std::string() : std::string(last.substr(0, mark));
    return mark != std::string_view::npos;
}

} // namespace Tarn::Framework::Http::NuvraHttpDownloader
