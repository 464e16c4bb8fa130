/*
 * Puts a new comb into an area of the base and releases skills into the battle. PlaceComb settles
 * the area and the enhancement by seeded draws, hands the comb to Battle for the drop, and ends
 * with a skill at its place. Skills go to the skill input system of the default world.
 */
#include "battle/battle_op_util.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/components/comb_authoring.h"
#include "battle/random_factory.h"
#include "battle/required_component.h"
#include "battle/systems/skill_input_system.h"
#include "engine/ecs/world.h"

namespace pell::ruk::utils {
namespace {

/// A comb nearer than this (squared) to a spoke of its area stands on it.
constexpr float kOnSpokeDistSq = 0.01F;
/// The draws of a comb on a spoke, out of `kDrawRange`: at least `kMoveDraw` moves it, below `kEnhanceDraw` enhances.
constexpr int kDrawRange = 1000;
constexpr int kMoveDraw = 500;
constexpr int kEnhanceDraw = 300;
constexpr int kCreateCombDamage = 10000;

Vector2 Ground(Vector3 point) {
    return {point.x, point.z};
}

// The areas form a ring: 1 is preceded by AREA_6, and 4 by 3.
int PreviousArea(int areaId) {
    return areaId - 1 == 0 ? AreaUtil::AREA_6 : areaId - 1;
}

int NextArea(int areaId) {
    return areaId + 1 == AreaUtil::AREA_6 + 1 ? AreaUtil::AREA_1 : areaId + 1;
}

} // namespace

void BattleOpUtil::PlaceComb(int areaId, const Engine::Ref<Engine::SceneObject>& go) {
    Battle& battle = Battle::RequiredInstance();
    Comb& comb = ruk::Detail::RequiredComponent<Comb>(go);
    // Read before AddComb, whose routine lifts the comb, so the skill at the end is released at
    // the resting place.
    const Vector3 position = go->GetTransform()->Position();
    const AreaUtil::Area& area = AreaUtil::GetArea(areaId);

    int candidate = areaId;
    // The limit 0.01 is a distance of 0.1: a comb 0.05 away gives 0.0025 and counts as on the
    // spoke. Near v0, where both spokes meet, the previous area wins because it is tested first.
    if (MathUtil::DistSqPointLineSegment(Ground(area.v0), Ground(area.v1), Ground(position)) < kOnSpokeDistSq) {
        candidate = PreviousArea(areaId);
    } else if (MathUtil::DistSqPointLineSegment(Ground(area.v0), Ground(area.v2), Ground(position)) < kOnSpokeDistSq) {
        candidate = NextArea(areaId);
    }
    const bool onSpoke = candidate != areaId;
    // A draw of 500 moves the comb and 499 leaves it. Off the spokes nothing is drawn, so such a
    // comb does not advance the random sequence.
    const int placed = onSpoke && RandomFactory::NextInt(0, kDrawRange) >= kMoveDraw ? candidate : areaId;

    battle.AddComb(placed, go);
    comb.soldierArrayId = placed;
    if (onSpoke) {
        const bool enhanced = RandomFactory::NextInt(0, kDrawRange) < kEnhanceDraw;
        comb.isEnhanced = enhanced;
        // The child needs the flag before its conversion, which PlaceProp requests only after the
        // drop.
        ruk::Detail::RequiredComponent<CombAuthoring>(go->FindChild("CombEntity")).isEnhanced = enhanced;
    }
    comb.LookAt();
    ReleaseSkill(components::SkillType::kCreateComb, position, {}, kCreateCombDamage);
}

// Without a default world or a skill input system the skill is dropped silently.
void BattleOpUtil::ReleaseSkill(components::SkillType skillType, Vector3 position, Vector3 direction, int damage) {
    Engine::World* world = Engine::World::Default();
    auto* input = world ? world->GetExistingSystem<systems::SkillInputSystem>() : nullptr;
    if (input) input->AddSkill(skillType, position, direction, damage);
}

void BattleOpUtil::ReleaseBigSkill(Vector3 position, int damage) {
    ReleaseSkill(components::SkillType::kBigSkill, position, {}, damage);
}

} // namespace pell::ruk::utils
