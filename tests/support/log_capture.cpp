/*
 * Stores the lines its listener receives with their levels, and filters them by level on request.
 */
#include "support/log_capture.h"

namespace Testing {

LogCapture::LogCapture()
    : listener_([this](Engine::LogLevel level, std::string_view message) {
          const std::scoped_lock lock(mutex_);
          lines_.emplace_back(level, message);
      }) {}

void LogCapture::Clear() {
    const std::scoped_lock lock(mutex_);
    lines_.clear();
}

// Returns copies in the order of arrival, so the caller can read them while other threads log.
std::vector<std::string> LogCapture::Lines(Engine::LogLevel level) const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& [lineLevel, text] : lines_) {
        if (lineLevel == level) texts.push_back(text);
    }
    return texts;
}

} // namespace Testing
