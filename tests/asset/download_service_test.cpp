/*
 * Runs the download service against a local content server and checks that the sub-package arrives
 * whole, survives faults and can be taken up again. A SubpackageWorld describes the chunks and the
 * bundles in them; Start packs it and builds the service from its settings. DownloadSubpackage
 * only begins a run, which moves on as frames are stepped, by RunToEnd or StepUntil, and reports
 * to Progress. Server faults, limits on file size and the reachability of the network are set
 * before or during a run, and most tests then lift them and start the same service again.
 */
#include "asset/download_service.h"

#include "asset/asset_bundle_utils.h"
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"
#include "engine/base/file.h"
#include "engine/java/java_bridge.h"
#include "engine/scene/application.h"
#include "subpackage_fixture.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace Tarn::Framework::Asset {
namespace {

namespace fs = std::filesystem;
using Fault = Testing::ContentServer::Fault;
using Pack::ChunkCompression;
using Testing::Noise;
using Testing::Progress;
using Testing::SubpackageWorld;

/// Transfers fail fast and are not retried by the helper, so that each fault shows in one round.
void QuickTransfers() {
    // These are static fields of the Java class, so they hold beyond one test; SetUp therefore
    // sets them anew each time.
    Engine::Java::JavaClass helper("com.tarn.nuvranativedownloader.DownloadHelper");
    // In seconds. Tests that need a transfer to hang set a larger value after SetUp.
    helper.SetStatic("StallTimeout", std::int32_t{1});
    helper.SetStatic("RetryCountLimit", std::int32_t{0});
}

bool ReadyTagStands() {
    // The tag is an ordinary file in the outer package, so its presence can be checked without
    // asking the service.
    return fs::exists(Core::FileSystem::OuterPackage::GetRealPath("TarnSetting/SubpackageReadyTag"));
}

std::vector<Pack::SubpackageChunk> MixedChunks() {
    // Covers plain and LZMA chunks, each once with several bundles and once with a single one. One
    // name contains a folder, which has to be created when the bundle is written.
    return {
        {"plain.bundleChunk", ChunkCompression::None, {"lonely", "extra/deep.bundle", "harbor"}},
        {"packed.bundleChunk", ChunkCompression::Lzma, {"scenes", "big.bundle"}},
        {"single.bundleChunk", ChunkCompression::None, {"atlas"}},
        {"packedsingle.bundleChunk", ChunkCompression::Lzma, {"solo.bundle"}},
    };
}

std::vector<Pack::SubpackageBundle> Extras() {
    return {{"extra/deep.bundle", Noise(3000, 1)},
            {"big.bundle", Noise(300000, 2)},
            {"solo.bundle", Engine::Bytes(40000, 7)}};
}

class DownloadServiceTest : public testing::Test {
protected:
    // Also undoes the long stall timeout that an earlier test may have left.
    void SetUp() override { QuickTransfers(); }
    void TearDown() override {
        // The reachability belongs to the application and not to the fixture, so a test on carrier
        // data would otherwise change the next one.
        Engine::Application::Current().reachability = Engine::Reachability::Local;
        // Ends the service by hand because members are destroyed in reverse order: progress would
        // go first, while the service may still hold its callback.
        service.reset();
    }

    void Start(SubpackageWorld& world) {
        // The package has to be complete before the service is built on its settings.
        world.Pack();
        service = std::make_unique<DownloadService>(world.setting);
    }

    std::unique_ptr<DownloadService> service;
    Progress progress;
};

TEST_F(DownloadServiceTest, BringsEveryBundleByteForByteAndThenTheReadyTag) {
    SubpackageWorld world(MixedChunks(), Extras());
    Start(world);
    EXPECT_FALSE(service->IsSubpackageReady());

    // The last argument tells whether the run is a background one, which matters on carrier data.
    service->DownloadSubpackage(4, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));

    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_EQ(progress.Last().error, SubpackageError::None);
    EXPECT_EQ(progress.Last().completed, progress.Last().total);
    for (const Progress::Call& call : progress.calls) EXPECT_GE(call.total, 0);
    EXPECT_TRUE(world.AllInPlace());
    EXPECT_TRUE(service->IsSubpackageReady());
    // An empty name gives the temporary folder itself, so this shows that the whole folder is gone
    // and not just one chunk.
    EXPECT_FALSE(fs::exists(DownloadService::GetTempChunkPath("")));
    // After a complete run the service is idle again, while an aborted one stays in Abort.
    EXPECT_EQ(service->State(), SubpackageState::Idle);

