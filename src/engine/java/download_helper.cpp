/*
 * Provides the static members of the helper class as a table of functions for the bridge. The
 * options live in one shared object behind a mutex: field writes change it under the lock, and
 * readers get a copy. A downloader receives its copy when it is created, so later writes do not
 * reach it.
 */
#include "engine/java/download_helper.h"

#include "engine/java/downloader.h"
#include "engine/java/speed_limit.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace Engine::Java::DownloadHelper {
namespace {

std::mutex& OptionsMutex() {
    // Never freed, so it stays valid for threads that still run while statics are destroyed at
    // exit.
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}

Options& StoredOptions() {
    static Options& options = *new Options;
    return options;
}

/// The one argument of a static method, as a `T`.
template <class T>
T Single(Arguments arguments, std::string_view method, std::size_t index = 0, std::size_t count = 1) {
    if (arguments.size() != count) throw JavaException("java.lang.IllegalArgumentException: {}", method);
    return ValueAs<T>(arguments[index], method);
}

template <class T>
std::function<void(const Value&)> OptionField(T Options::*member, std::string_view name) {
    // The closure keeps only a view of the name, so the name must outlive it; Definition passes
    // literals.
    return [member, name](const Value& value) {
        const std::lock_guard lock(OptionsMutex());
        StoredOptions().*member = ValueAs<T>(value, name);
    };
}

Value CreateDownloader(Arguments arguments) {
    auto arg = Single<std::shared_ptr<Proxy>>(arguments, "CreateDownloader");
    if (!arg || arg->InterfaceName() != kArgInterface) {
        throw JavaException("java.lang.IllegalArgumentException: CreateDownloader wants an {}", kArgInterface);
    }
    return std::shared_ptr<ObjectBody>(std::make_shared<Downloader>(std::move(arg), CurrentOptions()));
}

Value CalcRealDownloadSize(Arguments arguments) {
    const auto path = Single<std::string>(arguments, "CalcRealDownloadSize", 0, 2);
    const auto size = Single<std::int64_t>(arguments, "CalcRealDownloadSize", 1, 2);
    std::error_code error;
    const auto have = std::filesystem::file_size(PartialPath(CurrentOptions(), path, 0), error);
    // A size that cannot be read, as when no partial file exists, counts as nothing received.
    if (error) return std::max<std::int64_t>(size, 0);
    // With a size of 1000, a partial file of 400 bytes leaves 600, and one of 1200 leaves 0.
    return std::max<std::int64_t>(size - static_cast<std::int64_t>(have), 0);
}

} // namespace

Options CurrentOptions() {
    const std::lock_guard lock(OptionsMutex());
    return StoredOptions();
}

std::string PartialPath(const Options& options, std::string_view destPath, std::int64_t from) {
    // With the default options, "a.zip" from byte 0 becomes "a.zip_temp_0.temp".
    return std::string(destPath) + options.tempMark + std::to_string(from) + options.tempExtension;
}

ClassDefinition Definition() {
    ClassDefinition definition;
    definition.staticMethods["CreateDownloader"] = CreateDownloader;
    definition.staticMethods["CalcRealDownloadSize"] = CalcRealDownloadSize;
    definition.staticMethods["SetLimitSpeed"] = [](Arguments arguments) {
        SpeedLimit::Shared().SetRate(Single<std::int64_t>(arguments, "SetLimitSpeed"));
        return Value{};
    };
    definition.staticFields["TempMarkStr"] = OptionField(&Options::tempMark, "TempMarkStr");
    definition.staticFields["TempExtension"] = OptionField(&Options::tempExtension, "TempExtension");
    definition.staticFields["StallTimeout"] = OptionField(&Options::stallSeconds, "StallTimeout");
    definition.staticFields["RetryCountLimit"] = OptionField(&Options::retryCountLimit, "RetryCountLimit");
    return definition;
}

} // namespace Engine::Java::DownloadHelper
