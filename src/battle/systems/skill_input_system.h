#pragma once

#include "battle/battle_types.h"
#include "battle/systems/system_groups.h"
#include "engine/base/math.h"

#include <vector>

namespace pell::ruk::systems {

/// Turns skill requests into pending area hits: the one way from the battle model into the systems. Requests wait in
/// `skillInfos` until the first update after the battle's singletons exist; each update empties the list. Main thread.
class SkillInputSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::InputSystemGroup>(); }

    /// One queued request.
    struct SkillInfo {
        components::SkillType skillType = components::SkillType::kNone;
        Engine::Vector3 position{};
        Engine::Vector3 direction{};
        int damage = 0;
    };

    /// Queues a request; nothing else happens until the next update. Kinds other than the big skill, a comb's
    /// landing and a broken energy comb are dropped there.
    void AddSkill(components::SkillType skillType, Engine::Vector3 position, Engine::Vector3 direction, int damage);

    std::vector<SkillInfo> skillInfos;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Enqueue();

    Engine::Query rangeWeaponQuery_;
    Engine::Query bigSkillQuery_;
};

} // namespace pell::ruk::systems