    // A second run finds nothing to fetch.
    Progress again;
    // Taken before the second run, so that the comparison below shows that no chunk was asked for
    // again.
    const int requests = world.server.Requests(world.ChunkPath("plain.bundleChunk"));
    service->DownloadSubpackage(4, again.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, again));
    // With nothing to fetch the first report is 1 of 1 and not 0 of 0, so a share worked out from
    // it is 1 and not a division by zero.
    EXPECT_EQ(again.calls.front().completed, 1);
    EXPECT_EQ(again.calls.front().total, 1);
    EXPECT_EQ(again.Last().state, SubpackageState::Complete);
    EXPECT_EQ(world.server.Requests(world.ChunkPath("plain.bundleChunk")), requests);
}

TEST_F(DownloadServiceTest, EndsEachFaultInItsStateAndErrorAndCompletesOnceItIsGone) {
    struct Case {
        const char* name;
        Fault fault;
        SubpackageError error;
    };
    // The MD5 case has no server fault, because there the transfer itself succeeds; the loop below
    // changes the content instead.
    const Case cases[] = {
        {"404", Fault::NotFound, SubpackageError::HttpStatusCode404Error},
        {"500", Fault::ServerError, SubpackageError::DownloadError},
        {"wrong MD5", Fault::None, SubpackageError::MD5Error},
        {"cut", Fault::CutMidBody, SubpackageError::DownloadError},
        {"stall", Fault::Stall, SubpackageError::DownloadError},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "harbor", "big.bundle"}}},
                              {{"big.bundle", Noise(200000, 3)}});
        Start(world);
        const std::string chunk = world.ChunkPath("plain.bundleChunk");
        // A copy of the right content, needed to mend the server after the MD5 case has replaced
        // it.
        const std::string good(Engine::AsText(world.subpackage.chunks[0].bytes));
        // The false content has the length of the right one, so a check of the size would not
        // notice it and only the hash can.
        if (test.error == SubpackageError::MD5Error) world.server.Put(chunk, std::string(good.size(), 'x'));
        world.server.SetFault(chunk, test.fault);
        // The fixture's progress is shared by the cases, and RunToEnd and Last must not see the
        // reports of the case before.
        progress.calls.clear();

        service->DownloadSubpackage(2, progress.Callback(), -1, false);
        ASSERT_TRUE(RunToEnd(*service, progress));
        EXPECT_EQ(progress.Last().state, SubpackageState::Abort);
        // Only the 404 and the wrong hash have errors of their own; a server error, a cut body and
        // a stall all end as DownloadError.
        EXPECT_EQ(progress.Last().error, test.error);
        EXPECT_EQ(service->State(), SubpackageState::Abort);
        EXPECT_FALSE(ReadyTagStands());

        world.server.Put(chunk, good);
        world.server.SetFault(chunk, Fault::None);
        progress.calls.clear();
        // The same service is started again from Abort; no new one is needed once the fault is
        // gone.
        service->DownloadSubpackage(2, progress.Callback(), -1, false);
        ASSERT_TRUE(RunToEnd(*service, progress));
        EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
        EXPECT_TRUE(world.AllInPlace());
        EXPECT_TRUE(ReadyTagStands());
        // Ends the service while this case's world still exists; the next case packs another world
        // and builds its own service.
        service.reset();
    }
}

TEST_F(DownloadServiceTest, TriesTheNextAddressWhenTheFirstIsDead) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "harbor"}}});
    // Has to be set before Start, which builds the service from these settings. The dead address
    // comes first, so the run can only succeed by going on to the second.
    world.setting.remoteURL =
        Engine::List<std::string>{Testing::ContentServer::DeadUrl() + "/cdn/", world.server.Url() + "/cdn"};
    Start(world);

    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
}

TEST_F(DownloadServiceTest, AFullDiskEndsTheRunAndARetryCompletesOnceThereIsRoom) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle"}}},
                          {{"big.bundle", Noise(400000, 4)}});
    Start(world);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, which plays the full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Files may grow to 100000 bytes, while the plain chunk holds a bundle of 400000, so the
    // transfer runs into the limit. The hard limit stays open, or the soft one could not be raised
    // again below.
    const rlimit small{.rlim_cur = 100000, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Abort);
    EXPECT_EQ(progress.Last().error, SubpackageError::HardDiskFullError);

    const rlimit room{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
    // The limit holds for the whole process, so it has to be lifted before the retry and for the
    // tests that follow.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
    // The retry went on from the partial file.
    EXPECT_LT(world.server.BytesSent(world.ChunkPath("plain.bundleChunk")),
              2 * static_cast<std::int64_t>(world.subpackage.chunks[0].bytes.size()));
}

