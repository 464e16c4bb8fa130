/*
 * Hands the battle's system types to the engine in batches, the groups first. Nothing runs here:
 * each type's own Declare function holds its group, its place and whether the world creates it.
 * Listing a type therefore makes it known without promising that it will update.
 */
#include "battle/systems/battle_systems.h"

#include "battle/render/skinning.h"

#include "battle/systems/animation_systems.h"
#include "battle/systems/battle_flow_systems.h"
#include "battle/systems/bullet_systems.h"
#include "battle/systems/comb_sync_systems.h"
#include "battle/systems/debug_systems.h"
#include "battle/systems/hit_reciver_system.h"
#include "battle/systems/march_systems.h"
#include "battle/systems/motion_systems.h"
#include "battle/systems/range_weapon_system.h"
#include "battle/systems/rvo_system.h"
#include "battle/systems/skill_input_system.h"
#include "battle/systems/skill_system.h"
#include "battle/systems/spawn_soldier_system.h"
#include "battle/systems/system_groups.h"
#include "battle/systems/targeting_systems.h"
#include "battle/systems/violent_monster_system.h"
#include "battle/systems/weapon_system.h"

void pell::ruk::systems::RegisterBattleSystems() {
    // Groups before their members; the order among members is the declarations', not this list's.
    Engine::RegisterSystems<group::InputSystemGroup, group::MarchSystemGroup, group::WeaponSystemGroup,
                            group::RoutingSystemGroup, group::UpdateStateSystemGroup, group::UpdateRendererSystemGroup,
                            group::UpdateExtraInfoGroup>();
    Engine::RegisterSystems<QuitBattleSystem, StartBattleSystem, MarchInputSystem, SkillInputSystem,
                            SpawnSoldierSystem>();
    // MarchSystem's group is separate from the input group of MarchInputSystem, which hands out
    // the routes that MarchSystem walks.
    Engine::RegisterSystems<MarchSystem>();
    // BulletWeaponSystem is declared as never created, so its entry here adds no work to a frame.
    Engine::RegisterSystems<HateSystem, ViolentMonsterSystem, PlayerSoldierLayoutSystem, WeaponSystem, SkillSystem,
                            RangeWeaponSystem, WeaponSyncSystem, RandomHateSystem, BulletWeaponSystem>();
    // BulletSyncSystem is likewise known but not created; BulletRoutingSystem flies the bullets
    // without it.
    Engine::RegisterSystems<RVOSystem, BulletRoutingSystem, BulletSyncSystem>();
    // EnergySystem and the two debug systems at the end of this batch are also declared as never
    // created.
    Engine::RegisterSystems<HitReciverSystem, InAirSystem, RotationSystem, TranslateSystem, UpdateCombHpSystem,
                            UpdateUnitStateSystem, EnergySystem, RotationTestSystem, VelocityDebugRendererSystem>();
    Engine::RegisterSystems<UpdateAnimationSystem, UpdateMaterialPropertySystem, HateDebugRendererSystem>();
    Engine::RegisterSystems<UpdateWaveInfoSystem, CheckGameOverSystem, PrefabReadySystem>();
    RegisterSkinnedDrawing();
}
