/*
 * Checks the registry that gives bullets their scene objects. Callers add, move and retire bullets
 * by id; these calls just record the change, and the registry's next frame pass creates, places or
 * destroys the objects, so the tests step a frame before looking. One test feeds the registry from
 * an entity world through the sync system's parallel jobs. A last test covers the billboard, which
 * takes its orientation from the main camera.
 */
#include "battle/presentation/bullet_particle.h"

#include "battle/components/components.h"
#include "battle/presentation/bullet_quad_billboard.h"
#include "battle/presentation/effect_types.h"
#include "battle/systems/bullet_systems.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/camera.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using components::BulletType;
using Engine::Quaternion;
using Engine::Ref;
using Engine::Vector3;
using ::Testing::StepFrames;

const Quaternion kTurned = Engine::FromEuler({0, 90, 0});

class BulletVisuals : public testing::Test {
protected:
    BulletVisuals() {
        RegisterEffectTypes();
        registry = Engine::SceneObject::New("Bullets")->AddComponent<BulletParticle>();
        arrow = Engine::SceneObject::NewTemplate("Arrow");
        arrow->GetTransform()->SetLocalScale({2, 2, 2});
        shell = Engine::SceneObject::NewTemplate("Shell");
        // The arrow has a scale of zero and so keeps the template's. The last entry repeats a type
        // without a template, and must neither replace the shell nor apply its scale of 9.
        registry->bulletPrefabs = {{arrow, BulletType::Arrow, {}},
                                   {shell, BulletType::TurretBullet, {3, 3, 3}},
                                   {nullptr, BulletType::TurretBullet, {9, 9, 9}}};
        StepFrames();
    }

    Ref<BulletParticle> registry;
    Ref<Engine::SceneObject> arrow;
    Ref<Engine::SceneObject> shell;
};

TEST_F(BulletVisuals, MakesEachBulletFromTheTemplateOfItsTypeAtItsPose) {
    // The registry can be reached in two ways, through the interface and through its own class,
    // and both have to lead to this object.
    EXPECT_EQ(IBulletVisuals::Instance(), registry.Get());
    EXPECT_EQ(BulletParticle::Instance(), registry);
    const int first = registry->AddBullteParticle(BulletType::Arrow, {1, 2, 3}, kTurned);
    const int second = registry->AddBullteParticle(BulletType::TurretBullet, {4, 5, 6}, Engine::kNoRotation);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(registry->Visual(first)) << "objects are made by the frame pass";
    EXPECT_EQ(registry->GetPrefab(BulletType::TurretBullet)->prefab, shell);
    // A type without an entry gives null, so callers have to check the result.
    EXPECT_EQ(registry->GetPrefab(BulletType::M60Bullet), nullptr);

    StepFrames();
    const Ref<Engine::SceneObject> one = registry->Visual(first);
    const Ref<Engine::SceneObject> two = registry->Visual(second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->Name(), "Arrow");
    EXPECT_EQ(one->GetTransform()->Position(), Vector3(1, 2, 3));
    // The dot product of two unit quaternions is 1 when they describe the same rotation.
    EXPECT_NEAR(glm::dot(one->GetTransform()->Rotation(), kTurned), 1, 1e-5);
    EXPECT_EQ(one->GetTransform()->LocalScale(), Vector3(2)) << "a scale of zero keeps the template's";
    EXPECT_EQ(two->GetTransform()->LocalScale(), Vector3(3));

    registry->SyncBullteParticle(first, {7, 7, 7}, Engine::kNoRotation);
    // Id 99 was not handed out. Moving or retiring it has no effect, and the record count below
    // stays at 2.
    registry->SyncBullteParticle(99, {7, 7, 7}, Engine::kNoRotation);
    registry->DistroyParticle(99);
    StepFrames();
    EXPECT_EQ(one->GetTransform()->Position(), Vector3(7));
    EXPECT_EQ(registry->Visual(first), one);
    EXPECT_EQ(registry->RecordCount(), 2);
}

TEST_F(BulletVisuals, ARetiredBulletGoesInTheFrameThatANewOneAppears) {
    const int old = registry->AddBullteParticle(BulletType::Arrow, {}, Engine::kNoRotation);
    StepFrames();
    const Ref<Engine::SceneObject> oldVisual = registry->Visual(old);
    // Both changes are made before the next frame, so a single pass has to remove the old object
    // and create the new one, leaving no frame without a bullet.
    registry->DistroyParticle(old);
    const int young = registry->AddBullteParticle(BulletType::Arrow, {1, 0, 0}, Engine::kNoRotation);
    StepFrames();
    EXPECT_FALSE(oldVisual);
    EXPECT_FALSE(registry->Visual(old));
    EXPECT_TRUE(registry->Visual(young));
    EXPECT_EQ(registry->RecordCount(), 1);

    const Ref<Engine::SceneObject> youngVisual = registry->Visual(young);
    Engine::DestroyImmediate(registry->Owner());
    // The visuals are checked after one more frame, while the registry itself is destroyed at
    // once.
    StepFrames();
    EXPECT_FALSE(youngVisual) << "its visuals go with it";
    EXPECT_EQ(IBulletVisuals::Instance(), nullptr);
}

