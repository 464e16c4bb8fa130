#pragma once

#include "battle/components/components.h"
#include "battle/systems/battle_systems.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

#include <cmath>
#include <cstdint>

namespace pell::ruk::Testing {

/// Two armies in contact, built as the soldier recipe builds soldiers: the player's army of area 1 and the monsters
/// that attack it, in two blocks a few units apart that walk into each other and fight. Their hit points are high
/// enough that nobody dies within a test, so that every frame handles the whole crowd.
class Crowd {
public:
    /// A world of its own with every battle system that the world creates.
    explicit Crowd(int units) {
        systems::RegisterBattleSystems();
        world.CreateRegisteredSystems();
        std::uint32_t state = 12345;
        const auto jitter = [&state] {
            state = state * 1664525U + 1013904223U;
            return static_cast<float>(state >> 8) / static_cast<float>(1 << 24) - 0.5F;
        };
        const int perSide = units / 2;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(perSide))));
        for (int i = 0; i < units; ++i) {
            const bool monster = i % 2 == 1;
            const int place = i / 2;
            const float x = (static_cast<float>(place % side) - static_cast<float>(side) / 2) * 1.2F + jitter() * 0.4F;
            const float z = static_cast<float>(place / side) * 1.2F + 2 + jitter() * 0.4F;
            Soldier({x, 0, monster ? z : -z}, monster);
        }
    }

    void Soldier(Engine::Vector3 position, bool monster) {
        using namespace components;
        const Engine::Entity unit = world.CreateEntity(
            Engine::Position{position}, Engine::Rotation{},
            Engine::LocalToWorld{Engine::ComposeMatrix(position, Engine::kNoRotation, Engine::Vector3{1})});
        world.AddComponent(unit, AnimationTime{});
        world.AddComponent(unit, ClipIndex{});
        world.AddComponent(unit, GPUSkinMaterialProperty{});
        const Engine::Buffer<GPUSkinningClipInfo> clips = world.AddBuffer<GPUSkinningClipInfo>(unit);
        for (int clip = 0; clip < 4; ++clip) clips.Add({30, 1, GPUSkinningWrapMode::Loop, clip * 16, false, {}});
        world.AddComponent(unit, Team{monster ? 1 : 0});
        if (monster) {
            world.AddComponent<Monster>(unit);
            world.AddComponent(unit, Violent{});
        } else {
            world.AddComponent<Player>(unit);
            world.AddComponent(unit, SpawnPosition{position});
        }
        world.AddComponent(unit, SoldierArray{monster ? 11 : 1});
        world.AddComponent(unit, BaseInfoId{0});
        world.AddComponent(unit, ArrayCenterOffset{});
        world.AddComponent(unit, HitPoint{1000000000});
        world.AddComponent(unit, HitReceiver{});
        world.AddComponent<HitDamage>(unit);
        world.AddComponent(unit, DeathExistTime{2});
        world.AddComponent(unit, Hate{});
        world.AddComponent(unit, Velocity{});
        world.AddComponent(unit, PrefVelocity{{}, 4});
        world.AddComponent(unit, Weapon{3, 0, 0.3F, 0.6F, 0.4F, 1.5F});
        world.AddComponent(unit, RvoAgent{10, 5, 0.5F, 2, 2});
        world.AddComponent(unit, GameUnitState{});
        world.AddComponent<MeleeWeapon>(unit);
        world.AddComponent(unit, TargetPosition{position});
    }

    Engine::World world{"Crowd"};
};

} // namespace pell::ruk::Testing
