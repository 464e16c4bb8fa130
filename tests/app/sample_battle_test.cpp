#include "battle/battle.h"
#include "battle/sample_scene.h"
#include "engine/ecs/world.h"

#include "support/frames.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

// The sample's battle, on its real content: the client plays level 1 by itself through its script, to the same end on
// one worker and on eight; and a hundred battles in a row, driven as the script drives them, leave nothing behind. The
// battle's other tests without the client are in the battle tests.

namespace pell::ruk {
namespace {

using testing::HasSubstr;
using testing::Not;

using Testing::kSampleStep;
using Testing::SampleScene;

constexpr int kMostFrames = 60 * 600;

struct ClientRun {
    int status = -1;
    std::string out;
};

/// Runs the real tarn-client on the real sample package, with stdout and stderr together. `combs` is what the sample's
/// script reads from TARN_SAMPLE_COMBS, when given.
ClientRun RunSample(const ::Testing::TempFolder& folder, const char* combs, const char* jobs = "1") {
    const std::string program = ::Testing::BuildPath("tarn-client");
    const std::string package = ::Testing::BuildPath("sample.zip");
    const std::string data = folder / "data";
    const std::string frames = std::to_string(kMostFrames);
    std::vector<const char*> argv = {program.c_str(), "--package", package.c_str(), "--data-dir", data.c_str(),
                                     "--headless",    "--dt",      "0.0166667",     "--frames",   frames.c_str(),
                                     "--jobs",        jobs,        nullptr};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("TARN_SAMPLE_COMBS=")) environment.emplace_back(*entry);
    }
    if (combs) environment.push_back(std::string("TARN_SAMPLE_COMBS=") + combs);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string out = folder / "output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.Read("output")};
}

/// The line that the sample prints at the end of its battle.
std::string OverLine(const std::string& out) {
    const std::size_t start = out.find("battle over:");
    return start == std::string::npos ? "" : out.substr(start, out.find('\n', start) - start);
}

#if defined(__SANITIZE_THREAD__)
// Under the thread checker a whole battle of the client takes minutes: it plays the one on eight workers, where the
// threads are, and a tenth of the long run.
constexpr bool kThreadChecker = true;
#else
constexpr bool kThreadChecker = false;
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainMemory = false; // the sanitizers keep freed memory aside for a while
#else
constexpr bool kPlainMemory = true;
#endif

TEST(SampleBattle, TheClientPlaysLevelOneToThePlayersWinAndWithOnlyTheCrystalTowerTheMonstersWin) {
    const ::Testing::TempFolder parallel;
    const ClientRun many = RunSample(parallel, nullptr, "8");
    EXPECT_EQ(many.status, 0) << many.out;
    EXPECT_THAT(many.out, HasSubstr("battle over: level 1 winner 0 frames "));
    EXPECT_THAT(many.out, Not(HasSubstr("[error]")));
    if (kThreadChecker) return;
    const ::Testing::TempFolder folder;
    const ClientRun played = RunSample(folder, nullptr);
    EXPECT_EQ(OverLine(played.out), OverLine(many.out)) << "one worker plays the same battle as eight";

    const ::Testing::TempFolder alone;
    const ClientRun lost = RunSample(alone, "crystal");
    EXPECT_EQ(lost.status, 0) << lost.out;
    EXPECT_THAT(lost.out, HasSubstr("battle over: level 1 winner 1 frames "));
    EXPECT_THAT(lost.out, Not(HasSubstr("[error]")));
}

/// The resident memory of this process in bytes.
std::size_t ResidentBytes() {
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(SampleBattle, AHundredBattlesWithQuitsAtRandomFramesLeaveNothingBehindAndMemoryFlat) {
    const ::Testing::LogCapture log;
    SampleScene scene(4);
    // Each level once, so that what the resources folder keeps of its templates is loaded before the count starts.
    for (const int level : {1, 2, 3}) {
        scene.Start(level);
        ::Testing::StepFrames(300, kSampleStep);
        Battle::RequiredInstance().QuitBattle();
        // The next level loads a frame after the quit, so its combs are placed from then on.
        ::Testing::StepFrames(3, kSampleStep);
    }
    ::Testing::StepFrames(3, kSampleStep);
    const int objects = Engine::Object::LiveCount();
    const int entities = scene.Entities();
    std::mt19937 random(2026);
    std::size_t warm = 0;
    const int rounds = kThreadChecker ? 10 : 100;
    for (int round = 1; round <= rounds; ++round) {
        const int level = std::uniform_int_distribution(1, 3)(random);
        const int quitAt = std::uniform_int_distribution(0, 1500)(random);
        scene.Start(level);
        for (int frame = 0; frame < quitAt && !scene.Over(); ++frame) ::Testing::StepFrames(1, kSampleStep);
        Battle::RequiredInstance().QuitBattle();
        // A second, as on the result window: the last beams and blasts end by their own time.
        ::Testing::StepFrames(60, kSampleStep);
        ASSERT_EQ(scene.Entities(), entities) << "battle " << round << " of level " << level << ", quit at " << quitAt;
        ASSERT_EQ(Engine::Object::LiveCount(), objects) << "battle " << round << " of level " << level;
        if (round == rounds / 5) warm = ResidentBytes();
    }
    if (kPlainMemory) {
        EXPECT_LT(ResidentBytes(), warm + 4 * 1024 * 1024)
            << "from " << warm << " bytes after " << rounds / 5 << " battles";
    }
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

} // namespace
} // namespace pell::ruk
