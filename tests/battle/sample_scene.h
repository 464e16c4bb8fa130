#pragma once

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
#include "support/paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pell::ruk::Testing {

constexpr float kSampleStep = 0.0166667F;
constexpr int kSampleMostFrames = 60 * 600;

/// The sample's resources folder and its battle scene in the default world, on `workers` job workers, driven as the
/// sample's script drives it. One at a time, on the main thread.
class SampleScene {
public:
    explicit SampleScene(int workers) {
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        components::RegisterAuthoringTypes();
        // The combs' looks: their bodies, footprints and hit-point bars.
        Engine::RegisterUiTypes();
        Engine::RegisterTypes<Engine::LineRenderer>();
        Tarn::Pack::WriteResourcesFolder(::Testing::SourcePath("sample/content/Resources"), folder_ / "resources");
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
        while ((*battle.PlayerBaseInfo()).combs.Count() < 5) ::Testing::StepFrames(1, kSampleStep);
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
        while (winTeam_ < 0 && outcome.frames < kSampleMostFrames) {
            ::Testing::StepFrames(1, kSampleStep);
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

    ::Testing::TempFolder folder_;
    Engine::World* world_ = nullptr;
    Engine::Ref<Engine::SceneObject> scene_;
    int winTeam_ = -1;
};

/// Level 1 of the sample to its end, after a quit in mid-spawn and a new start when asked.
inline SampleScene::Outcome PlaySample(int workers, bool quitInMidSpawn) {
    SampleScene scene(workers);
    scene.Start();
    if (quitInMidSpawn) {
        for (int frame = 0; frame < kSampleMostFrames && scene.Monsters() < 3; ++frame) {
            ::Testing::StepFrames(1, kSampleStep);
        }
        EXPECT_GE(scene.Monsters(), 3);
        Battle::RequiredInstance().QuitBattle();
        ::Testing::StepFrames(3, kSampleStep);
        EXPECT_EQ(scene.Monsters(), 0) << "no monster of the old battle is left";
        scene.Start();
    }
    return scene.PlayToTheEnd();
}

} // namespace pell::ruk::Testing
