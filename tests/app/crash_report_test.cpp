/*
 * Checks what CrashReport writes to the log when a process dies, and that it lets go of the
 * signals once switched off. The crashing statements run in child processes of the death tests, so
 * neither the handlers nor the identifier that SwitchOn sets reach the test process. The last test
 * counts on that: it needs a process where Init has not run yet.
 */
#include "app/crash_report.h"
#include "engine/base/errors.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace Tarn::App {
namespace {

void Fail() {
    throw std::runtime_error("nobody catches this");
}

void SwitchOn() {
    CrashReport::SetDebug(false);
    CrashReport::Init(kCrashReportAppId);
    CrashReport::EnableExceptionHandler(true);
}

TEST(CrashReportDeathTest, WritesAnUncaughtExceptionToTheLog) {
    // The noexcept lambda turns the exception into std::terminate; without it the death test
    // itself would catch the exception.
    EXPECT_DEATH(
        {
            SwitchOn();
            []() noexcept { Fail(); }();
        },
        "\\[error\\] Uncaught exception: nobody catches this \\(crash report [0-9A-Fa-f]{10}\\)");
}

TEST(CrashReportDeathTest, WritesAFatalSignalToTheLogAndEndsByIt) {
    const struct {
        int number;
        const char* line;
    } cases[] = {
        {SIGSEGV, "\\[error\\] Fatal signal SIGSEGV \\(11\\)"},
        {SIGFPE, "\\[error\\] Fatal signal SIGFPE \\(8\\)"},
        {SIGABRT, "\\[error\\] Fatal signal SIGABRT \\(6\\)"},
    };
    for (const auto& [number, line] : cases) {
        EXPECT_EXIT(
            {
                SwitchOn();
                std::raise(number);
            },
            testing::KilledBySignal(number), line);
    }
}

TEST(CrashReportDeathTest, GivesTheSignalsBackToTheHandlersBeforeItOnceSwitchedOff) {
    // The pattern is anchored at both ends, so a crash line beside the old handler's text would
    // fail it.
    EXPECT_EXIT(
        {
            std::signal(SIGFPE, [](int) {
                constexpr char kLine[] = "the handler before\n";
                (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
                std::_Exit(3);
            });
            SwitchOn();
            CrashReport::EnableExceptionHandler(false);
            std::raise(SIGFPE);
        },
        testing::ExitedWithCode(3), "^the handler before\n$");
}

TEST(CrashReport, NeedsAnIdentifierBeforeItsHandler) {
    EXPECT_EQ(kCrashReportAppId.size(), 10U);
    EXPECT_THROW(CrashReport::EnableExceptionHandler(true), Engine::InvalidOperationError);
    EXPECT_THROW(CrashReport::Init(""), Engine::ArgumentError);
    CrashReport::Init("0123456789");
    EXPECT_EQ(CrashReport::AppId(), "0123456789");
}

} // namespace
} // namespace Tarn::App
