#include "engine/base/file.h"
#include "tools/pack/pack.h"

#include "client_process.h"
#include "window_close.h"

#include "support/paths.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <thread>

// The sample's battle window in a real window, played through real pointer events: a menu, a level, combs dragged
// onto the base, a pan and a zoom of the camera, the result, back to the menu, and a second battle. What is alive at
// the end is the same after one battle and after two.

namespace Tarn::App {
namespace {

using testing::HasSubstr;
using testing::Not;

// The window is 1280 x 720, the design size of the menu and the battle window, so design units are pixels of the
// window, counted here from its top left corner. The menu's carousel holds the card in its middle at kLevelCard; a
// drag of one card's width to the left brings the next one there, and Play below it plays the card in the middle.
constexpr std::pair<int, int> kLevelCard{655, 332};
constexpr std::pair<int, int> kNextLevelCard{405, 332};
constexpr std::pair<int, int> kPreviousLevelCard{905, 332};
constexpr std::pair<int, int> kPlayButton{655, 589};
constexpr std::pair<int, int> kCrystalCard{70, 651};
constexpr std::pair<int, int> kEnergyCard{650, 651};
constexpr std::pair<int, int> kPauseButton{1232, 32};
constexpr std::pair<int, int> kLeaveButton{640, 452};
constexpr std::pair<int, int> kBackButton{640, 476};

// The battle runs faster than real time, so that the monsters reach the crystal within seconds.
constexpr const char* kFrameSeconds = "0.1";
constexpr auto kLongestWait = std::chrono::seconds(120);

/// What a run left alive, as the client logs it at the end.
struct LiveCounts {
    int objects = -1;
    int entities = -1;
    int remnants = -1;
    int bundles = -1;
    bool operator==(const LiveCounts&) const = default;
};

LiveCounts ReadLiveCounts(const std::string& log) {
    static const std::regex line(R"(Live at the end: (\d+) objects, (\d+) entities and (\d+) remnants, (\d+) bundles)");
    std::smatch found;
    if (!std::regex_search(log, found, line)) return {};
    return {std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[3]), std::stoi(found[4])};
}

/// One run of the client on the sample, its own menu included, played with xdotool.
class Player {
public:
    Player(const Testing::TempFolder& folder, const std::string& package, int battles)
        : folder_(folder),
          client_(folder,
                  {"--package", package, "--data-dir", folder / "data", "--dt", kFrameSeconds, "--size", "1280x720"},
                  {{"TARN_LIVE_COUNTS", "1"}, {"TARN_TEST_BATTLES", std::to_string(battles)}}),
          window_(WaitForWindow(client_.Pid(), "Tarn")) {}

    bool HasWindow() const { return window_ != 0; }

    std::string Log() const { return folder_.Read("stderr"); }

    /// Waits until the log holds `text`; false when it does not come in time.
    bool WaitFor(const std::string& text) const {
        const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (folder_.Read("stderr").find(text) != std::string::npos) return true;
            // The client runs in its own process in real time; there is nothing to step.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Click(std::pair<int, int> at) const {
        Run(fmt::format("mousemove --window {} {} {} sleep 0.1 click 1 sleep 0.2", window_, at.first, at.second));
    }

    /// Presses at `from`, moves in steps that frames see, and lets go at `to`.
    void Drag(std::pair<int, int> from, std::pair<int, int> to) const {
        std::string steps =
            fmt::format("mousemove --window {} {} {} mousedown 1 sleep 0.15", window_, from.first, from.second);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            const int x = from.first + (to.first - from.first) * i / kSteps;
            const int y = from.second + (to.second - from.second) * i / kSteps;
            steps += fmt::format(" mousemove --window {} {} {} sleep 0.1", window_, x, y);
        }
        Run(steps + " sleep 0.2 mouseup 1 sleep 0.2");
    }

    /// Turns the wheel away from the player, which stands for two fingers spreading: a zoom in.
    void WheelIn(std::pair<int, int> at, int notches) const {
        std::string steps = fmt::format("mousemove --window {} {} {}", window_, at.first, at.second);
        for (int i = 0; i < notches; ++i) steps += " click 4 sleep 0.15";
        Run(steps);
    }

    Outcome End() { return client_.Wait(); }

private:
    static void Run(const std::string& arguments) {
        const int status = std::system(("xdotool " + arguments).c_str());
        EXPECT_EQ(status, 0) << arguments;
    }

    const Testing::TempFolder& folder_;
    ClientProcess client_;
    unsigned long window_;
};

/// The sample's content with an observer as its entry script, which runs the sample's own entry script, packed as
/// "SampleEntry", and logs the battle's progress.
std::string PackSampleWithObserver(const Testing::TempFolder& folder) {
    std::vector<Pack::PackageFile> files = Pack::ReadContentFolder(Testing::SourcePath("sample/content"));
    const Engine::Bytes observer = Engine::ReadFile(Testing::SourcePath("tests/app/scripts/sample_observer.lua"));
    const auto entry = std::find_if(files.begin(), files.end(), [](const Pack::PackageFile& file) {
        return file.virtualPath.ends_with("LuaProject/RequireList.lua");
    });
    if (entry == files.end()) {
        ADD_FAILURE() << "the sample has no entry script";
        return {};
    }
    Pack::PackageFile sample = *entry;
    sample.virtualPath.replace(sample.virtualPath.size() - std::string_view("RequireList.lua").size(),
                               std::string::npos, "SampleEntry.lua");
    entry->bytes = observer;
    files.push_back(std::move(sample));
    const std::string package = folder / "sample.zip";
    Pack::WritePackage(std::move(files), package);
    return package;
}

