#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/ecs/entity.h"

// The template entities that the battle copies: one per soldier kind and one per bullet kind. The controller makes the
// tables anew when it wakes; scripts and the template-ready system fill them. Process-wide state, main thread only,
// but for the one job of the template-ready system, which fills the bullet table before any battle fires.

namespace pell::ruk {

class SoldierFactory {
public:
    /// One null entity per `SoldierType` member, replacing any earlier table.
    static void Init();

    /// Throw `NullReferenceError` before `Init` and `IndexError` for a kind outside the table.
    static void AddPrefab(Engine::Entity prefab, SoldierType soldierType);
    static Engine::Entity GetPrefab(SoldierType soldierType);

    /// Whether the table exists, is not empty and its entry 0, the slot of `kNone`, is filled.
    static bool IsReady();

private:
    static inline Engine::List<Engine::Entity> prefabs;
};

class BulletFactory {
public:
    /// One null entity per `BulletType` member.
    static void Init();

    /// Throws `NullReferenceError` before `Init` and `IndexError` for a kind outside the table.
    static void AddBulletPrefab(Engine::Entity prefab, components::BulletType bulletType);

    /// The table by `BulletType` value; before `Init`, a new empty list that is not kept.
    static Engine::List<Engine::Entity> GetPrefabs();

    /// Destroys the templates in the default world and empties their slots.
    static void DestroyBulletPrefab();

private:
    static inline Engine::List<Engine::Entity> prefabs;
};

} // namespace pell::ruk