TEST_F(DownloadServiceTest, PausesAndResumesFromWhereTheTransferStood) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle"}}},
                          {{"big.bundle", Noise(300000, 5)}});
    Start(world);
    const std::string chunk = world.ChunkPath("plain.bundleChunk");
    // The server stops in the middle of the body, which leaves a partial transfer for the pause to
    // catch.
    world.server.SetFault(chunk, Fault::Stall);
    // A timeout of 60 seconds keeps the stalled transfer from failing by itself, so that the pause
    // is what stops it.
    Engine::Java::JavaClass("com.tarn.nuvranativedownloader.DownloadHelper").SetStatic("StallTimeout", 60);

    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    const std::string partial = DownloadService::GetTempChunkPath("plain.bundleChunk_temp_0.temp");
    // The pause must wait until bytes are on the disk. With an empty file the resumed transfer
    // would begin at 0 and the last check would fail.
    ASSERT_TRUE(Testing::StepUntil([&] { return fs::exists(partial) && fs::file_size(partial) > 0; }, Testing::kStep));
    service->Pause();
    // The report comes from within Pause, as no frame is stepped in between.
    EXPECT_EQ(progress.Last().state, SubpackageState::Pause);
    EXPECT_EQ(progress.Last().error, SubpackageError::Pause);
    const std::size_t calls = progress.calls.size();
    service->Pause();
    EXPECT_EQ(progress.calls.size(), calls) << "a second pause does nothing";
    // Twenty frames show that a paused run does not start again by itself.
    Testing::StepFrames(20, Testing::kStep);
    EXPECT_EQ(service->State(), SubpackageState::Pause);

    // The stalled first transfer is released only once the resumed one has asked, so it cannot finish in its place.
    service->DownloadSubpackage(1, nullptr, -1, false);
    // Two range starts mean that the server has seen the request of the resumed transfer as well
    // as the first one.
    ASSERT_TRUE(Testing::StepUntil([&] { return world.server.RangeStarts(chunk).size() == 2; }, Testing::kStep));
    world.server.SetFault(chunk, Fault::None);
    // The resumed run was given no callback, yet its end is seen here: the callback from the first
    // call stays in use.
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
    // The transfer after the pause went on from what the first had written.
    const std::vector<std::int64_t> starts = world.server.RangeStarts(chunk);
    ASSERT_EQ(starts.size(), 2U);
    // A start above 0 means that the second request asked for the rest of the chunk and not for
    // the whole.
    EXPECT_GT(starts[1], 0);
}

TEST_F(DownloadServiceTest, ABackgroundRunWaitsForALocalNetworkWhenCarrierDataIsNotAllowed) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "harbor"}}});
    Start(world);
    Engine::Application::Current().reachability = Engine::Reachability::Carrier;

    service->DownloadSubpackage(2, progress.Callback(), -1, true);
    // The wait is reported within the call itself, before the run has asked the server for
    // anything.
    EXPECT_EQ(progress.Last().state, SubpackageState::WaitLocalAreaNetwork);
    EXPECT_EQ(progress.Last().error, SubpackageError::NetworkChange);
    // Fifty frames without a request show that the run really holds back and does not merely
    // report that it waits.
    Testing::StepFrames(50, Testing::kStep);
    EXPECT_EQ(world.server.Requests(world.ChunkPath("plain.bundleChunk")), 0);
    EXPECT_EQ(service->State(), SubpackageState::WaitLocalAreaNetwork);

    // The change of network is enough to set the waiting run going; DownloadSubpackage is not
    // called again.
    Engine::Application::Current().reachability = Engine::Reachability::Local;
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
}

TEST_F(DownloadServiceTest, AForegroundRunUsesCarrierData) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely"}}});
    Start(world);
    Engine::Application::Current().reachability = Engine::Reachability::Carrier;

    // The network is the same as in the background test; only the last argument differs, and with
    // false the run does not wait.
    service->DownloadSubpackage(2, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
}

