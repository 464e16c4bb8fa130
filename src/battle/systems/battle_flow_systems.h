#pragma once

#include "battle/systems/system_groups.h"
#include "engine/ecs/query.h"

// The systems that begin and end a battle: the battle's two singleton entities, the clearing of its entities on a
// quit, and the moves from loading to running and from running to over. They read the battle controller at the start
// of their updates, on the main thread, and change the world directly there.

namespace pell::ruk::systems {

/// On a start request, makes the queue of pending area hits and the attacker of the big skill, unless they are there:
/// a battle has one of each.
class StartBattleSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::InputSystemGroup>().InBand(Engine::Band::First).AlwaysUpdate();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query rangeWeaponQuery_;
    Engine::Query bigSkillQuery_;
};

/// On a quit request, destroys every unit, comb and fence, both singletons, the bullets and the obstacles; what is
/// missing is skipped. Template entities stay.
class QuitBattleSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::InputSystemGroup>().InBand(Engine::Band::First);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
    Engine::Query rangeWeaponQuery_;
    Engine::Query bigSkillQuery_;
    Engine::Query bulletQuery_;
    Engine::Query obstacleQuery_;
};

/// Starts the battle once every placed comb is an entity, and ends it when the last crystal tower falls (the monsters
/// win) or every wave is beaten (the player wins), the tower first.
class CheckGameOverSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateExtraInfoGroup>().AlwaysUpdate();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
    Engine::Query combQuery_;
};

/// Counts the monsters that appear into the wave under way and tags each with its wave; moves the wave on to
/// attacking once all have appeared, and to done once none is left. Its tags are played back at the end of the frame.
class UpdateWaveInfoSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateExtraInfoGroup>().InBand(Engine::Band::First).AlwaysUpdate();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query newMonsterQuery_;
    Engine::Query activeMonsterQuery_;
    Engine::Query tagQuery_;
    Engine::Query untagQuery_;
};

/// Hands the bullet templates of the scene to the bullet template table, and drops the entity that held them.
class PrefabReadySystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<Engine::InitializationSystemGroup>(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query query_;
};

} // namespace pell::ruk::systems
