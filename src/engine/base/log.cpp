#include "engine/base/log.h"

#include "engine/base/scope_exit.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <mutex>
#include <vector>

namespace Engine::Log {
namespace {

struct State {
    State() { logger.set_pattern("[%l] %v"); }

    std::recursive_mutex mutex;
    spdlog::logger logger{"engine", std::make_shared<spdlog::sinks::stderr_sink_st>()};
    std::vector<const Listener::Callback*> listeners;
    bool notifying = false;
};

State& TheState() {
    // Never destroyed: the destructors of other statics may still log.
    static State& state = *new State;
    return state;
}

spdlog::level::level_enum ToLibraryLevel(LogLevel level) {
    if (level == LogLevel::Info) return spdlog::level::info;
    return level == LogLevel::Warning ? spdlog::level::warn : spdlog::level::err;
}

} // namespace

void Write(LogLevel level, std::string_view message) {
    State& state = TheState();
    const std::scoped_lock lock(state.mutex);
    state.logger.log(ToLibraryLevel(level), spdlog::string_view_t(message.data(), message.size()));
    if (std::exchange(state.notifying, true)) return;
    const ScopeExit done([&] { state.notifying = false; });
    for (std::size_t i = 0; i < state.listeners.size(); ++i) RunLogged([&] { (*state.listeners[i])(level, message); });
}

Listener::Listener(Callback callback) : callback_(std::move(callback)) {
    const std::scoped_lock lock(TheState().mutex);
    TheState().listeners.push_back(&callback_);
}

Listener::~Listener() {
    const std::scoped_lock lock(TheState().mutex);
    std::erase(TheState().listeners, &callback_);
}

} // namespace Engine::Log