TEST_F(BulletVisuals, ABulletTypeWithoutATemplateShowsNothingAndIsLoggedOnce) {
    // Has to exist before the first bullet is added, or the single warning would be missed.
    const ::Testing::LogCapture log;
    const int first = registry->AddBullteParticle(BulletType::M60Bullet, {}, Engine::kNoRotation);
    StepFrames();
    const int second = registry->AddBullteParticle(BulletType::M60Bullet, {}, Engine::kNoRotation);
    StepFrames(3);
    EXPECT_FALSE(registry->Visual(first));
    EXPECT_FALSE(registry->Visual(second));
    // Two bullets over four frames lead to one warning, which names the type.
    EXPECT_THAT(log.Warnings(), testing::ElementsAre(testing::HasSubstr("M60Bullet")));
    registry->DistroyParticle(first);
    StepFrames();
    // A bullet without an object still has a record, and it must be retired like the others: of
    // two, one is left.
    EXPECT_EQ(registry->RecordCount(), 1);
}

// The sync system calls in from its parallel jobs on the job workers while the registry's frame pass may run.
TEST_F(BulletVisuals, FollowsTheBulletsOfTheEntityWorldFedFromJobWorkers) {
    // Several workers are needed for the jobs to call the registry from more than one thread.
    Engine::Jobs::SetWorkerCount(4);
    Engine::World world("Bullets");
    // Asked for by type and updated by hand, because this system is not among those a world
    // creates from the registered types.
    systems::BulletSyncSystem& sync = world.GetOrCreateSystem<systems::BulletSyncSystem>();
    std::vector<Engine::Entity> bullets;
    for (int i = 0; i < 2000; ++i) {
        bullets.push_back(world.CreateEntity(components::Bullet{{}, 1, BulletType::Arrow},
                                             Engine::Position{{static_cast<float>(i), 0, 0}}, Engine::Rotation{}));
    }
    for (int frame = 0; frame < 3; ++frame) {
        // The sync system runs ahead of the frame step, so that the registry's pass finds the
        // changes recorded in this round.
        sync.Update();
        world.Update(::Testing::kFrame);
        StepFrames();
    }
    ASSERT_EQ(registry->RecordCount(), 2000);
    // The id is read from the entity, as parallel jobs need not hand out ids in the order in which
    // the bullets were created.
    const int id = world.GetComponent<components::BulletState>(bullets[42]).id;
    EXPECT_EQ(registry->Visual(id)->GetTransform()->Position(), Vector3(42, 0, 0));

    // Removes the bullets at even indices, 1000 of 2000. The next rounds have to notice the
    // missing entities and retire their records.
    for (std::size_t i = 0; i < bullets.size(); i += 2) world.DestroyEntity(bullets[i]);
    for (int frame = 0; frame < 2; ++frame) {
        sync.Update();
        world.Update(::Testing::kFrame);
        StepFrames();
    }
    EXPECT_EQ(registry->RecordCount(), 1000);
}

TEST(BulletQuadBillboard, FacesTheMainCameraOrTurnsItsFaceTowardsIt) {
    RegisterEffectTypes();
    const Ref<Engine::SceneObject> eye = Engine::SceneObject::New("Camera");
    eye->AddComponent<Engine::Camera>();
    // A camera turned around two axes, so that a quad left in its default orientation could not
    // pass by chance.
    eye->GetTransform()->SetRotation(Engine::FromEuler({40, 30, 0}));
    const Ref<Engine::Transform> eyeTransform = eye->GetTransform();
    for (const bool reverse : {false, true}) {
        const Ref<BulletQuadBillboard> quad = Engine::SceneObject::New("Quad")->AddComponent<BulletQuadBillboard>();
        quad->reverFace = reverse;
        quad->GetTransform()->SetPosition({5, 1, 9});
        StepFrames();
        const Ref<Engine::Transform> transform = quad->GetTransform();
        // Reversed, the quad looks the opposite way, so the dot product is -1. Its up direction
        // stays that of the camera in both cases, which rules out a flip upside down.
        EXPECT_NEAR(glm::dot(transform->Forward(), eyeTransform->Forward()), reverse ? -1 : 1, 1e-5);
        EXPECT_NEAR(glm::dot(transform->Up(), eyeTransform->Up()), 1, 1e-5);
    }
}

} // namespace
} // namespace pell::ruk
