/*
 * Drives the Java download helper through the bridge against a local content server that can be
 * told to misbehave. A test fills in the shared argument, makes a downloader from it, starts it
 * and waits for the result that the downloader passes back through OnComplete. It then compares
 * the file at the destination, the partial file, the error code and the number of bytes the server
 * sent. Settings of the helper class are static and outlive a test, so the fixture sets them
 * before each one.
 */
#include "engine/java/download_helper.h"

#include "engine/base/file.h"
#include "engine/java/java_bridge.h"
#include "support/content_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/resource.h>

#include <fmt/core.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Engine::Java::JavaClass;
using Engine::Java::JavaObject;
using Engine::Java::Value;
using Fault = Testing::ContentServer::Fault;
namespace Helper = Engine::Java::DownloadHelper;

// Writes each digest byte as two lower-case hex digits, so the 16 bytes of an MD5 become 32
// characters.
std::string Md5(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02x}", digest[i]);
    return text;
}

// Fills the string from a xorshift generator, so equal seeds give equal bytes and a shorter
// pattern is the start of a longer one. Tests use another seed when they need content that
// differs.
std::string Pattern(std::size_t size, int seed = 7) {
    std::string bytes(size, '\0');
    // The product wraps at 32 bits. Adding 1 gives seed 0 a state of 1, since xorshift would stay
    // at zero for ever.
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761U + 1;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

/// The native argument of one transfer, as the queue's bridge would give it.
class TestArg final : public Engine::Java::Proxy {
public:
    TestArg() : Proxy(std::string(Helper::kArgInterface)) {}

    // Answers from the public fields at the time of the call, so a test may change them between
    // runs of one downloader. A name that is not listed throws, which keeps an unexpected question
    // from passing unnoticed.
    Value Invoke(std::string_view method, Engine::Java::Arguments arguments) override {
        if (method == "GetSourceUrls") return urls;
        if (method == "GetDestPath") return destPath;
        if (method == "GetIsMultiThread") return false;
        if (method == "GetThreadLimit") return std::int32_t{1};
        if (method == "IsLimitSpeed") return false;
        if (method == "GetTargetSize") return size;
        if (method == "GetSplitFile") return from >= 0;
        if (method == "GetFromIndex") return from;
        // The end index is inclusive: from 12345 with size 1000 the last byte is 13344. Without a
        // range both indexes are -1.
        if (method == "GetToIndex") return from >= 0 ? from + size - 1 : std::int64_t{-1};
        if (method == "GetMD5") return md5;
        if (method == "OnComplete") {
            const std::lock_guard lock(mutex_);
            // Results are queued rather than overwritten, so one that arrives before the test
            // waits is still there for it.
            results_.push_back(Engine::Java::ValueAs<bool>(arguments[0], method));
            done_.notify_all();
            return {};
        }
        throw Engine::Java::JavaException("no {}", method);
    }

    /// The result of the next run, or nothing when none came within a minute.
    std::optional<bool> Wait() {
        std::unique_lock lock(mutex_);
        // Comparing counts makes the wait return at once when a result is already queued. A
        // timeout leaves taken_ as it was.
        if (!done_.wait_for(lock, std::chrono::minutes(1), [&] { return results_.size() > taken_; })) return {};
        return results_[taken_++];
    }

    // Counts the results delivered so far, whether Wait has taken them or not.
    int Results() {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(results_.size());
    }

    std::vector<std::string> urls;
    std::string destPath;
    std::int64_t size = 0;
    // A negative value asks for the whole file, and zero or more asks for a range that starts
    // there.
    std::int64_t from = -1;
    std::string md5;

private:
    // Guards results_ and taken_, which the reporting side and the waiting test both use. The
    // public fields have no lock, so set them before a run starts.
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<bool> results_;
    std::size_t taken_ = 0;
};

class DownloadHelper : public testing::Test {
protected:
    void SetUp() override {
        JavaClass helper(Helper::kClassName);
        // A short stall limit and no retries let a failing transfer end soon. A test that needs
        // more patience raises the limit itself.
        helper.SetStatic("StallTimeout", std::int32_t{1});
        helper.SetStatic("RetryCountLimit", std::int32_t{0});
        arg->destPath = folder / "out/file.bin";
    }

    /// Serves `content` as "file.bin" and asks for all of it.
    void Serve(std::string content) {
        arg->urls = {server.Url() + "/file.bin"};
        // Size and hash are taken before the content is moved into the server, because the moved
        // string can no longer be relied on.
        arg->size = static_cast<std::int64_t>(content.size());
        arg->md5 = Md5(content);
        server.Put("file.bin", std::move(content));
    }

    JavaObject Make() { return JavaClass(Helper::kClassName).CallStatic<JavaObject>("CreateDownloader", arg); }

    // Starts a run and blocks until its result comes. A timeout gives an empty optional, which
    // equals neither true nor false, so both kinds of expectation fail on it.
    std::optional<bool> Run(const JavaObject& downloader) {
        downloader.Call("StartDownLoad");
        return arg->Wait();
    }

    // The place where bytes gather before the file gets its final name. It depends on the current
    // options and on the start of the range, so a test with a range must pass its own start.
    std::string Partial(std::int64_t from = 0) const {
        return Helper::PartialPath(Helper::CurrentOptions(), arg->destPath, from);
    }

    Testing::TempFolder folder;
    Testing::ContentServer server;
    std::shared_ptr<TestArg> arg = std::make_shared<TestArg>();
};

TEST_F(DownloadHelper, FetchesAWholeFileAndRenamesItIntoPlace) {
    const std::string content = Pattern(300000);
    Serve(content);
    // The expected hash is given in upper case, so the run succeeds only if the comparison ignores
    // case.
    arg->md5 = "";
    for (const char c : Md5(content)) arg->md5 += static_cast<char>(std::toupper(c));
    const JavaObject downloader = Make();

    EXPECT_EQ(Run(downloader), true);
    EXPECT_EQ(folder.Read("out/file.bin"), content);
    EXPECT_FALSE(std::filesystem::exists(Partial()));
    EXPECT_EQ(downloader.Call<std::int64_t>("TotalReceived"), 300000);
    EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), 0);
}

TEST_F(DownloadHelper, CutsARangeOutOfTheSourceWhetherTheServerHonoursTheRangeOrNot) {
    const std::string chunk = Pattern(50000);
    for (const Fault fault : {Fault::None, Fault::IgnoreRange}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Without this the second pass could find the file of the first and prove nothing.
        std::filesystem::remove(arg->destPath);
        server.Put("chunk", chunk);
        server.SetFault("chunk", fault);
        arg->urls = {server.Url() + "/chunk"};
        arg->from = 12345;
        arg->size = 1000;
        // The hash covers the 1000 bytes cut out, not the whole chunk.
        arg->md5 = Md5(chunk.substr(12345, 1000));
        // Taking the difference keeps bytes sent in the first pass out of the second pass's count.
        const std::int64_t before = server.BytesSent("chunk");

        EXPECT_EQ(Run(Make()), true);
        EXPECT_EQ(folder.Read("out/file.bin"), chunk.substr(12345, 1000));
        // A server that honours the range sends 1000 bytes. One that ignores it sends all 50000,
        // and the downloader has to pick the range out itself.
        EXPECT_EQ(server.BytesSent("chunk") - before, fault == Fault::None ? 1000 : 50000);
    }
}

TEST_F(DownloadHelper, ResumesThePartialFileThatAnEarlierRunLeft) {
    const std::string content = Pattern(100000);
    Serve(content);
    Engine::CreateFolders(folder / "out");
    // The partial file holds the first 60000 correct bytes, so 100000 - 60000 = 40000 remain to be
    // fetched.
    Engine::File(Partial(), Engine::File::Mode::Create).WriteAt(0, Engine::AsBytes(content.substr(0, 60000)));
    EXPECT_EQ(JavaClass(Helper::kClassName)
                  .CallStatic<std::int64_t>("CalcRealDownloadSize", arg->destPath, std::int64_t{100000}),
              40000);

    EXPECT_EQ(Run(Make()), true);
    EXPECT_EQ(folder.Read("out/file.bin"), content);
    EXPECT_EQ(server.BytesSent("file.bin"), 40000);
}

TEST_F(DownloadHelper, StartsOverWhenThePartialFileIsLongerThanTheFile) {
    const std::string content = Pattern(1000);
    Serve(content);
    Engine::CreateFolders(folder / "out");
    // The 5000 bytes come from another seed, so any of them left in the 1000-byte result would
    // show in the comparison.
    Engine::File(Partial(), Engine::File::Mode::Create).WriteAt(0, Engine::AsBytes(Pattern(5000, 3)));

    EXPECT_EQ(Run(Make()), true);
    EXPECT_EQ(folder.Read("out/file.bin"), content);
}

TEST_F(DownloadHelper, TriesTheSourcesInTurn) {
    const std::string content = Pattern(2000);
    Serve(content);
    // The first address does not answer. The second is still tried although the retry limit is
    // zero, so moving on to another source does not count as a retry.
    arg->urls = {Testing::ContentServer::DeadUrl() + "/file.bin", server.Url() + "/file.bin"};

    EXPECT_EQ(Run(Make()), true);
    EXPECT_EQ(folder.Read("out/file.bin"), content);
}

TEST_F(DownloadHelper, EndsEachFaultInItsErrorAndLeavesNoFileUnderTheDestination) {
    struct Case {
        Fault fault;
        bool corrupt;
        std::int32_t error;
        // True for the two transfers that break off midway, whose bytes can be resumed. The other
        // cases must leave no partial file.
        bool keepsPartial;
    };
    const Case cases[] = {
        {Fault::NotFound, false, Helper::kMissingFile, false}, {Fault::ServerError, false, Helper::kNetError, false},
        {Fault::None, true, Helper::kMD5Error, false},         {Fault::CutMidBody, false, Helper::kNetError, true},
        {Fault::Stall, false, Helper::kNetError, true},        {Fault::RedirectFile, false, Helper::kException, false},
    };
    const std::string content = Pattern(80000);
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.fault));
        // A partial file from the previous case would otherwise be resumed in this one.
        std::filesystem::remove_all(folder / "out");
        Serve(test.corrupt ? Pattern(80000, 99) : content);
        // Serve has just set the hash of what it serves. Putting back the hash of the right
        // content makes the corrupt case, which has the same length of 80000, differ in its hash
        // alone.
        arg->md5 = Md5(content);
        server.SetFault("file.bin", test.fault);
        const JavaObject downloader = Make();

        EXPECT_EQ(Run(downloader), false);
        EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), test.error);
        EXPECT_FALSE(std::filesystem::exists(arg->destPath));
        EXPECT_EQ(std::filesystem::exists(Partial()), test.keepsPartial);

        // Once the fault is gone, the same downloader completes.
        server.SetFault("file.bin", Fault::None);
        server.Put("file.bin", content);
        EXPECT_EQ(Run(downloader), true);
        EXPECT_EQ(folder.Read("out/file.bin"), content);
        // A run that succeeds also clears the error of the run before it.
        EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), 0);
    }
}

TEST_F(DownloadHelper, SpeaksNoSchemeButHttpAndHttps) {
    arg->urls = {"file:///etc/hostname"};
    arg->size = 1;
    const JavaObject downloader = Make();

    EXPECT_EQ(Run(downloader), false);
    EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), Helper::kException);
}

TEST_F(DownloadHelper, WritesNoMoreThanTheExpectedSize) {
    Serve(Pattern(10000));
    server.SetFault("file.bin", Fault::IgnoreRange);
    // The server holds 10000 bytes and ignores the range, so it offers more than the 4000
    // expected. With no hash given, the size is what has to stop the transfer.
    arg->size = 4000;
    arg->md5 = "";
    const JavaObject downloader = Make();

    EXPECT_EQ(Run(downloader), false);
    EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), Helper::kException);
    EXPECT_FALSE(std::filesystem::exists(arg->destPath));
    // The size call throws when the file is missing, so this also requires the partial file to be
    // there.
    EXPECT_LE(std::filesystem::file_size(Partial()), 4000U);
}

TEST_F(DownloadHelper, ReportsAFullDisk) {
    Serve(Pattern(200000));
    // A write beyond the file size limit raises this signal, which would end the process. Once it
    // is ignored, the write fails with an error that the downloader can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to 50000 bytes. The hard limit stays unlimited, so the soft one
    // can be raised again below.
    const rlimit limit{.rlim_cur = 50000, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const JavaObject downloader = Make();

    EXPECT_EQ(Run(downloader), false);
    EXPECT_EQ(downloader.Call<std::int32_t>("TopPriorityError"), Helper::kHardDiskFull);

    // The limit holds for the whole process, so it is lifted before the second run and for the
    // tests that follow.
    const rlimit lifted{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lifted), 0);
    EXPECT_EQ(Run(downloader), true);
    // The second request asks only for what the first could not write; the server counts what it offered.
    EXPECT_EQ(server.BytesSent("file.bin"), 200000 + 150000);
}

TEST_F(DownloadHelper, AbortsAtOnceAndStartsAgainOnTheSameObject) {
    const std::string content = Pattern(40000);
    Serve(content);
    server.SetFault("file.bin", Fault::Stall);
    // With the fixture's limit of 1 the stall could end the run before the abort does. The high
    // limit leaves the abort as the cause.
    JavaClass(Helper::kClassName).SetStatic("StallTimeout", std::int32_t{60});
    const JavaObject downloader = Make();
    // Started directly rather than through Run, which would wait for a result that an aborted run
    // does not give.
    downloader.Call("StartDownLoad");
    while (server.BytesSent("file.bin") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const auto asked = std::chrono::steady_clock::now();
    downloader.Call("Abort");
    EXPECT_TRUE(downloader.Get<bool>("IsAbort"));
    while (downloader.Call<bool>("IsAborting")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    // An aborted run ends without OnComplete, so the next Run receives its own result and not a
    // stale one.
    EXPECT_EQ(arg->Results(), 0);

    server.SetFault("file.bin", Fault::None);
    EXPECT_EQ(Run(downloader), true);
    // Starting again clears the abort flag on the same object.
    EXPECT_FALSE(downloader.Get<bool>("IsAbort"));
    EXPECT_EQ(folder.Read("out/file.bin"), content);
}

TEST(JavaBridge, ReportsMissingClassesMethodsAndFields) {
    // Looking up the class happens in the constructor, so a missing one throws before any call is
    // made.
    EXPECT_THROW(JavaClass("com.example.Missing"), Engine::Java::JavaException);
    const JavaClass helper(Helper::kClassName);
    EXPECT_THROW(helper.CallStatic("NoSuchMethod"), Engine::Java::JavaException);
    EXPECT_THROW(helper.SetStatic("NoSuchField", 1), Engine::Java::JavaException);
    EXPECT_THROW(helper.CallStatic<std::int64_t>("SetLimitSpeed", std::int64_t{-1}), Engine::Java::JavaException);
    // A JavaObject made without a value has nothing to call, and the bridge answers with an
    // exception.
    EXPECT_THROW(JavaObject().Call("StartDownLoad"), Engine::Java::JavaException);
}

} // namespace
