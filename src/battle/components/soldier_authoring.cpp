/*
 * Turns a spawned soldier object into a fighting entity. The soldier's kind selects its
 * `SoldierSetting`, whose weapon type in turn selects the `WeaponSetting`; the team decides the
 * markers, the power ratio and the material. `SoldierCompomentAuthoring::Convert` reads back
 * components that must already be on the entity: the soldier kind and the engine's `Position`. The
 * other recipes here each add a single component.
 */
#include "battle/components/soldier_authoring.h"

#include "battle/components/components.h"
#include "battle/settings.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/render_mesh.h"
#include "engine/scene/scene_object.h"

using namespace pell::ruk;
using namespace pell::ruk::components;

namespace {

/// `value` times the power ratio, in single precision, cut towards zero.
int Powered(float ratio, int value) {
    // A ratio of 1.5 turns 7 into 10.5, which is cut to 10. A ratio of 1 leaves values up to
    // 16777216 unchanged, as a float holds them exactly.
    const float product = ratio * static_cast<float>(value);
    return Engine::ToInt(product);
}

void AppendClips(Engine::World& world, Engine::Entity entity, const Engine::Ref<GPUSkinningAnimation>& anim) {
    // Added outside the `try`, so a soldier without an animation still has the buffer, only empty.
    // Clips keep their authored order, because `ClipIndex` refers to them by position.
    Engine::Buffer<GPUSkinningClipInfo> clips = world.AddBuffer<GPUSkinningClipInfo>(entity);
    // A soldier without its animation still fights; it only shows no clip.
    try {
        for (const GPUSkinningClip& clip : anim->clips) {
            GPUSkinningClipInfo info;
            info.clipFPS = clip.fps;
            info.clipLength = clip.length;
            info.wrapMode = clip.loop ? GPUSkinningWrapMode::Loop : GPUSkinningWrapMode::Once;
            info.pixelSegmentation = clip.pixelSegmentation;
            info.RandomStartTime = clip.individualDifferenceEnabled;
            clips.Add(info);
        }
    } catch (const Engine::NullReferenceError&) {
    }
}

} // namespace

void GPUSkinningClip::Describe(Engine::Description<GPUSkinningClip> clip) {
    clip.Field("name", &GPUSkinningClip::name)
        .Field("fps", &GPUSkinningClip::fps)
        .Field("length", &GPUSkinningClip::length)
        .Field("loop", &GPUSkinningClip::loop)
        .Field("pixelSegmentation", &GPUSkinningClip::pixelSegmentation)
        .Field("individualDifferenceEnabled", &GPUSkinningClip::individualDifferenceEnabled);
}

void GPUSkinningBox::Describe(Engine::Description<GPUSkinningBox> box) {
    box.Field("bone", &GPUSkinningBox::bone)
        .Field("center", &GPUSkinningBox::center)
        .Field("size", &GPUSkinningBox::size)
        .Field("color", &GPUSkinningBox::color)
        .Field("team", &GPUSkinningBox::team);
}

// The mesh, matrix texture and materials are left out, since they are built from these fields on
// first use.
void GPUSkinningAnimation::Describe(Engine::Description<GPUSkinningAnimation> animation) {
    animation.Field("clips", &GPUSkinningAnimation::clips)
        .Field("boneCount", &GPUSkinningAnimation::boneCount)
        .Field("texture", &GPUSkinningAnimation::texture)
        .Field("boxes", &GPUSkinningAnimation::boxes);
}

void SoldierTypeComponentAuthoring::Describe(Engine::Description<SoldierTypeComponentAuthoring> authoring) {
    authoring.Base<SceneComponent>().Field("value", &SoldierTypeComponentAuthoring::value);
}

void SoldierTypeComponentAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    conversion.GetWorld().AddComponent(entity, SoldierTypeComponent{value});
}

void SoldierCompomentAuthoring::Describe(Engine::Description<SoldierCompomentAuthoring> authoring) {
    authoring.Base<SceneComponent>()
        .Field("anim", &SoldierCompomentAuthoring::anim)
        .Field("team", &SoldierCompomentAuthoring::team)
        .Field("soldierArrayId", &SoldierCompomentAuthoring::soldierArrayId)
        .Field("center", &SoldierCompomentAuthoring::center)
        .Field("baseInfoId", &SoldierCompomentAuthoring::baseInfoId);
}

void SoldierCompomentAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    world.AddComponent(entity, AnimationTime{0, 0});
    world.AddComponent(entity, ClipIndex{0});
    world.AddComponent(entity, GPUSkinMaterialProperty{});
    AppendClips(world, entity, anim);
    const bool isMonster = team == static_cast<int>(TeamType::kMonster);

    // The kind is read from the entity, not from a field of this class, and everything loaded
    // below depends on it.
    const SoldierType type = world.GetComponent<SoldierTypeComponent>(entity).value;
    const SoldierSetting& soldier = *Setting::LoadSoldierSetting(type);
    const GlobalSetting& global = *Setting::LoadGlobalSetting();
    const Engine::Vector3 position = GetTransform()->Position();

    world.AddComponent(entity, Team{team});
    // Only the player's own side is made stronger; a soldier of any other team that is no monster fights as it is.
    const float ratio = team == static_cast<int>(TeamType::kPlayer) ? global.playerMosterSoldierPowerRatio : 1.0F;
    // This test differs from the one for the ratio: a team that is neither monster nor player gets
    // the `Player` marker and a spawn position, yet keeps a ratio of 1.
    if (isMonster) {
        world.AddComponent<Monster>(entity);
        world.AddComponent(entity, Violent{0});
    } else {
        world.AddComponent(entity, SpawnPosition{center});
        world.AddComponent<Player>(entity);
    }
    world.AddComponent(entity, SoldierArray{soldierArrayId});
    world.AddComponent(entity, BaseInfoId{baseInfoId});
    // A soldier at (12, 0, 5) in an army centred on (10, 0, 5) stores (2, 0, 0). `center` must
    // therefore be set before conversion.
    world.AddComponent(entity, ArrayCenterOffset{position - center});
    // The ratio scales hit points here and weapon damage below; defence, speed and timings stay as
    // the settings give them.
    world.AddComponent(entity, HitPoint{Powered(ratio, soldier.hp)});
    world.AddComponent(entity, HitReceiver{soldier.defense, 0, 0});
    world.AddComponent<HitDamage>(entity);
    world.AddComponent(entity, DeathExistTime{soldier.deathExistTime});
    world.AddComponent(entity, Hate{});
    world.AddComponent(entity, Velocity{});
    world.AddComponent(entity, PrefVelocity{{}, soldier.speed});

    const WeaponSetting& weapon = *Setting::LoadWeaponSetting(soldier.weaponType);
    // The soldier's own radius is added to the reach: a weapon distance of 1.5 with a radius of
    // 0.5 gives 2.
    world.AddComponent(entity, Weapon{Powered(ratio, weapon.damage), 0, weapon.attackTime, weapon.attackAllTime,
                                      weapon.coolingTime, weapon.attackDistance + soldier.rvoRadius});
    world.AddComponent(entity, RvoAgent{soldier.rvoMaxNeighbors, static_cast<float>(soldier.rvoNeighborDist),
                                        soldier.rvoRadius, soldier.rvoTimeHorizon, soldier.rvoTimeHorizonObst});
    world.AddComponent(entity, GameUnitState{GameUnitStateType::kIdel});
    // A weapon of another category gets neither marker, though it still has its `Weapon` figures.
    if (weapon.weaponCategory == WeaponCategory::kMelee) {
        world.AddComponent<MeleeWeapon>(entity);
    } else if (weapon.weaponCategory == WeaponCategory::kRemotely) {
        // Soldiers shoot arrows whatever bullet type the weapon settings name; combs do use that
        // setting.
        world.AddComponent(entity, RemotelyWeapon{BulletType::Arrow, weapon.bulletSpeed});
    }
    // The target starts at the soldier's own place, so it has nowhere to walk until another target
    // is set.
    world.AddComponent(entity, TargetPosition{world.GetComponent<Engine::Position>(entity).value});
    // Last, so that a figure that cannot be shown leaves a soldier that still fights.
    if (anim && anim->HasFigure()) {
        world.AddComponent(entity, Engine::RenderMesh{anim->SkinnedMesh(), anim->SkinMaterial(isMonster), 0,
                                                      Owner()->Layer(), Engine::Shadows::Off, false});
    }
}

void ClipIndexAuthoring::Describe(Engine::Description<ClipIndexAuthoring> authoring) {
    authoring.Base<SceneComponent>().Field("value", &ClipIndexAuthoring::value);
}

void ClipIndexAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    // Counted from 0, so 2 means the third clip. `SoldierCompomentAuthoring` writes a `ClipIndex`
    // of 0 itself, so the order of the two recipes matters on an object that carries both.
    conversion.GetWorld().AddComponent(entity, ClipIndex{value});
}
