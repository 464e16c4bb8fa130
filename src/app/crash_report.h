#pragma once

#include <string>
#include <string_view>

namespace Tarn::App {

/// The crash reporting of the client. Once its exception handler is on, an exception that nothing catches, or a fatal
/// signal (a bad memory access, an illegal instruction, an arithmetic fault, an abort), is written to the engine log's
/// standard error at error level, with the application's identifier, before the process ends as it would have.
/// Nothing is sent anywhere. Set up once on the main thread; the handlers may then run on any thread.
class CrashReport {
public:
    CrashReport() = delete;

    /// In debug mode the set-up steps say in the log what they did.
    static void SetDebug(bool on);

    /// Keeps the application's identifier, which every report names.
    static void Init(std::string_view appId);

    /// Installs or removes the handlers. Init first.
    static void EnableExceptionHandler(bool enable);

    static const std::string& AppId();
};

/// The identifier of this build for crash reports, a build setting of ten hexadecimal digits.
inline constexpr std::string_view kCrashReportAppId = TARN_CRASH_REPORT_APP_ID;

} // namespace Tarn::App
