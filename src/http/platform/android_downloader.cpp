#include "http/platform/android_downloader.h"

#include <mutex>

namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform {
namespace {

using Engine::Java::JavaClass;
using Engine::Java::Value;

/// The helper class, its static fields set once per process.
JavaClass OpenHelper() {
    static std::once_flag once;
    std::call_once(once, [] {
        JavaClass helper(AndroidDownloader::kHelperClass);
        helper.SetStatic("TempMarkStr", AndroidDownloader::kTempMarkStr);
        helper.SetStatic("TempExtension", AndroidDownloader::kTempExtension);
    });
    return JavaClass(AndroidDownloader::kHelperClass);
}

} // namespace

AndroidDownloader::DownloadArgProxy::DownloadArgProxy(std::shared_ptr<const DownloadArg> arg)
    : Proxy(std::string(kArgInterface)), _arg(std::move(arg)) {}

Value AndroidDownloader::DownloadArgProxy::Invoke(std::string_view method, Engine::Java::Arguments arguments) {
    const DownloadArg& arg = *_arg;
    if (method == "GetSourceUrls") return arg.sourceUrls;
    if (method == "GetDestPath") return arg.destPath;
    if (method == "GetIsMultiThread") return arg.isMultiThread;
    if (method == "GetThreadLimit") return arg.threadLimit;
    if (method == "IsLimitSpeed") return arg.enableSpeedLimit;
    if (method == "GetTargetSize") return arg.targetSize;
    if (method == "GetSplitFile") return arg.SplitFile();
    if (method == "GetFromIndex") return arg.fromIndex;
    if (method == "GetToIndex") return arg.toIndex;
    if (method == "GetMD5") return arg.md5;
    if (method == "OnComplete" && arguments.size() == 1) {
        arg.OnFinish(Engine::Java::ValueAs<bool>(arguments[0], method));
        return {};
    }
    throw Engine::Java::JavaException("java.lang.AbstractMethodError: {}.{}", InterfaceName(), method);
}

AndroidDownloader::AndroidDownloader(std::shared_ptr<const DownloadArg> arg) : PlatformDownloader(arg) {
    auto proxy = std::make_shared<DownloadArgProxy>(std::move(arg));
    JavaClass helper = OpenHelper();
    _javaObject = helper.CallStatic<Engine::Java::JavaObject>("CreateDownloader", std::move(proxy));
    helper.Dispose();
}

AndroidDownloader::~AndroidDownloader() {
    _javaObject.Dispose();
}

void AndroidDownloader::EnableSpeedLimit(bool isLimit) {
    if (_javaObject) _javaObject.Call("EnableSpeedLimit", isLimit);
}

std::int32_t AndroidDownloader::TopPriorityError() {
    return _javaObject ? _javaObject.Call<std::int32_t>("TopPriorityError") : 0;
}

std::int64_t AndroidDownloader::TotalReceived() {
    return _javaObject ? _javaObject.Call<std::int64_t>("TotalReceived") : 0;
}

bool AndroidDownloader::IsAbort() {
    return _javaObject ? _javaObject.Get<bool>("IsAbort") : true;
}

bool AndroidDownloader::IsAborting() {
    return _javaObject ? _javaObject.Call<bool>("IsAborting") : true;
}

void AndroidDownloader::StartDownLoad() {
    if (_javaObject) _javaObject.Call("StartDownLoad");
}

void AndroidDownloader::Abort() {
    if (_javaObject) _javaObject.Call("Abort");
}

void AndroidDownloader::SetOverrideRetryCountLimit(std::int32_t times) {
    if (_javaObject) _javaObject.Call("SetOverrideRetryCountLimit", times);
}

void AndroidDownloader::SetIsMultiThread(bool isMultiThread) {
    if (_javaObject) _javaObject.Call("SetIsMultiThread", isMultiThread);
}

void AndroidDownloader::SetThreadLimit(std::int32_t threadlimit) {
    if (_javaObject) _javaObject.Call("SetThreadLimit", threadlimit);
}

void AndroidDownloader::SetLimitSpeed(std::int64_t limitSpeed) {
    JavaClass helper = OpenHelper();
    helper.CallStatic("SetLimitSpeed", limitSpeed);
}

std::int64_t AndroidDownloader::CalcRealDownloadSize(std::string_view destPath, std::int64_t targetSize) {
    const std::string path = FormatPathSeparator(destPath);
    JavaClass helper = OpenHelper();
    return helper.CallStatic<std::int64_t>("CalcRealDownloadSize", path, targetSize);
}

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform
