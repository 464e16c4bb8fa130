/*
 * Writes a last line to the log or standard error when the process dies of an uncaught exception
 * or a fatal signal, then lets it die. Init stores the identifier, and EnableExceptionHandler
 * needs it before it swaps in a terminate handler and the signal handlers, keeping the previous
 * ones to restore later. All state is file-level, since the handlers receive no context of their
 * own. The terminate path formats its message on the spot, while the signal path only writes lines
 * prepared at installation.
 */
#include "app/crash_report.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <vector>

namespace Tarn::App {
namespace {

struct FatalSignal {
    int number;
    const char* name;
};

// The index of a signal here is also its index in `signalLines` and `previousActions`.
constexpr std::array kFatalSignals = {
    FatalSignal{SIGSEGV, "SIGSEGV"}, FatalSignal{SIGBUS, "SIGBUS"},   FatalSignal{SIGILL, "SIGILL"},
    FatalSignal{SIGFPE, "SIGFPE"},   FatalSignal{SIGABRT, "SIGABRT"},
};

// Room for the handler to run in when the stack itself overflowed.
constexpr std::size_t kSignalStackSize = std::size_t{64} * 1024;

std::string appId;
bool debug = false;
bool enabled = false;
std::terminate_handler previousTerminate = nullptr;

// The lines that a signal handler writes, made beforehand: a handler may only call functions that are safe in it.
std::array<std::string, kFatalSignals.size()> signalLines;
std::vector<char> signalStack;
std::array<struct sigaction, kFatalSignals.size()> previousActions{};

// `write` may take only part of the line, so it continues from what was written, and gives up on
// an error rather than loop in a dying process.
void WriteAll(const std::string& line) {
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

void OnFatalSignal(int number) {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i].number == number) WriteAll(signalLines[i]);
    }
    // The handler was reset on entry: raising again ends the process as the signal would have.
    std::raise(number);
}

[[noreturn]] void OnTerminate() {
    if (const std::exception_ptr current = std::current_exception()) {
        Engine::Log::Error("Uncaught exception: {} (crash report {})", Engine::MessageOf(current), appId);
    } else {
        Engine::Log::Error("Terminated without an exception (crash report {})", appId);
    }
    // The abort that follows has been told already.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void InstallSignalHandlers() {
    // The buffer must stay in place while the system holds its address; installing again finds the
    // size already right, so it does not move.
    signalStack.resize(kSignalStackSize);
    stack_t stack{};
    stack.ss_sp = signalStack.data();
    stack.ss_size = signalStack.size();
    sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        // The identifier is copied into the line here, so a later Init does not change what the
        // signal handler writes until the handlers are installed again.
        signalLines[i] = fmt::format("[error] Fatal signal {} ({}) (crash report {})\n", kFatalSignals[i].name,
                                     kFatalSignals[i].number, appId);
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        // SA_RESETHAND restores the default action on entry, without which the raise in
        // OnFatalSignal would lead back into it; SA_ONSTACK selects the stack registered above.
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kFatalSignals[i].number, &action, &previousActions[i]);
    }
}

void RemoveSignalHandlers() {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i].number, &previousActions[i], nullptr);
    }
}

} // namespace

void CrashReport::SetDebug(bool on) {
    debug = on;
}

void CrashReport::Init(std::string_view id) {
    // An empty identifier is how EnableExceptionHandler recognises that Init has not run.
    if (id.empty()) throw Engine::ArgumentError("A crash-report identifier cannot be empty.");
    appId = id;
    if (debug) Engine::Log::Info("Crash reports name the application {}.", appId);
}

void CrashReport::EnableExceptionHandler(bool enable) {
    if (appId.empty()) throw Engine::InvalidOperationError("Crash reporting is not initialised.");
    // Installing twice would save these handlers as the previous ones, and removal would then put
    // them back instead of the originals.
    if (enable == enabled) return;
    enabled = enable;
    if (enable) {
        previousTerminate = std::set_terminate(OnTerminate);
        InstallSignalHandlers();
    } else {
        std::set_terminate(previousTerminate);
        RemoveSignalHandlers();
    }
    if (debug) Engine::Log::Info("The crash handler is {}.", enable ? "on" : "off");
}

const std::string& CrashReport::AppId() {
    return appId;
}

} // namespace Tarn::App