/// Level 1 with its tutorial: the crystal and an energy comb dragged onto the base, a pan and a zoom, then the
/// monsters' win and the result's way back.
void PlayFirstBattle(Player& player) {
    ASSERT_TRUE(player.WaitFor("menu shown after 0 battles")) << player.Log();
    // A look at the next level first, and back. While the cards move, the menu's canvas draws in more batches than
    // before, and it keeps a mesh for as many batches as it has ever drawn: every run drags, so every run keeps them.
    player.Drag(kLevelCard, kNextLevelCard);
    player.Drag(kLevelCard, kPreviousLevelCard);
    player.Click(kLevelCard);
    ASSERT_TRUE(player.WaitFor("level 1 chosen")) << player.Log();
    ASSERT_TRUE(player.WaitFor("battle state kLoading")) << player.Log();
    // Far out in the area that faces the monsters, so that they reach it soon.
    player.Drag(kCrystalCard, {620, 160});
    ASSERT_TRUE(player.WaitFor("battle state kRunning")) << "the battle begins once the crystal stands\n"
                                                         << player.Log();
    player.Drag(kEnergyCard, {560, 330});
    player.Drag({900, 250}, {700, 330});
    player.WheelIn({640, 300}, 3);
    ASSERT_TRUE(player.WaitFor("battle state kGameOver")) << player.Log();
    player.Click(kBackButton);
    ASSERT_TRUE(player.WaitFor("menu shown after 1 battles")) << player.Log();
}

/// Level 2, brought to the middle of the carousel and played with Play: the crystal, then pause and leave.
void PlaySecondBattle(Player& player) {
    player.Drag(kLevelCard, kNextLevelCard);
    player.Click(kPlayButton);
    ASSERT_TRUE(player.WaitFor("level 2 chosen")) << player.Log();
    ASSERT_TRUE(player.WaitFor("battle state kLoading")) << player.Log();
    player.Drag(kCrystalCard, {480, 420});
    ASSERT_TRUE(player.WaitFor("battle state kRunning")) << player.Log();
    player.Click(kPauseButton);
    player.Click(kLeaveButton);
    ASSERT_TRUE(player.WaitFor("menu shown after 2 battles")) << player.Log();
}

struct PlayedRun {
    Outcome outcome;
    LiveCounts live;
};

TEST(SampleBattleWindow, APlayerBuildsMovesTheCameraFinishesABattleAndLeavesAnotherAndNothingIsLeftBehind) {
    const Testing::TempFolder folder;
    const std::string package = PackSampleWithObserver(folder);
    PlayedRun runs[2];
    for (int battles = 1; battles <= 2; ++battles) {
        const Testing::TempFolder played;
        Player player(played, package, battles);
        ASSERT_TRUE(player.HasWindow());
        PlayFirstBattle(player);
        if (battles == 2) PlaySecondBattle(player);
        PlayedRun& run = runs[battles - 1];
        run.outcome = player.End();
        run.live = ReadLiveCounts(run.outcome.err);
        EXPECT_EQ(run.outcome.status, 0) << run.outcome.err;
        EXPECT_THAT(run.outcome.err, Not(HasSubstr("[error]")));
        EXPECT_THAT(run.outcome.out, HasSubstr("battle over: level 1 winner 1 frames ")) << "the crystal fell";
        EXPECT_EQ(run.live.entities, 0) << "no entity outlives its battle";
    }
    // Between the battle's start and its end the camera was panned sideways and brought down by the zoom.
    static const std::regex camera(R"(camera at (-?[\d.]+) (-?[\d.]+) (-?[\d.]+))");
    const std::string& log = runs[0].outcome.err;
    std::vector<std::array<float, 3>> places;
    for (auto at = std::sregex_iterator(log.begin(), log.end(), camera); at != std::sregex_iterator(); ++at) {
        places.push_back({std::stof((*at)[1]), std::stof((*at)[2]), std::stof((*at)[3])});
    }
    ASSERT_EQ(places.size(), 2U) << log;
    EXPECT_GT(std::abs(places[1][0] - places[0][0]) + std::abs(places[1][2] - places[0][2]), 1.0F);
    EXPECT_LT(places[1][1], places[0][1] - 1.0F);
    // What a battle leaves is what the one before it left: objects and bundles, and no entity but the remnants that
    // the next battle clears.
    EXPECT_EQ(runs[1].live.objects, runs[0].live.objects);
    EXPECT_EQ(runs[1].live.bundles, runs[0].live.bundles);
    EXPECT_GE(runs[0].live.objects, 0) << runs[0].outcome.err;
}

} // namespace
} // namespace Tarn::App
