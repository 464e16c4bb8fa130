/*
 * Registers the battle's systems, lets a fresh world create them and compares the resulting groups
 * with written-out lists. The first test reads the members of a group as short names and checks
 * them in order, from the world's three top groups down to the battle's own. The second checks
 * that certain registered types stay out of the world and pins the number of battle types. Adding,
 * moving or renaming a system means changing these lists or the count.
 */
#include "battle/render/draw_systems.h"
#include "battle/render/render_test_system.h"
#include "battle/systems/battle_systems.h"
#include "battle/systems/bullet_systems.h"
#include "battle/systems/debug_systems.h"
#include "battle/systems/system_groups.h"
#include "battle/systems/targeting_systems.h"
#include "engine/ecs/world.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pell::ruk::systems {
namespace {

using testing::ElementsAre;

/// The run order of a group, by simple names.
std::vector<std::string> Members(Engine::World& world, Engine::SystemGroup& group) {
    (void)world;
    std::vector<std::string> names;
    for (const Engine::System* member : group.Members()) {
        const std::string& name = member->Name();
        // Keeps what follows the last dot, so "pell.ruk.systems.HateSystem" becomes "HateSystem".
        // A name without a dot stays whole, because npos + 1 wraps round to 0.
        names.push_back(name.substr(name.rfind('.') + 1));
    }
    return names;
}

template <class Group>
std::vector<std::string> Members(Engine::World& world) {
    // The lookup gives a null pointer for a system the world does not hold, and it is dereferenced
    // here, so the group has to be created before this call.
    return Members(world, *world.GetExistingSystem<Group>());
}

TEST(Pipeline, TheDeclarationsGiveTheBattlesRunOrder) {
    RegisterBattleSystems();
    Engine::World world;
    world.CreateRegisteredSystems();
    // ElementsAre compares position by position, so a right set of members in a wrong order fails
    // too.
    EXPECT_THAT(
        Members(world, world.SimulationGroup()),
        ElementsAre("BeginSimulationCommandBufferSystem", "InputSystemGroup", "MarchSystemGroup", "WeaponSystemGroup",
                    "RoutingSystemGroup", "UpdateStateSystemGroup", "UpdateRendererSystemGroup", "TransformSystemGroup",
                    "LateSimulationSystemGroup", "UpdateExtraInfoGroup", "EndSimulationCommandBufferSystem"));
    EXPECT_THAT(Members(world, world.InitializationGroup()),
                ElementsAre("ConversionSystem", "PrefabReadySystem", "SelectDrawRenderSystem"));
    // The recording device can draw instanced, so the selection made the instanced drawing, after the stock renderer.
    EXPECT_THAT(Members(world, world.PresentationGroup()),
                ElementsAre("UpdatePresentationSystemGroup", "RenderSystem", "DrawGpuSkinMeshSystem"));
    EXPECT_THAT(Members<group::InputSystemGroup>(world),
                ElementsAre("QuitBattleSystem", "StartBattleSystem", "MarchInputSystem", "SkillInputSystem",
                            "SpawnSoldierSystem"));
    EXPECT_THAT(Members<group::MarchSystemGroup>(world), ElementsAre("MarchSystem"));
    EXPECT_THAT(Members<group::WeaponSystemGroup>(world),
                ElementsAre("HateSystem", "ViolentMonsterSystem", "PlayerSoldierLayoutSystem", "WeaponSystem",
                            "SkillSystem", "RangeWeaponSystem", "WeaponSyncSystem"));
    EXPECT_THAT(Members<group::RoutingSystemGroup>(world), ElementsAre("RVOSystem", "BulletRoutingSystem"));
    EXPECT_THAT(Members<group::UpdateStateSystemGroup>(world),
                ElementsAre("HitReciverSystem", "InAirSystem", "RotationSystem", "TranslateSystem",
                            "UpdateCombHpSystem", "UpdateUnitStateSystem"));
    EXPECT_THAT(Members<group::UpdateRendererSystemGroup>(world),
                ElementsAre("UpdateAnimationSystem", "UpdateMaterialPropertySystem"));
    EXPECT_THAT(Members<group::UpdateExtraInfoGroup>(world),
                ElementsAre("UpdateWaveInfoSystem", "CheckGameOverSystem"));
}

TEST(Pipeline, TheSystemsMarkedSoAreNeverCreated) {
    RegisterBattleSystems();
    Engine::World world;
    world.CreateRegisteredSystems();
    EXPECT_EQ(world.GetExistingSystem<RandomHateSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<BulletWeaponSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<BulletSyncSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<EnergySystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<RotationTestSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<VelocityDebugRendererSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<HateDebugRendererSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<SoldierActionTestSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<SimpleDrawMeshSystem>(), nullptr) << "the device chose the instanced drawing";
    // A system that does have to exist. Without this check, a world that created nothing at all
    // would satisfy the null checks above.
    EXPECT_NE(world.GetExistingSystem<HateSystem>(), nullptr);
    int battleSystems = 0;
    for (const Engine::SystemType* type : Engine::RegisteredSystemTypes()) {
        // Counts registered types, whether or not this world created them, and the prefix leaves
        // out types from other namespaces. When both tests share a process, registration has run
        // twice by now, so the exact number also shows that repeating it adds no duplicates.
        if (type->fullName.starts_with("pell.ruk.systems.")) ++battleSystems;
    }
    EXPECT_EQ(battleSystems, 43) << "36 systems and 7 groups";
}

} // namespace
} // namespace pell::ruk::systems
