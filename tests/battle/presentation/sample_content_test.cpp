/*
 * Loads the sample's battle prefabs from a freshly packed resources folder and checks that the
 * links authored in them lead to the right components. The fixture registers the types, packs and
 * opens the folder, and makes it the source of the settings. Tests then load a prefab by path and
 * follow its references, comparing identities where two routes must meet in one component.
 */
#include "battle/battle.h"
#include "battle/comb.h"
#include "battle/components/authoring_types.h"
#include "battle/level_info.h"
#include "battle/presentation/bullet_particle.h"
#include "battle/presentation/camera_translate_rotate.h"
#include "battle/presentation/monster_preview.h"
#include "battle/presentation/skill_util.h"
#include "battle/settings.h"
#include "engine/base/names.h"
#include "engine/content/resources.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;

/// The sample's resources folder, packed as the game ships it.
class SampleBattleContent : public testing::Test {
protected:
    // The steps depend on each other: the folder is packed before it is opened, and opened before
    // the settings are read through it. Types come first, as the loaded prefabs are made of them.
    void SetUp() override {
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        components::RegisterAuthoringTypes();
        // The combs' looks: their bodies, footprints and hit-point bars.
        Engine::RegisterUiTypes();
        Engine::RegisterTypes<Engine::LineRenderer>();
        Tarn::Pack::WriteResourcesFolder(::Testing::SourcePath("sample/content/Resources"), folder / "resources");
        Engine::Resources::Open(folder / "resources");
        Setting::SetSource(
            [](std::string_view path, const Engine::Type& type) { return Engine::Resources::Load(path, &type); });
    }

    // The source is set by a static call and would outlast this fixture and its temporary folder,
    // so it is taken back here.
    void TearDown() override { Setting::SetSource(nullptr); }

    ::Testing::TempFolder folder;
};

TEST_F(SampleBattleContent, TheBattleSceneWiresItsEffectsTogether) {
    // The capture starts before loading, so a warning or error logged while the prefab is built
    // also fails the checks at the end.
    const ::Testing::LogCapture log;
    const Ref<SceneObject> scene = Engine::Resources::Load<SceneObject>("Prefab/Battle/BattleScene");
    ASSERT_TRUE(scene);
    const Ref<Battle> battle = scene->GetComponent<Battle>();
    const Ref<SceneObject> effects = scene->FindChild("Effects");
    const Ref<SoundEffectManager> sounds = effects->GetComponent<SoundEffectManager>();
    EXPECT_EQ(battle->CombSounds(), sounds.Get());

    const Ref<SkillUtil> util = effects->GetComponent<SkillUtil>();
    // Together with the check above, this means the battle and the skills share one sound manager.
    EXPECT_EQ(util->soundEffectManager, sounds);
    EXPECT_EQ(util->laserMaterial->ShaderName(), "Battle/Effect/Beam");
    EXPECT_TRUE(util->laserStarPrefab);
    EXPECT_TRUE(util->sectorFirePrefab->GetComponent<Engine::ParticleSystem>()) << "the sector fire needs one";
    EXPECT_TRUE(util->bigSkillPrefab->GetComponent<Engine::AudioSource>()->Clip()) << "the blast needs a sound";

    const Ref<BulletParticle> bullets = effects->GetComponent<BulletParticle>();
    for (const auto type :
         {components::BulletType::Arrow, components::BulletType::TurretBullet, components::BulletType::M60Bullet}) {
        const BulletParticle::BulletPrefab* entry = bullets->GetPrefab(type);
        // A missing entry comes back as null, which is told apart from an entry whose prefab is
        // unset.
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->prefab);
    }

    const Ref<MonsterPreview> warnings = scene->FindChild("Warnings")->GetComponent<MonsterPreview>();
    EXPECT_EQ(battle->MonsterWarnings(), warnings.Get());
    const Ref<SceneObject> marker = warnings->canvasPrefab->FindChild("MonsterPreview");
    EXPECT_TRUE(marker->GetComponent<MonsterPreviewGo>());
    for (const char* icon : {"Melee", "Remotely"}) {
        EXPECT_TRUE(marker->FindChild(icon)->GetComponent<Engine::RawImage>()->GetPicture()) << icon;
    }
    EXPECT_THAT(log.Warnings(), testing::IsEmpty());
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
    Engine::DestroyImmediate(scene);
}

TEST_F(SampleBattleContent, ItsControllersCameraMoverIsTheOneOnItsMainCamera) {
    const Ref<SceneObject> scene = Engine::Resources::Load<SceneObject>("Prefab/Battle/BattleScene");
    ASSERT_TRUE(scene);
    const Ref<tools::CameraTranslateRotate> mover =
        scene->FindChild("MainCamera")->GetComponent<tools::CameraTranslateRotate>();
    // Compares addresses: a mover of the right type on another object would not do.
    EXPECT_EQ(scene->GetComponent<Battle>()->CameraMover(), mover.Get());
}

TEST_F(SampleBattleContent, EveryArmedCombSoundsUnderItsWeaponName) {
    for (const char* name : {"M60", "Turret", "LaserTower", "Sector"}) {
        const Ref<SceneObject> comb = Engine::Resources::Load<SceneObject>(std::string("Prefab/Battle/Comb/") + name);
        ASSERT_TRUE(comb) << name;
        const Ref<Engine::AudioSource> source = comb->GetComponent<Engine::AudioSource>();
        ASSERT_TRUE(source) << name;
        ASSERT_TRUE(source->Clip()) << name;
        const Ref<CombSetting> setting = Setting::LoadCombSetting(comb->GetComponent<Comb>()->combType);
        ASSERT_TRUE(setting) << name;
        // The clip name is derived through the settings: the prefab's combType picks a
        // CombSetting, its weaponType gives the enum name, and that follows "Sound/". An enum name
        // of M60 would call for the clip "Sound/M60". The prefab's own name does not enter into
        // it, so renaming an enum value breaks the match.
        const std::string weapon = Engine::EnumName(setting->weaponType);
        EXPECT_EQ(source->Clip()->Name(), "Sound/" + weapon) << name;
    }
}

} // namespace
} // namespace pell::ruk
