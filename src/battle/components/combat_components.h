#pragma once

#include "battle/battle_types.h"
#include "engine/base/math.h"
#include "engine/ecs/component.h"
#include "engine/ecs/entity.h"

// What can be hit and what hits: hit points, defences, the hits of a frame, death, targets and weapons.

namespace pell::ruk::components {

/// The hit points left.
struct HitPoint {
    int value = 0;
};

/// Marks what can be hit, with its defences.
struct HitReceiver {
    int defense = 0;
    int remotelyDefense = 0;
    int collideDefense = 0;
};

/// One hit received this frame; the damage system applies and clears them once a frame.
struct HitDamage {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Buffer;
    int damage = 0;
    int collideDamage = 0;
};

/// A damage record of the shape of `HitDamage`. Nothing adds it.
struct DamageEvent {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Buffer;
    int damage = 0;
    int collideDamage = 0;
};

/// A bonus to defence and damage. Nothing adds it; the damage system looks it up.
struct ChiefBuffer {
    int defense = 0;
    int attackDamage = 0;
};

/// Invulnerability for `duration` seconds; `time` counts up.
struct Invincible {
    float time = 0;
    float duration = 0;
};

/// Marks a dead entity; seconds since it died.
struct Death {
    float time = 0;
};

/// Seconds that a dead entity stays before it is destroyed.
struct DeathExistTime {
    float value = 0;
};

/// The current target; the null entity when there is none.
struct Hate {
    Engine::Entity enemy{};
};

/// The attack clock: `time` 0 is idle, in (0, `attackAllTime`] the unit attacks, up to `attackAllTime` +
/// `coolingTime` it cools down. The hit lands at `attackTime`. Seconds, and world units for the reach.
struct Weapon {
    int damage = 0;
    float time = 0;
    float attackTime = 0;
    float attackAllTime = 0;
    float coolingTime = 0;
    float attackDistance = 0;
};

/// Strikes the target directly.
struct MeleeWeapon {};

/// Fires bullets of this type and speed.
struct RemotelyWeapon {
    BulletType bulletType = BulletType::Arrow;
    float bulletSpeed = 0;
};

/// A marker that no system queries.
struct CollideWeapon {};

/// The shape and size of an area attack; on a bullet it marks a turret bullet.
struct RangeWeapon {
    RangeWeaponType weaponType = RangeWeaponType::None;
    float widthOrRadius = 0;
    float lengthOrAngle = 0;
};

/// The visual effect that starts with an area attack; an attacker with it fires at the start of each attack cycle.
struct Skill {
    Engine::Vector3 offset{};
    float delay = 0;
    float rangeRadius = 0;
    float duration = 0;
    float brokenDuration = 0;
    int guid = 0;
    SkillType skillType = SkillType::kNone;
};

} // namespace pell::ruk::components
