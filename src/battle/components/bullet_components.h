#pragma once

#include "battle/battle_types.h"
#include "engine/base/math.h"
#include "engine/ecs/component.h"
#include "engine/ecs/entity.h"

// Bullets in flight and the battle-wide records: the bullet templates, the queue of pending area hits and the big
// skill.

namespace pell::ruk::components {

/// A flying bullet: who fired it, its damage and its kind.
struct Bullet {
    Engine::Entity sender{};
    int damage = 0;
    BulletType bulletType = BulletType::Arrow;
};

/// The bullet's cubic Bezier flight and its clock, in seconds.
struct BulletBezier {
    Engine::Vector3 startPos{};
    Engine::Vector3 c1{};
    Engine::Vector3 c2{};
    Engine::Vector3 endPos{};
    float time = 0;
    float totalTime = 0;
};

/// A bullet drawn as a camera-facing quad.
struct BulletQuad {};

/// The id of a bullet's visual; it outlives the bullet until the visual is gone.
struct BulletState {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::State;
    int id = 0;
};

/// The three bullet template entities, each the null entity when missing.
struct SpawnPrefab {
    Engine::Entity arrowPrefab{};
    Engine::Entity turretBulletPrefab{};
    Engine::Entity m60BulletPrefab{};
};

/// The singleton entity that holds the pending area hits.
struct RangeWeaponEntity {};

/// One pending area hit: where, which way, how hard, by whom, its shape, and its delay and clock in seconds.
struct RangeWeaponHitInfo {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Buffer;
    Engine::Vector3 position{};
    Engine::Vector3 direction{};
    int damage = 0;
    Engine::Entity attacker{};
    RangeWeaponType weaponType = RangeWeaponType::None;
    float widthOrRadius = 0;
    float lengthOrAngle = 0;
    float delay = 0;
    float time = 0;
};

/// The singleton entity of the big skill.
struct BigSkill {};

/// A marker that no system queries.
struct Test {};

} // namespace pell::ruk::components
