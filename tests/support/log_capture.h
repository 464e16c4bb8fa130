/*
 * Collects log lines for a test to check by level, with one mutex between the threads that log and
 * the one that reads.
 */
#pragma once

#include "engine/base/log.h"

#include <mutex>
#include <string>
#include <vector>

namespace Testing {

/// Keeps what is logged, from any thread, while it lives.
class LogCapture {
public:
    LogCapture();

    std::vector<std::string> Infos() const { return Lines(Engine::LogLevel::Info); }
    std::vector<std::string> Warnings() const { return Lines(Engine::LogLevel::Warning); }
    std::vector<std::string> Errors() const { return Lines(Engine::LogLevel::Error); }
    void Clear();

private:
    std::vector<std::string> Lines(Engine::LogLevel level) const;

    mutable std::mutex mutex_;
    std::vector<std::pair<Engine::LogLevel, std::string>> lines_;
    // Declared last, so it goes first, while the lines and mutex its callback uses still exist.
    Engine::Log::Listener listener_;
};

} // namespace Testing
