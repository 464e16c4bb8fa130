/*
 * Registers the authoring components of soldiers, bullets, combs, fences, obstacles and the render
 * test in a single call; a new authoring component has to join this list too before a template can
 * refer to it by name.
 */
#include "battle/components/authoring_types.h"

#include "battle/components/bullet_authoring.h"
#include "battle/components/comb_authoring.h"
#include "battle/components/fence_authoring.h"
#include "battle/components/obstacle_authoring.h"
#include "battle/components/soldier_authoring.h"
#include "battle/render/render_test_system.h"

void pell::ruk::components::RegisterAuthoringTypes() {
    Engine::RegisterTypes<GPUSkinningAnimation, SoldierTypeComponentAuthoring, SoldierCompomentAuthoring,
                          ClipIndexAuthoring, BulletAuthoring, TurretBulletAuthoring, SpawnPrefabAuthoring,
                          CombPropAuthoring, CombAuthoring, FenceAuthoring, ObstacleAuthoring, SpawnPointAuthoring,
                          RenderTestAuthoring>();
}
