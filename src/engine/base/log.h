#pragma once

#include <fmt/core.h>

#include <exception>
#include <functional>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

/// The engine log: one line on standard error for each message. Any thread may write.
namespace Log {

void Write(LogLevel level, std::string_view message);

template <class... Args>
void Info(fmt::format_string<const Args&...> format, const Args&... args) {
    Write(LogLevel::Info, fmt::format(format, args...));
}

template <class... Args>
void Warning(fmt::format_string<const Args&...> format, const Args&... args) {
    Write(LogLevel::Warning, fmt::format(format, args...));
}

template <class... Args>
void Error(fmt::format_string<const Args&...> format, const Args&... args) {
    Write(LogLevel::Error, fmt::format(format, args...));
}

/// Hears every message for as long as it lives: on the writing thread, one call at a time.
/// What a listener logs itself is written but not heard.
class Listener {
public:
    using Callback = std::function<void(LogLevel, std::string_view)>;

    explicit Listener(Callback callback);
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();

private:
    Callback callback_;
};

} // namespace Log

/// Runs `step`, logs an exception that leaves it, and tells whether it ran to its end.
template <class Step>
bool RunLogged(Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        Log::Write(LogLevel::Error, error.what());
        return false;
    }
}

} // namespace Engine
