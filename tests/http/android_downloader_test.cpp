/*
 * Checks the object through which the Android helper reads a download request and reports its end.
 * The test fills a request, wraps it in the proxy and calls the proxy by method name, as the
 * helper would, converting each answer to the expected type.
 */
#include "http/platform/android_downloader.h"

#include <gtest/gtest.h>

namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform {
namespace {

using Engine::Java::ValueAs;

TEST(DownloadArgProxy, AnswersTheHelperFromTheArgument) {
    auto arg = std::make_shared<DownloadArg>(DownloadType::WholeFile);
    arg->sourceUrls = {"http://a/x", "http://b/x"};
    arg->destPath = "/d/x";
    arg->targetSize = 42;
    arg->md5 = "ab";
    // Starts as false, so only a callback that receives true can change it.
    bool reported = false;
    arg->callback = [&](bool result) { reported = result; };
    AndroidDownloader::DownloadArgProxy proxy(arg);

    EXPECT_EQ(proxy.InterfaceName(), "com.tarn.nuvranativedownloader.IDownloadArg");
    EXPECT_EQ(ValueAs<std::vector<std::string>>(proxy.Invoke("GetSourceUrls", {}), ""), arg->sourceUrls);
    EXPECT_EQ(ValueAs<std::string>(proxy.Invoke("GetDestPath", {}), ""), "/d/x");
    EXPECT_EQ(ValueAs<std::int64_t>(proxy.Invoke("GetTargetSize", {}), ""), 42);
    // The split flag, both indices and the thread limit were not set above, so these answers come
    // from a fresh whole-file request.
    EXPECT_FALSE(ValueAs<bool>(proxy.Invoke("GetSplitFile", {}), ""));
    EXPECT_EQ(ValueAs<std::int64_t>(proxy.Invoke("GetFromIndex", {}), ""), -1);
    EXPECT_EQ(ValueAs<std::int64_t>(proxy.Invoke("GetToIndex", {}), ""), -1);
    EXPECT_EQ(ValueAs<std::int32_t>(proxy.Invoke("GetThreadLimit", {}), ""), -1);
    EXPECT_EQ(ValueAs<std::string>(proxy.Invoke("GetMD5", {}), ""), "ab");
    const Engine::Java::Value yes[] = {true};
    proxy.Invoke("OnComplete", yes);
    EXPECT_TRUE(reported);
    // An unknown method name must raise an exception rather than return an empty value.
    EXPECT_THROW(proxy.Invoke("GetNothing", {}), Engine::Java::JavaException);
}

} // namespace
} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Platform
