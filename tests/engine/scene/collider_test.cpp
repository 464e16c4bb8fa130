/*
 * Checks when sphere colliders report a touch, and how projectiles fly and end. Objects are placed
 * by hand and contacts are worked out as frames step, so a move shows its effect only after
 * StepFrames. Listeners gather the names of what they touched, which makes repeated or absent
 * notices visible. The default frame is 1/60 s, from which the flight times and distances are
 * worked out.
 */
#include "engine/scene/collider.h"

#include "engine/scene/projectile_mover.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using ::Testing::StepFrames;

/// Notes the names of the objects it touches.
class Toucher final : public SceneComponent, public CollisionListener {
public:
    void OnCollisionEnter(const Collision& collision) override { touched.push_back(collision.Other()->Name()); }
    std::vector<std::string> touched;
};

// The scene keeps the object alive, so a caller may drop the returned handle, as is done with
// "near".
Ref<SceneObject> Ball(const char* name, Vector3 position, float radius) {
    const Ref<SceneObject> ball = SceneObject::New(name);
    ball->GetTransform()->SetPosition(position);
    ball->AddComponent<SphereCollider>()->radius = radius;
    return ball;
}

TEST(SphereCollider, TellsBothSidesOnceWhenTheyBeginToTouchAndAgainAfterTheyParted) {
    const Ref<SceneObject> a = Ball("a", {0, 0, 0}, 1);
    const Ref<SceneObject> b = Ball("b", {3, 0, 0}, 1);
    const Ref<Toucher> onA = a->AddComponent<Toucher>();
    const Ref<Toucher> onB = b->AddComponent<Toucher>();
    StepFrames();
    EXPECT_THAT(onA->touched, testing::IsEmpty());

    b->GetTransform()->SetPosition({2, 0, 0}); // touching counts
    // Three frames in contact give one notice, since only the beginning of a touch is told.
    StepFrames(3);
    EXPECT_THAT(onA->touched, testing::ElementsAre("b"));
    EXPECT_THAT(onB->touched, testing::ElementsAre("a"));

    b->GetTransform()->SetPosition({5, 0, 0});
    // A frame has to run while they are apart, or the next contact would count as the same one.
    StepFrames();
    b->GetTransform()->SetPosition({0, 0, 1});
    StepFrames();
    EXPECT_THAT(onA->touched, testing::ElementsAre("b", "b"));
}

TEST(SphereCollider, ScalesWithItsObjectAndLeavesOutItsOwnObjectAndSwitchedOffOnes) {
    const Ref<SceneObject> big = Ball("big", {0, 0, 0}, 0.05F);
    // The largest axis counts: 0.05 × 100 gives a world radius of 5.
    big->GetTransform()->SetLocalScale({100, 20, 1});
    big->AddComponent<SphereCollider>()->radius = 0.001F; // inside the first one
    const Ref<Toucher> listener = big->AddComponent<Toucher>();
    const Ref<SceneObject> off = Ball("off", {4, 0, 0}, 0.5F);
    // At 4 it lies well within the radius of 5, so only being switched off keeps it unreported.
    off->GetComponent<SphereCollider>()->SetEnabled(false);
    StepFrames();
    EXPECT_THAT(listener->touched, testing::IsEmpty());
    EXPECT_FLOAT_EQ(big->GetComponent<SphereCollider>()->WorldRadius(), 5);

    // The spheres overlap by 5 + 0.5 - 5.4 = 0.1.
    Ball("near", {5.4F, 0, 0}, 0.5F);
    StepFrames();
    EXPECT_THAT(listener->touched, testing::ElementsAre("near"));
}

TEST(ProjectileMover, FliesFromItsAimToTheTargetAndIsGoneThere) {
    const Ref<SceneObject> target = SceneObject::New("target");
    target->GetTransform()->SetPosition({10, 0, 0});
    const Ref<SceneObject> point = SceneObject::New("point");
    const Ref<AimAtTarget> aim = point->AddComponent<AimAtTarget>();
    aim->target = target;
    aim->turnSpeed = 90;
    StepFrames(30); // half a second at 90 degrees a second: halfway round from forward to the right
    EXPECT_NEAR(glm::dot(point->GetTransform()->Forward(), glm::normalize(Vector3{1, 0, 1})), 1, 1e-3);

    const Ref<ProjectileMover> mover = SceneObject::New("bolt")->AddComponent<ProjectileMover>();
    mover->speed = 20;
    mover->Launch(target, aim);
    // No frame has passed since Launch, so Launch itself has to turn the bolt to its aim.
    EXPECT_NEAR(glm::dot(mover->GetTransform()->Forward(), point->GetTransform()->Forward()), 1, 1e-5);
    StepFrames(2);
    EXPECT_GT(mover->GetTransform()->Position().z, 0) << "it sets off along its aim";
    // The straight way of 10 at speed 20 takes 30 frames; 62 in all leave room for the curve.
    StepFrames(60);
    EXPECT_FALSE(mover);

    const Ref<ProjectileMover> stray = SceneObject::New("stray")->AddComponent<ProjectileMover>();
    stray->lifetime = 0.5F;
    // Without target or aim it flies straight along +z at its default speed of 20.
    stray->Launch(nullptr);
    StepFrames(29);
    // Its life is 30 frames, so at frame 29 it is still there, at about 9.67, and after frame 31
    // it is gone.
    EXPECT_NEAR(stray->GetTransform()->Position().z, 20 * 29 / 60.0F, 1e-3);
    StepFrames(2);
    EXPECT_FALSE(stray);
}

} // namespace
} // namespace Engine
