/*
 * Starts an HTTPS server on the loopback address with a certificate that signs itself, and checks
 * that a download from it ends in failure with nothing at the destination. The server listens on a
 * thread of its own, while the downloader asks a Java proxy for its settings and reports the end
 * of the run to it. The proxy stores that result under a mutex and wakes the test. The server has
 * to be stopped before its thread is joined, because the join waits for the listening loop to end.
 */
#include "engine/java/download_helper.h"
#include "engine/java/java_bridge.h"
#include "support/temp_folder.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using Engine::Java::JavaClass;
using Engine::Java::JavaObject;
using Engine::Java::Value;
namespace Helper = Engine::Java::DownloadHelper;

/// A certificate for 127.0.0.1 that signs itself, as a server of no known authority would show.
struct SelfSigned {
    SelfSigned() : key(EVP_RSA_gen(2048)), certificate(X509_new()) {
        // The version field counts from zero, so 2 stands for X.509 version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, and the key that signs is the one inside. Signing
        // comes last because the signature covers the fields set above.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }

    EVP_PKEY* key;
    X509* certificate;
};

class Arg final : public Engine::Java::Proxy {
public:
    Arg() : Proxy(std::string(Helper::kArgInterface)) {}

    // Names that are not listed, and OnComplete itself, get an empty Value.
    Value Invoke(std::string_view method, Engine::Java::Arguments arguments) override {
        if (method == "GetSourceUrls") return std::vector<std::string>{url};
        if (method == "GetDestPath") return destPath;
        // The length of "hello", which the server would send.
        if (method == "GetTargetSize") return std::int64_t{5};
        if (method == "GetSplitFile" || method == "IsLimitSpeed") return false;
        if (method == "GetFromIndex" || method == "GetToIndex") return std::int64_t{-1};
        if (method == "GetMD5") return std::string();
        if (method == "OnComplete") {
            const std::lock_guard lock(mutex);
            result = Engine::Java::ValueAs<bool>(arguments[0], method);
            done.notify_all();
        }
        return {};
    }

    std::string url;
    std::string destPath;
    std::mutex mutex;
    std::condition_variable done;
    // Empty until OnComplete runs, so the wait can tell a missing answer from a result of false.
    std::optional<bool> result;
};

TEST(DownloadHelperHttps, RefusesAServerWhoseCertificateNoAuthoritySigned) {
    const SelfSigned identity;
    httplib::SSLServer server(identity.certificate, identity.key);
    server.Get("/file",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("hello", "x"); });
    // Binding before the thread starts yields the port that the URL below needs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    Testing::TempFolder folder;
    auto arg = std::make_shared<Arg>();
    arg->url = "https://127.0.0.1:" + std::to_string(port) + "/file";
    arg->destPath = folder / "file";
    JavaClass(Helper::kClassName).SetStatic("RetryCountLimit", std::int32_t{0});
    const auto downloader = JavaClass(Helper::kClassName).CallStatic<JavaObject>("CreateDownloader", arg);

    downloader.Call("StartDownLoad");
    {
        std::unique_lock lock(arg->mutex);
        ASSERT_TRUE(arg->done.wait_for(lock, std::chrono::minutes(1), [&] { return arg->result.has_value(); }));
    }
    EXPECT_EQ(arg->result, false);
    EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), Helper::kException);
    EXPECT_FALSE(std::filesystem::exists(arg->destPath));
    server.stop();
    serving.join();
}

} // namespace
