#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/battle_op_util.h"
#include "battle/comb.h"
#include "battle/components/authoring_types.h"
#include "battle/components/components.h"
#include "battle/level_info.h"
#include "battle/settings.h"
#include "battle/systems/battle_systems.h"
#include "engine/content/resources.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/world.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/template.h"
#include "engine/ui/ui_types.h"
#include "tools/pack/bundles/bundle_writer.h"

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

// The sample's battle, on its real content: the client plays level 1 by itself through its script, and the same
// battle, driven here as the script drives it, ends the same on any number of workers and after a quit in mid-spawn.

namespace pell::ruk {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr float kStep = 0.0166667F;
constexpr int kMostFrames = 60 * 600;

struct ClientRun {
    int status = -1;
    std::string out;
};

/// Runs the real tarn-client on the real sample package, with stdout and stderr together. `combs` is what the sample's
/// script reads from TARN_SAMPLE_COMBS, when given.
ClientRun RunSample(const Testing::TempFolder& folder, const char* combs, const char* jobs = "1") {
    const std::string program = Testing::BuildPath("tarn-client");
    const std::string package = Testing::BuildPath("sample.zip");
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

TEST(SampleBattle, TheClientPlaysLevelOneToThePlayersWinAndWithOnlyTheCrystalTowerTheMonstersWin) {
    const Testing::TempFolder folder;
    const ClientRun played = RunSample(folder, nullptr);
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_THAT(played.out, HasSubstr("battle over: level 1 winner 0 frames "));
    EXPECT_THAT(played.out, Not(HasSubstr("[error]")));
    const Testing::TempFolder parallel;
    const ClientRun many = RunSample(parallel, nullptr, "8");
    EXPECT_EQ(OverLine(many.out), OverLine(played.out)) << "eight workers play the same battle";

    const Testing::TempFolder alone;
    const ClientRun lost = RunSample(alone, "crystal");
    EXPECT_EQ(lost.status, 0) << lost.out;
    EXPECT_THAT(lost.out, HasSubstr("battle over: level 1 winner 1 frames "));
    EXPECT_THAT(lost.out, Not(HasSubstr("[error]")));
}

/// The sample's resources folder and its battle scene in the default world, on `workers` job workers, driven as the
/// sample's script drives it.
class SampleScene {
public:
    explicit SampleScene(int workers) {
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        components::RegisterAuthoringTypes();
        // The combs' looks: their bodies, footprints and hit-point bars.
        Engine::RegisterUiTypes();
        Engine::RegisterTypes<Engine::LineRenderer>();
        Tarn::Pack::WriteResourcesFolder(Testing::SourcePath("sample/content/Resources"), folder_ / "resources");
        Engine::Resources::Open(folder_ / "resources");
        Setting::SetSource(
            [](std::string_view path, const Engine::Type& type) { return Engine::Resources::Load(path, &type); });
        Engine::Jobs::SetWorkerCount(workers);
        systems::RegisterBattleSystems();
        world_ = &Engine::World::CreateDefault();
        scene_ = Engine::Instantiate(Engine::Resources::Load<Engine::SceneObject>("Prefab/Battle/BattleScene"));
    }
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;
    ~SampleScene() {
        Engine::DestroyImmediate(scene_);
        Engine::World::DestroyDefault();
        Engine::Jobs::SetWorkerCount(1);
        Setting::SetSource(nullptr);
    }

    /// Starts a level and places the script's combs in area 1.
    void Start(int level = 1) {
        winTeam_ = -1;
        Battle& battle = Battle::RequiredInstance();
        battle.StartBattle(
            level, [this](BattleResultInfo result) { winTeam_ = result.winTeam; }, nullptr);
        // Paused while the combs drop, so that the battle starts running with all of them.
        utils::BattleOpUtil::PauseGame();
        Place("CrystalTower", {3.5F, 0, 6});
        Place("LaserTower", {10.4F, 0, 18});
        Place("Turret", {7, 0, 14});
        Place("ShortInfantry", {12, 0, 15});
        Place("M60", {6, 0, 16});
        while ((*battle.PlayerBaseInfo()).combs.Count() < 5) ::Testing::StepFrames(1, kStep);
        utils::BattleOpUtil::ResumeGame();
    }

    int Monsters() const { return world_->CreateQuery(Engine::QueryDescription().All<components::Monster>()).Count(); }
    /// Entities, leaving out what is left of destroyed monsters: that goes when the next battle runs.
    int Entities() const {
        int count = 0;
        for (const auto& archetype : world_->Archetypes()) count += archetype->IsRemnant() ? 0 : archetype->Count();
        return count;
    }
    bool Over() const { return winTeam_ >= 0; }

    struct Outcome {
        int frames = 0;
        int winTeam = -1;
        std::uint64_t digest = 0;
    };

    Outcome PlayToTheEnd() {
        Outcome outcome;
        while (winTeam_ < 0 && outcome.frames < kMostFrames) {
            ::Testing::StepFrames(1, kStep);
            ++outcome.frames;
        }
        outcome.winTeam = winTeam_;
        outcome.digest = world_->StateDigest();
        return outcome;
    }

private:
    static void Place(const std::string& name, Engine::Vector3 position) {
        const auto go = Engine::Instantiate(Engine::Resources::Load<Engine::SceneObject>("Prefab/Battle/Comb/" + name));
        go->GetTransform()->SetPosition(position);
        utils::BattleOpUtil::PlaceComb(utils::AreaUtil::AREA_1, go);
    }

    Testing::TempFolder folder_;
    Engine::World* world_ = nullptr;
    Engine::Ref<Engine::SceneObject> scene_;
    int winTeam_ = -1;
};

SampleScene::Outcome Play(int workers, bool quitInMidSpawn) {
    SampleScene scene(workers);
    scene.Start();
    if (quitInMidSpawn) {
        for (int frame = 0; frame < kMostFrames && scene.Monsters() < 3; ++frame) ::Testing::StepFrames(1, kStep);
        EXPECT_GE(scene.Monsters(), 3);
        Battle::RequiredInstance().QuitBattle();
        ::Testing::StepFrames(3, kStep);
        EXPECT_EQ(scene.Monsters(), 0) << "no monster of the old battle is left";
        scene.Start();
    }
    return scene.PlayToTheEnd();
}

TEST(SampleBattle, LevelOneEndsInTheSameStateOnOneWorkerAndOnEightAndWhenStartedAgainAfterAQuitInMidSpawn) {
    const SampleScene::Outcome alone = Play(1, false);
    EXPECT_EQ(alone.winTeam, 0) << alone.frames << " frames";
    const SampleScene::Outcome many = Play(8, false);
    EXPECT_EQ(many.frames, alone.frames);
    EXPECT_EQ(many.digest, alone.digest);
    const SampleScene::Outcome again = Play(1, true);
    EXPECT_EQ(again.winTeam, 0);
    const SampleScene::Outcome againMany = Play(8, true);
    EXPECT_EQ(againMany.frames, again.frames);
    EXPECT_EQ(againMany.digest, again.digest);
    // Its entities have other handles than those of the first battle, so only its length is compared with that.
    EXPECT_EQ(again.frames, alone.frames) << "the battle started again lasts as long as the first";
}

TEST(SampleBattle, EveryLevelLoadsAndPlaysToAnEndWithoutAnError) {
    const Testing::LogCapture log;
    SampleScene scene(1);
    for (const int level : {1, 2, 3}) {
        scene.Start(level);
        const SampleScene::Outcome outcome = scene.PlayToTheEnd();
        EXPECT_GE(outcome.winTeam, 0) << "level " << level << " ends";
        EXPECT_EQ(Battle::RequiredInstance().LevelId(), level);
        Battle::RequiredInstance().QuitBattle();
        ::Testing::StepFrames(2, kStep);
    }
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

/// The resident memory of this process in bytes.
std::size_t ResidentBytes() {
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainMemory = false; // the sanitizers keep freed memory aside for a while
#else
constexpr bool kPlainMemory = true;
#endif

TEST(SampleBattle, AHundredBattlesWithQuitsAtRandomFramesLeaveNothingBehindAndMemoryFlat) {
    const Testing::LogCapture log;
    SampleScene scene(4);
    // Each level once, so that what the resources folder keeps of its templates is loaded before the count starts.
    for (const int level : {1, 2, 3}) {
        scene.Start(level);
        ::Testing::StepFrames(300, kStep);
        Battle::RequiredInstance().QuitBattle();
        // The next level loads a frame after the quit, so its combs are placed from then on.
        ::Testing::StepFrames(3, kStep);
    }
    ::Testing::StepFrames(3, kStep);
    const int objects = Engine::Object::LiveCount();
    const int entities = scene.Entities();
    std::mt19937 random(2026);
    std::size_t warm = 0;
    for (int round = 1; round <= 100; ++round) {
        const int level = std::uniform_int_distribution(1, 3)(random);
        const int quitAt = std::uniform_int_distribution(0, 1500)(random);
        scene.Start(level);
        for (int frame = 0; frame < quitAt && !scene.Over(); ++frame) ::Testing::StepFrames(1, kStep);
        Battle::RequiredInstance().QuitBattle();
        // A second, as on the result window: the last beams and blasts end by their own time.
        ::Testing::StepFrames(60, kStep);
        if (scene.Entities() != entities) {
            for (const auto& a : Engine::World::Default()->Archetypes()) {
                if (a->Count() == 0) continue;
                std::string names;
                for (int t : a->Types()) names += Engine::GetComponentInfo(t).name + " ";
                ADD_FAILURE() << a->Count() << ": " << names;
            }
        }
        ASSERT_EQ(scene.Entities(), entities) << "battle " << round << " of level " << level << ", quit at " << quitAt;
        ASSERT_EQ(Engine::Object::LiveCount(), objects) << "battle " << round << " of level " << level;
        if (round == 20) warm = ResidentBytes();
    }
    if (kPlainMemory) {
        EXPECT_LT(ResidentBytes(), warm + 4 * 1024 * 1024) << "from " << warm << " bytes after 20 battles";
    }
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

} // namespace
} // namespace pell::ruk