TEST_F(DownloadServiceTest, ABrokenChunkEndsTheRunWithoutAnIncompleteBundle) {
    struct Case {
        const char* name;
        BundleCompressMethod method;
        std::int64_t extraSize;
    };
    const Case cases[] = {
        {"ends early", BundleCompressMethod::None, 500},
        {"zip", BundleCompressMethod::Zip, 0},
        {"lzma ends early", BundleCompressMethod::Lzma, 500},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Only the LZMA case has a chunk that is really packed. In the zip case the chunk is plain
        // and just the table says otherwise.
        const ChunkCompression compression =
            test.method == BundleCompressMethod::Lzma ? ChunkCompression::Lzma : ChunkCompression::None;
        SubpackageWorld world({{"c.bundleChunk", compression, {"lonely", "harbor"}}});
        // The table claims more of the last bundle than the chunk holds, or a method the client cannot decode.
        SubpackageInfo table = SubpackageInfo::Read(world.subpackage.table.bytes, "table");
        // The bundle is the last in its chunk, so 500 more bytes reach past the chunk's end. In
        // the zip case nothing is added, and the method alone causes the failure.
        table.BundleInfoDic["harbor"].BundleSize += test.extraSize;
        table.ChunkInfoDic["c.bundleChunk"].compressMethod = test.method;
        // Packs the altered table in place of the world's own. Start cannot be used, since it
        // would pack the unaltered one.
        world.Pack(table);
        service = std::make_unique<DownloadService>(world.setting);

        service->DownloadSubpackage(1, progress.Callback(), -1, false);
        ASSERT_TRUE(RunToEnd(*service, progress));
        EXPECT_EQ(progress.Last().state, SubpackageState::Abort);
        EXPECT_EQ(progress.Last().error, SubpackageError::DecodeError);
        EXPECT_FALSE(ReadyTagStands());
        // Some bytes of this bundle could be read before the chunk ran out, but a part must not
        // stand at the final path, where it would be taken for the whole.
        EXPECT_FALSE(fs::exists(AssetBundleUtils::GetAssetBundleOuterPackagePath("harbor")));
        service.reset();
    }
}

TEST_F(DownloadServiceTest, AnUrgentDownloadFetchesJustTheBundlesRange) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle", "harbor"}},
                           {"packed.bundleChunk", ChunkCompression::Lzma, {"scenes"}}},
                          {{"big.bundle", Noise(300000, 6)}});
    Start(world);
    std::vector<std::pair<std::string, std::int32_t>> answers;
    const auto record = [&](std::string name, std::int32_t error) { answers.emplace_back(name, error); };

    service->AddUrgentBundleDownloadTask("harbor", record);
    // A second request for a bundle that is still pending throws and leaves the first in force, so
    // its callback is not recorded and three answers are expected, not four.
    EXPECT_THROW(service->AddUrgentBundleDownloadTask("harbor", record), Engine::InvalidOperationError);
    service->AddUrgentBundleDownloadTask("scenes", record);
    service->AddUrgentBundleDownloadTask("nowhere", record);
    ASSERT_TRUE(Testing::StepUntil([&] { return answers.size() == 3; }, Testing::kStep));

    // The answers may come in any order. A bundle inside an LZMA chunk has no byte range of its
    // own to fetch and gets error 4; a name that the table does not know gets 16.
    EXPECT_THAT(answers, testing::UnorderedElementsAre(std::pair<std::string, std::int32_t>("harbor", 0),
                                                       std::pair<std::string, std::int32_t>("scenes", 4),
                                                       std::pair<std::string, std::int32_t>("nowhere", 16)));
    EXPECT_TRUE(world.InPlace("harbor"));
    const auto harbor = std::find_if(world.bundles.begin(), world.bundles.end(),
                                     [](const Pack::SubpackageBundle& bundle) { return bundle.name == "harbor"; });
    // Exactly the size of the one bundle was sent, so neither the 300000 bytes of its neighbour
    // nor the rest of the chunk came along.
    EXPECT_EQ(world.server.BytesSent(world.ChunkPath("plain.bundleChunk")),
              static_cast<std::int64_t>(harbor->bytes.size()));
    // Urgent downloads run beside the sub-package run and do not change its state.
    EXPECT_EQ(service->State(), SubpackageState::Idle);
}

} // namespace
} // namespace Tarn::Framework::Asset

namespace Tarn::Framework::Asset {
namespace {

TEST_F(DownloadServiceTest, QuittingInMidDownloadEndsTheTransfersAndTheWorkerAtOnce) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle"}}},
                          {{"big.bundle", Noise(300000, 8)}});
    Start(world);
    const std::string chunk = world.ChunkPath("plain.bundleChunk");
    world.server.SetFault(chunk, Fault::Stall);
    // Ten minutes, far beyond the five seconds allowed below, so a shutdown that waited for the
    // stall to end could not pass.
    Engine::Java::JavaClass("com.tarn.nuvranativedownloader.DownloadHelper").SetStatic("StallTimeout", 600);
    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    // The transfer has to be under way before the shutdown, or there would be nothing for it to
    // end.
    ASSERT_TRUE(Testing::StepUntil([&] { return world.server.BytesSent(chunk) > 0; }, Testing::kStep));

