/*
 * Drives two systems by hand, next to the updates of a bare world: one gives bullets a visual and
 * takes it away again, the other pays out the energy of combs. Both tests alternate the system's
 * own Update with world.Update, and that order decides what can be seen at each check. The visuals
 * are replaced by a recorder that registers itself as the shared instance.
 */
#include "battle/skill_effects.h"
#include "battle/systems/bullet_systems.h"
#include "battle_scene.h"
#include "combat_world.h"

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;

/// The bullet visuals as the registry keeps them: ids from 1, their poses, and those taken away.
class Visuals : public IBulletVisuals {
public:
    Visuals() { SetInstance(this); }
    // Clears the shared instance, so that nothing keeps a pointer to a dead recorder.
    ~Visuals() override { SetInstance(nullptr); }

    int AddBullteParticle(BulletType /*type*/, Engine::Vector3 /*position*/, Engine::Quaternion /*rotation*/) override {
        const std::lock_guard lock(mutex_);
        return ++added;
    }
    void SyncBullteParticle(int /*id*/, Engine::Vector3 /*position*/, Engine::Quaternion /*rotation*/) override {
        ++synced;
    }
    void DistroyParticle(int id) override {
        const std::lock_guard lock(mutex_);
        removed.push_back(id);
    }

    int added = 0;
    std::atomic<int> synced{0};
    std::vector<int> removed;

private:
    std::mutex mutex_;
};

TEST(BulletSyncSystem, GivesEachBulletAVisualUntilTheBulletIsGone) {
    const Visuals visuals;
    Engine::World world;
    BulletSyncSystem& sync = world.GetOrCreateSystem<BulletSyncSystem>();
    const Entity bullet = world.CreateEntity(Bullet{}, Engine::Position{}, Engine::Rotation{});
    EXPECT_FALSE(world.GetExistingSystem<BulletRoutingSystem>()) << "the world makes neither on its own";

    sync.Update();
    // The id is looked up on the bullet only after a world update has followed the system's.
    world.Update(0.1F);
    EXPECT_EQ(world.GetComponent<BulletState>(bullet).id, 1);
    sync.Update();
    EXPECT_EQ(visuals.synced, 1);
    world.DestroyEntity(bullet);
    EXPECT_TRUE(world.Exists(bullet)) << "its visual's id outlives it";
    // The system first hands back the visual of the destroyed bullet; after the next world update
    // the entity itself is gone.
    sync.Update();
    world.Update(0.1F);
    EXPECT_THAT(visuals.removed, testing::ElementsAre(1));
    EXPECT_FALSE(world.Exists(bullet));
}

TEST(EnergySystem, AddsTheProductionOfEachCombWhoseTimeIsUp) {
    const Testing::BattleScene scene;
    scene.battle->StartBattle(1, nullptr, nullptr);
    Engine::World world;
    EnergySystem& energy = world.GetOrCreateSystem<EnergySystem>();
    world.CreateEntity(CombEnergy{3, 0.25F, 0});
    world.CreateEntity(CombEnergy{5, 0.5F, 0});
    EXPECT_EQ(energy.GetEnergyCount(), 2);
    for (int frame = 0; frame < 4; ++frame) {
        // The four steps add up to exactly 0.5, as 0.125 has an exact float value. The first comb
        // pays 3 at 0.25 and at 0.5, the second pays 5 once at 0.5. The system's Update takes no
        // time step, so the world update that supplies it comes first.
        world.Update(0.125F);
        energy.Update();
    }
    EXPECT_EQ(scene.battle->Energy(), 40 + 3 + 3 + 5);
}

} // namespace
} // namespace pell::ruk::systems
