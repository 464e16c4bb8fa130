/*
 * Pins down how the battle's components are stored, named, compared and kept after their entity is
 * destroyed. The storage kind decides how the world treats a component, so moving one to another
 * kind changes behaviour far from its declaration. The second test shows this for a state
 * component, which holds its entity in existence.
 */
#include "battle/components/components.h"
#include "engine/ecs/world.h"

#include <gtest/gtest.h>

namespace pell::ruk::components {
namespace {

TEST(BattleComponents, EachKindIsStoredAsItsTableSays) {
    EXPECT_EQ(Engine::kComponentKind<Team>, Engine::ComponentKind::Shared);
    EXPECT_EQ(Engine::kComponentKind<SoldierArray>, Engine::ComponentKind::Shared);
    EXPECT_EQ(Engine::kComponentKind<BaseInfoId>, Engine::ComponentKind::Shared);
    EXPECT_EQ(Engine::kComponentKind<GpuSkinData>, Engine::ComponentKind::Shared);
    EXPECT_EQ(Engine::kComponentKind<WaveStateComp>, Engine::ComponentKind::State);
    EXPECT_EQ(Engine::kComponentKind<BulletState>, Engine::ComponentKind::State);
    EXPECT_EQ(Engine::kComponentKind<HitDamage>, Engine::ComponentKind::Buffer);
    EXPECT_EQ(Engine::kComponentKind<Obstacle>, Engine::ComponentKind::Buffer);
    EXPECT_EQ(Engine::kComponentKind<RangeWeaponHitInfo>, Engine::ComponentKind::Buffer);
    EXPECT_EQ(Engine::kComponentKind<GPUSkinningClipInfo>, Engine::ComponentKind::Buffer);
    EXPECT_EQ(Engine::kComponentKind<Monster>, Engine::ComponentKind::Tag);
    EXPECT_EQ(Engine::kComponentKind<CrystalTower>, Engine::ComponentKind::Tag);
    EXPECT_EQ(Engine::kComponentKind<Weapon>, Engine::ComponentKind::Value);
    // The dotted name belongs to Team and the bare one to ClipIndex, though both are in the same
    // namespace. A component's name therefore cannot be derived from where it is declared.
    EXPECT_EQ(Engine::ComponentInfoOf<Team>().name, "pell.ruk.components.Team");
    EXPECT_EQ(Engine::ComponentInfoOf<ClipIndex>().name, "ClipIndex");
}

TEST(BattleComponents, AMonsterRemnantKeepsOnlyItsWaveUntilThatIsRemoved) {
    Engine::World world;
    const Engine::Entity monster = world.CreateEntity(Monster{}, HitPoint{10}, SoldierArray{11}, WaveStateComp{3});
    // Destroying takes the hit points at once, but the State component keeps the entity existing,
    // so its wave can still be read. Removing that component ends the entity.
    world.DestroyEntity(monster);
    ASSERT_TRUE(world.Exists(monster));
    EXPECT_FALSE(world.HasComponent<HitPoint>(monster));
    EXPECT_EQ(world.GetComponent<WaveStateComp>(monster).waveIndex, 3);
    world.RemoveComponent<WaveStateComp>(monster);
    EXPECT_FALSE(world.Exists(monster));
}

TEST(BattleComponents, BakedAnimationsAreEqualByTheirIdentifierAlone) {
    GpuSkinData a{{1, 2}, nullptr};
    GpuSkinData b{{1, 2}, Engine::Ref<Engine::Texture>()};
    GpuSkinData c{{1, 3}, nullptr};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Equal values must have equal hashes, or a hashed lookup would miss them.
    EXPECT_EQ(std::hash<GpuSkinData>()(a), std::hash<GpuSkinData>()(b));
}

} // namespace
} // namespace pell::ruk::components