    // A stalled transfer waits ten minutes for its server; the quit must not.
    const auto asked = std::chrono::steady_clock::now();
    Engine::Application::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
}

} // namespace
} // namespace Tarn::Framework::Asset

namespace Tarn::Framework::Asset {
namespace {

TEST_F(DownloadServiceTest, AChunkThatKeepsFailingToSplitIsFetchedAnewByTheNextRetry) {
    SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "harbor"}}});
    Start(world);
    // A folder where the bundle's temporary file would go makes every split of the chunk fail.
    const std::string blocker = AssetBundleUtils::GetAssetBundleOuterPackagePath("harbor") + ".tempChunk";
    // A file cannot be opened for writing where a folder stands, so the split fails again and
    // again although the chunk itself is sound.
    Engine::CreateFolders(blocker);

    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    // Each failed split ends in Abort; the third gives the chunk up.
    const auto aborts = [&] {
        return std::count_if(progress.calls.begin(), progress.calls.end(),
                             [](const Progress::Call& call) { return call.state == SubpackageState::Abort; });
    };
    ASSERT_TRUE(Testing::StepUntil([&] { return aborts() == 3; }, Testing::kStep));
    // Five more frames show that there is no fourth attempt after the chunk was given up.
    Testing::StepFrames(5, Testing::kStep);
    EXPECT_EQ(aborts(), 3);
    EXPECT_EQ(progress.Last().error, SubpackageError::DecodeError);
    // The downloaded chunk is deleted when it is given up. Kept, it would be split again by the
    // next run instead of being fetched anew.
    EXPECT_FALSE(fs::exists(DownloadService::GetTempChunkPath("plain.bundleChunk")));
    EXPECT_FALSE(fs::exists(AssetBundleUtils::GetAssetBundleOuterPackagePath("harbor")));

    // Takes the cause away, so that the retry can write the temporary file at this path.
    fs::remove(blocker);
    progress.calls.clear();
    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    // One request served the three failed splits and one the retry, so a failed split alone does
    // not fetch the chunk again.
    EXPECT_EQ(world.server.Requests(world.ChunkPath("plain.bundleChunk")), 2);
    EXPECT_TRUE(world.AllInPlace());
    EXPECT_TRUE(ReadyTagStands());
    // No report of the retry has a total of 0, not even the early ones.
    for (const Progress::Call& call : progress.calls) EXPECT_GE(call.total, 1);
}

} // namespace
} // namespace Tarn::Framework::Asset

namespace Tarn::Framework::Asset {
namespace {

TEST_F(DownloadServiceTest, AFullDiskWhileSplittingEndsTheRunAndARetryCompletes) {
    // Zeros pack small, so the chunk arrives and only its decoded copy finds no room.
    SubpackageWorld world({{"packed.bundleChunk", ChunkCompression::Lzma, {"lonely", "zeros.bundle"}}},
                          {{"zeros.bundle", Engine::Bytes(400000, 0)}});
    Start(world);
    // Makes sure that the test fails where it is meant to: the packed chunk fits under the limit
    // of 100000 bytes, while the 400000 bytes unpacked from it do not.
    ASSERT_LT(world.subpackage.chunks[0].bytes.size(), 100000U);
    // Ignored so that a write over the limit returns an error and does not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{.rlim_cur = 100000, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Abort);
    // A lack of room while splitting is told apart from a broken chunk, which would end in
    // DecodeError.
    EXPECT_EQ(progress.Last().error, SubpackageError::HardDiskFullError);
    EXPECT_FALSE(ReadyTagStands());

    const rlimit room{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
    // The soft limit can go back up because the hard one was never lowered.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
    // Reports that still come during these frames are cleared below, so that RunToEnd judges the
    // retry alone.
    Testing::StepFrames(30, Testing::kStep);
    progress.calls.clear();
    service->DownloadSubpackage(1, progress.Callback(), -1, false);
    ASSERT_TRUE(RunToEnd(*service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    EXPECT_TRUE(world.AllInPlace());
}

} // namespace
} // namespace Tarn::Framework::Asset
