#pragma once

#include "engine/java/java_bridge.h"
#include "http/platform/platform_downloader.h"

namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform {

/// One transfer driven through one downloader object of the platform's download helper, plus the helper's static
/// calls. The helper's static fields (the partial-file marker and extension) are set on first use. A failure of the
/// bridge passes to the caller unchanged; without a downloader object the transfer is inert and reads as aborted.
/// Main thread.
class AndroidDownloader final : public PlatformDownloader {
public:
    static constexpr std::string_view kHelperClass = "com.tarn.nuvranativedownloader.DownloadHelper";
    static constexpr std::string_view kArgInterface = "com.tarn.nuvranativedownloader.IDownloadArg";
    static constexpr std::string_view kTempMarkStr = "_temp_";
    static constexpr std::string_view kTempExtension = ".temp";

    explicit AndroidDownloader(std::shared_ptr<const DownloadArg> arg);
    ~AndroidDownloader() override;

    void EnableSpeedLimit(bool isLimit) override;
    std::int32_t TopPriorityError() override;
    std::int64_t TotalReceived() override;
    bool IsAbort() override;
    bool IsAborting() override;
    void StartDownLoad() override;
    void Abort() override;
    void SetOverrideRetryCountLimit(std::int32_t times) override;
    void SetIsMultiThread(bool isMultiThread) override;
    void SetThreadLimit(std::int32_t threadlimit) override;

    static void SetLimitSpeed(std::int64_t limitSpeed);
    static std::int64_t CalcRealDownloadSize(std::string_view destPath, std::int64_t targetSize);

    /// The native side of the helper's argument interface: it answers the getters from the argument and hands
    /// `OnComplete` to `DownloadArg::OnFinish`. Called on the helper's threads.
    class DownloadArgProxy final : public Engine::Java::Proxy {
    public:
        explicit DownloadArgProxy(std::shared_ptr<const DownloadArg> arg);

        Engine::Java::Value Invoke(std::string_view method, Engine::Java::Arguments arguments) override;

    private:
        std::shared_ptr<const DownloadArg> _arg;
    };

private:
    Engine::Java::JavaObject _javaObject;
};

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform
