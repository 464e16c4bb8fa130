#include "http/http_download_manager.h"

#include "engine/java/java_bridge.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "support/content_server.h"
#include "support/frames.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Tarn::Framework::Http {
namespace {

using ErrorType = HttpDownloadManager::ErrorType;
using Fault = Testing::ContentServer::Fault;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr float kTick = HttpDownloadManager::kTickSeconds;

class HttpDownloadManagerTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Java::JavaClass helper("com.tarn.nuvranativedownloader.DownloadHelper");
        helper.SetStatic("StallTimeout", std::int32_t{1});
        helper.SetStatic("RetryCountLimit", std::int32_t{0});
    }

    void TearDown() override { manager.reset(); }

    /// Serves a file of `size` bytes and gives its address.
    std::vector<std::string> Serve(const std::string& name, std::size_t size = 1000) {
        server.Put(name, std::string(size, static_cast<char>('a' + name.size() % 26)));
        return {server.Url() + "/" + name};
    }

    HttpDownloadManager::Callback Record() {
        return [this](std::string name, ErrorType error) {
            reports.push_back(name + ":" + ToString(error));
            return true;
        };
    }

    void Download(const std::string& name, std::size_t size = 1000) {
        manager->Download(Serve(name, size), static_cast<std::int64_t>(size), "", folder / name, Record());
    }

    void Tick(int count = 1) { Testing::StepFrames(count, kTick); }

    /// Ticks until every report is in.
    [[nodiscard]] bool Settle(std::size_t count) {
        return Testing::StepUntil([&] { return reports.size() >= count; }, kTick);
    }

    Testing::TempFolder folder;
    Testing::ContentServer server;
    std::unique_ptr<HttpDownloadManager> manager = std::make_unique<HttpDownloadManager>();
    std::vector<std::string> reports;
};

TEST_F(HttpDownloadManagerTest, RunsNormalTasksOneAtATimeInRequestOrderAndThenGoesIdle) {
    for (const char* name : {"a", "b", "c"}) {
        Download(name);
        server.SetFault(name, Fault::Stall);
    }
    Tick(3);
    EXPECT_EQ(server.Requests("a"), 0) << "nothing starts before Start";

    manager->Start();
    ASSERT_TRUE(Testing::StepUntil([&] { return server.Requests("a") == 1; }, kTick));
    Tick(3);
    EXPECT_EQ(server.Requests("b"), 0);
    for (const char* name : {"a", "b", "c"}) server.SetFault(name, Fault::None);

    ASSERT_TRUE(Settle(3));
    EXPECT_THAT(reports, ElementsAre("a:None", "b:None", "c:None"));
    EXPECT_TRUE(manager->IsDone());
    EXPECT_EQ(manager->CurrentState(), HttpDownloadManager::State::None);
    Tick();
    EXPECT_FALSE(Engine::SceneObject::Find(HttpDownloadManager::kLoopCallerName));
    EXPECT_EQ(manager->CompleteSize(), 3000);
    EXPECT_EQ(manager->RealNeedDownloadSize(), 3000);
}

TEST_F(HttpDownloadManagerTest, CapsTheThreadLimitAndStartsUrgentTasksWithoutOne) {
    manager->SetThreadLimit(20);
    EXPECT_EQ(manager->ThreadLimit(), 12);
    manager->SetThreadLimit(0);
    Download("normal");
    manager->DownloadUrgent(Serve("urgent"), 1000, "", folder / "urgent", Record());
    manager->Start();

    ASSERT_TRUE(Settle(1));
    Tick(10);
    EXPECT_THAT(reports, ElementsAre("urgent:None"));
    EXPECT_EQ(server.Requests("normal"), 0);
}

TEST_F(HttpDownloadManagerTest, AnUrgentRequestPushesARunningNormalTaskBackIntoTheQueue) {
    Download("normal", 50000);
    server.SetFault("normal", Fault::Stall);
    Download("later");
    manager->Start();
    ASSERT_TRUE(Testing::StepUntil([&] { return server.Requests("normal") == 1; }, kTick));

    const std::string chunk(20000, 'x');
    server.Put("chunk", chunk);
    manager->DownloadUrgent({server.Url() + "/chunk"}, 100, "", folder / "bundle", Record(), 500, 599);
    // The stalled transfer is released only once the urgent one is done, so it cannot finish before it is put back.
    ASSERT_TRUE(Settle(1));
    server.SetFault("normal", Fault::None);

    ASSERT_TRUE(Settle(3));
    EXPECT_THAT(reports, ElementsAre("bundle:None", "normal:None", "later:None"));
    EXPECT_EQ(std::filesystem::file_size(folder / "bundle"), 100U);
    EXPECT_EQ(server.Requests("normal"), 2) << "the aborted transfer ran again";
    EXPECT_LE(manager->CompleteSize(), manager->RealNeedDownloadSize());
}

TEST_F(HttpDownloadManagerTest, ANormalRequestWithAnotherMd5LeavesTheQueuedTaskAlone) {
    manager->Download(Serve("file"), 1000, "", folder / "file", Record());
    manager->Download(Serve("file"), 1000, "0123", folder / "file", [this](std::string, ErrorType) {
        reports.push_back("second");
        return true;
    });
    manager->Start();

    ASSERT_TRUE(Settle(1));
    Tick(5);
    EXPECT_THAT(reports, ElementsAre("file:None"));
}

TEST_F(HttpDownloadManagerTest, AbortHoldsNormalTasksInTheRetryListUntilStart) {
    Download("file", 30000);
    server.SetFault("file", Fault::Stall);
    manager->Start();
    ASSERT_TRUE(Testing::StepUntil([&] { return server.Requests("file") == 1; }, kTick));
    manager->Abort();
    server.SetFault("file", Fault::None);
    Tick(10);
    EXPECT_THAT(reports, IsEmpty());

    manager->Start();
    ASSERT_TRUE(Settle(1));
    EXPECT_THAT(reports, ElementsAre("file:None"));
    EXPECT_EQ(std::filesystem::file_size(folder / "file"), 30000U);
}

TEST_F(HttpDownloadManagerTest, ANetworkErrorReportsEveryTimeAndARequestRetriesIt) {
    for (const auto reachability : {Engine::Reachability::Local, Engine::Reachability::None}) {
        Engine::Application::Current().reachability = reachability;
        reports.clear();
        const std::string name = reachability == Engine::Reachability::None ? "offline" : "online";
        Download(name);
        server.SetFault(name, Fault::ServerError);
        manager->Start();
        ASSERT_TRUE(Settle(1));
        EXPECT_THAT(reports, ElementsAre(name + ":NetError"));

        server.SetFault(name, Fault::None);
        Download(name);
        manager->Start();
        ASSERT_TRUE(Settle(2));
        EXPECT_EQ(reports[1], name + ":None");
    }
}

TEST(HttpDownloader, ReadsTheNamesOfPartialFiles) {
    std::string name;
    EXPECT_TRUE(
        NuvraHttpDownloader::HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile("/a/b/abc_temp_1.temp", name));
    EXPECT_EQ(name, "abc");
    EXPECT_FALSE(NuvraHttpDownloader::HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile("abc.temp", name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(
        NuvraHttpDownloader::HttpDownloader::TryGetFileNameWithoutExtensionFromTempFile("x_temp_/abc.temp", name));
    EXPECT_EQ(NuvraHttpDownloader::Platform::PlatformDownloader::FormatPathSeparator("a\\b/c"), "a/b/c");
}

} // namespace
} // namespace Tarn::Framework::Http
