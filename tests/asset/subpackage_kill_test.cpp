/*
 * Runs downloads in a child process, so that a run can be killed at any moment and its memory
 * measured apart from the test's own. `SpawnClient` starts this same program again, filtered down
 * to `ClientRun`, and hands it the folders and speed limit in one environment variable; the
 * server's URL travels in a second one, which the parent must set before it spawns. The parent
 * keeps the content server and judges the outcome by the child's exit status, the files it left
 * and the ranges it requested.
 */
#include "asset/asset_bundle_utils.h"
#include "asset/download_service.h"
#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "engine/base/file.h"
#include "engine/java/md5.h"
#include "engine/scene/application.h"
#include "subpackage_fixture.h"
#include "support/frames.h"
#include "support/paths.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace Tarn::Framework::Asset {
namespace {

namespace fs = std::filesystem;
using Pack::ChunkCompression;
using Testing::Noise;

// Doubles as the switch for `ClientRun`: without it that test skips itself, as in an ordinary run
// of the whole program.
constexpr const char* kChildVariable = "TARN_SUBPACKAGE_CHILD";
constexpr double kChildSpeedLimit = 2000000; // bytes per second, so that a run lasts long enough to be cut

/// Starts this test program as the client of a download run with a speed limit; the caller waits for it.
pid_t SpawnClient(double speedLimit = kChildSpeedLimit) {
    // The three fields are split again at '|' in `ClientRun`, so their order is fixed and neither
    // path may contain that character.
    const std::string variable = fmt::format("{}={}|{}|{}", kChildVariable, Engine::Application::Current().packagePath,
                                             Engine::Application::Current().persistentDataPath, speedLimit);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    environment.push_back(variable);
    // Pointers are taken only once `environment` is complete, since a later `emplace_back` could
    // move the strings and leave them dangling. The same holds for `words` and `argv` below.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    // Both arrays must end in a null pointer, which is how the spawned program finds their end.
    envp.push_back(nullptr);
    std::vector<std::string> words = Testing::ProgramCommand(fs::read_symlink("/proc/self/exe").string());
    words.emplace_back("--gtest_filter=SubpackageKill.ClientRun");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed spawn comes back as a nonzero return value; -1 lets callers test for a pid above 0.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Returns the raw status, to be read with the `WIF...` macros. The call also reaps the child, so
// it may be made once for a pid.
int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

/// The peak resident memory of this process so far, in bytes.
std::int64_t PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives `ru_maxrss` in units of 1024 bytes. The value is a high-water mark that never
    // falls.
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// The client's side: one download run in the packages that the variable names, to its end. It leaves the memory that
// the run took beyond what the process held before in "extra-memory" of the data folder.
TEST(SubpackageKill, ClientRun) {
    const char* value = std::getenv(kChildVariable);
    if (!value) GTEST_SKIP() << "run by SubpackageKill.ResumesToIdenticalFilesWheneverTheClientIsKilled";
    const std::vector<std::string_view> parts = Engine::Split(value, '|');
    Engine::Application::Current().packagePath = std::string(parts.at(0));
    Engine::Application::Current().persistentDataPath = std::string(parts.at(1));
    Core::FileSystem::InnerPackage::Init();
    Core::FileSystem::OuterPackage::Init();
    AssetBundleLoaderSetting setting;
    setting.remoteURL = Engine::List<std::string>{std::getenv("TARN_SUBPACKAGE_URL")};
    DownloadService service(setting);
    Testing::Progress progress;
    // Taken after the packages and the service are set up, so their memory is not charged to the
    // run. As this is a peak too, the difference shows just the growth beyond it.
    const std::int64_t before = PeakMemory();
    service.DownloadSubpackage(2, progress.Callback(), std::stod(std::string(parts.at(2))), false);
    ASSERT_TRUE(Testing::RunToEnd(service, progress));
    EXPECT_EQ(progress.Last().state, SubpackageState::Complete);
    // The parent reads this number back after the child has exited, from the same data folder.
    Engine::WriteFileAtomically(std::string(parts.at(1)) + "/extra-memory",
                                Engine::AsBytes(std::to_string(PeakMemory() - before)));
}

TEST(SubpackageKill, ResumesToIdenticalFilesWheneverTheClientIsKilled) {
    // The two noise bundles add 1.5 million bytes that LZMA cannot shrink. At 2,000,000 bytes a
    // second they alone need about 0.75 s, which leaves room for the kills below to land in
    // mid-run.
    Testing::SubpackageWorld world({{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle", "harbor"}},
                                    {"packed.bundleChunk", ChunkCompression::Lzma, {"scenes", "noise.bundle"}},
                                    {"single.bundleChunk", ChunkCompression::None, {"atlas"}}},
                                   {{"big.bundle", Noise(900000, 11)}, {"noise.bundle", Noise(600000, 12)}});
    world.Pack();
    setenv("TARN_SUBPACKAGE_URL", (world.server.Url() + "/cdn").c_str(), 1);
    const std::string readyTag = Core::FileSystem::OuterPackage::GetRealPath("TarnSetting/SubpackageReadyTag");

    // Holds after a kill at any point: a bundle may be absent, but one that exists must be whole.
    const auto checkNothingBroken = [&] {
        // No bundle file stands with other bytes than its own, and the tag only beside all of them.
        for (const Pack::SubpackageBundle& bundle : world.bundles) {
            const std::string path = AssetBundleUtils::GetAssetBundleOuterPackagePath(bundle.name);
            if (fs::exists(path)) {
                EXPECT_TRUE(world.InPlace(bundle.name)) << bundle.name;
            }
        }
        if (fs::exists(readyTag)) {
            EXPECT_TRUE(world.AllInPlace());
        }
    };

    int kills = 0;
    // Each client inherits the files of the one before, so the kills strike at different depths of
    // one continued download and not of eleven fresh ones.
    for (const int milliseconds : {0, 30, 80, 150, 250, 350, 450, 550, 700, 850, 1000}) {
        const pid_t client = SpawnClient();
        ASSERT_GT(client, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        // A client that has already exited stays a zombie until `WaitFor`, so the pid still names
        // it and the signal does nothing.
        kill(client, SIGKILL);
        const int status = WaitFor(client);
        // True just for a client that the signal ended; one that finished first counts as no kill.
        if (WIFSIGNALED(status)) ++kills;
        checkNothingBroken();
    }
    // Later clients may find little left to do and exit before their signal, so fewer than eleven
    // kills are accepted.
    EXPECT_GE(kills, 5);

    const pid_t client = SpawnClient();
    ASSERT_GT(client, 0);
    const int status = WaitFor(client);
    ASSERT_TRUE(WIFEXITED(status));
    // A gtest program exits with 0 when nothing failed, so this carries the child's own
    // expectations over to the parent.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(world.AllInPlace());
    EXPECT_TRUE(fs::exists(readyTag));

    // Each chunk went on from where the last run stood: no request started over below an earlier one.
    for (const Pack::PackageFile& chunk : world.subpackage.chunks) {
        const std::vector<std::int64_t> starts = world.server.RangeStarts(world.ChunkPath(chunk.virtualPath));
        // Equal neighbours pass: starts of 0, 0, 4096 are fine, while 0, 4096, 0 would mean a
        // restart.
        EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end())) << chunk.virtualPath;
    }
}

TEST(SubpackageKill, FetchesAndSplitsA500MegabyteChunkInLittleMemory) {
    // 250 MiB is 262,144,000 bytes, so the chunk of two bundles has 524,288,000. Holding even one
    // bundle in memory would break the limit of 64 MiB.
    constexpr std::int64_t kBundleSize = 250LL << 20;
    constexpr std::int64_t kAllowed = 64LL << 20;
    Testing::TempFolder source;
    const std::string chunkPath = source / "huge.bundleChunk";
    {
        // Two bundles of noise, one after the other, written block by block.
        Engine::File chunk(chunkPath, Engine::File::Mode::Create);
        // One block of 1 MiB is reused for all 500 writes, which keeps this process small as well.
        Engine::Bytes block = Noise(1 << 20, 13);
        for (std::int64_t offset = 0; offset < 2 * kBundleSize; offset += static_cast<std::int64_t>(block.size())) {
            // Stamps each block with its own offset, so that blocks differ and a bundle cut at the
            // wrong place shows.
            std::memcpy(block.data(), &offset, sizeof offset);
            chunk.WriteAt(offset, block);
        }
    }
    Testing::SubpackageWorld world({{"small.bundleChunk", ChunkCompression::None, {"lonely", "harbor"}}});
    SubpackageInfo table = SubpackageInfo::Read(world.subpackage.table.bytes, "table");
    // The file must be complete and closed before its MD5 is taken, hence the inner scope above.
    table.ChunkInfoDic["huge.bundleChunk"] = {"huge.bundleChunk", Engine::Java::FileMd5(chunkPath), 2 * kBundleSize,
                                              BundleCompressMethod::None};
    for (const int i : {0, 1}) {
        const std::string name = fmt::format("huge_{}.bundle", i);
        table.BundleSequence.push_back(name);
        // The last field is where the bundle begins in the chunk: 0 for the first and 262,144,000
        // for the second.
        table.BundleInfoDic[name] = {"", kBundleSize, "huge.bundleChunk", i * kBundleSize};
    }
    world.server.PutFile("cdn/huge.bundleChunk", chunkPath);
    world.Pack(table);
    setenv("TARN_SUBPACKAGE_URL", (world.server.Url() + "/cdn").c_str(), 1);

    const pid_t client = SpawnClient(-1);
    ASSERT_GT(client, 0);
    const int status = WaitFor(client);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string data = Engine::Application::Current().persistentDataPath;
    const std::int64_t extra = std::stoll(std::string(Engine::AsText(Engine::ReadFile(data + "/extra-memory"))));
    EXPECT_LT(extra, kAllowed) << "the run took " << (extra >> 20) << " MiB";
    for (const int i : {0, 1}) {
        const std::string path = AssetBundleUtils::GetAssetBundleOuterPackagePath(fmt::format("huge_{}.bundle", i));
        // The size is compared first, since the bundle's content is sampled only in its first
        // eight bytes.
        ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(path)), kBundleSize);
        const Engine::File bundle(path, Engine::File::Mode::Read);
        std::int64_t first = -1;
        bundle.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(&first), sizeof first));
        EXPECT_EQ(first, i * kBundleSize) << "the bundle starts with its own first block";
    }
    // Covers just "lonely" and "harbor": the huge bundles were added to the table and not to
    // `world.bundles`.
    EXPECT_TRUE(world.AllInPlace());
}

} // namespace
} // namespace Tarn::Framework::Asset
