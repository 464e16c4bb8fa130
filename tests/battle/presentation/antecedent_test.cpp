/*
 * Plays a small scene frame by frame, in which projectiles fly from two fire points towards a
 * shielded target. Antecedent fires volleys until the shield reports a hit, then shrinks the
 * shield and hands it over to dissolve by itself. Guide fires a single volley. The expected frame
 * counts follow from the distances, speeds and durations set here, so changing one of those
 * numbers moves the counts.
 */
#include "battle/presentation/antecedent.h"

#include "battle/presentation/effect_types.h"
#include "battle/presentation/guide.h"
#include "battle/presentation/shield.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/collider.h"
#include "engine/scene/projectile_mover.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using ::Testing::StepFrames;

/// The stand-alone scene: two fire points aimed at a target in a shield of scale 100 and radius 0.05 (5 units).
class ShieldScene : public testing::Test {
protected:
    ShieldScene() {
        RegisterEffectTypes();
        bolt = SceneObject::NewTemplate("Bolt");
        bolt->AddComponent<Engine::ProjectileMover>()->speed = 30;
        bolt->AddComponent<Engine::SphereCollider>()->radius = 0.2F;

        target = SceneObject::New("Target");
        target->GetTransform()->SetPosition({0, 0, 20});
        shieldObject = SceneObject::New("Shield");
        shieldObject->GetTransform()->SetPosition({0, 0, 20});
        shieldObject->GetTransform()->SetLocalScale(Vector3(100));
        shieldObject->AddComponent<Engine::SphereCollider>()->radius = 0.05F;
        shieldObject->AddComponent<Engine::LineRenderer>();
        shield = shieldObject->AddComponent<Shield>();
        shield->duration = 0.5F;

        for (const float x : {-3.0F, 3.0F}) {
            const Ref<SceneObject> point = SceneObject::New("FirePoint");
            point->GetTransform()->SetPosition({x, 0, 0});
            point->AddComponent<Engine::AimAtTarget>()->target = target;
            firePoints.push_back(point);
        }
    }

    // Reads the dissolve value back from the line renderer's property block, which is where the
    // shield's progress can be seen from outside.
    float Dissolve() const {
        Engine::PropertyBlock block;
        shieldObject->GetComponent<Engine::LineRenderer>()->GetPropertyBlock(block);
        return block.GetFloat(Shield::kDissolveProperty);
    }

    Ref<SceneObject> bolt;
    Ref<SceneObject> target;
    Ref<SceneObject> shieldObject;
    Ref<Shield> shield;
    std::vector<Ref<SceneObject>> firePoints;
};

TEST_F(ShieldScene, VolleysHitTheShieldWhichShrinksAndThenDissolves) {
    const Ref<Antecedent> antecedent = SceneObject::New("Antecedent")->AddComponent<Antecedent>();
    antecedent->firePoints = firePoints;
    antecedent->laserPrefab = bolt;
    antecedent->target = target;
    antecedent->fireDuration = 0.25F;
    antecedent->laserScale = {2, 2, 2};
    antecedent->shield = shieldObject;
    antecedent->dispearDuration = 1;

    // Fifteen frames make up the 0.25 seconds of fireDuration.
    StepFrames(15); // the first volley
    std::vector<Ref<Engine::ProjectileMover>> bolts;
    // The fired copies are found as scene roots by their mover. The template has a mover as well,
    // so a count of two also shows that it is not part of the scene.
    for (const Ref<SceneObject>& root : shieldObject->GetScene()->Roots()) {
        if (const Ref<Engine::ProjectileMover> mover = root->GetComponent<Engine::ProjectileMover>())
            bolts.push_back(mover);
    }
    ASSERT_EQ(bolts.size(), 2U);
    EXPECT_EQ(bolts[0]->Target(), target);
    EXPECT_EQ(bolts[0]->GetTransform()->LocalScale(), Vector3(2));
    EXPECT_FALSE(shield->startCollision);

    // 15 units at 30 a second: the bolts reach the shield's surface in about half a second.
    int frames = 0;
    // The limit of 60 frames turns a hit that does not happen into a failed expectation instead of
    // an endless loop.
    while (!shield->startCollision && frames < 60) {
        StepFrames();
        ++frames;
    }
    // From (3, 0, 0) the target is about 20.2 away. Less the shield's 5 that leaves 15.2, or 0.51
    // seconds at speed 30; the tolerance leaves room for the colliders' size and whole frames.
    EXPECT_NEAR(frames, 30, 3);
    EXPECT_FALSE(antecedent->dispear);

    // 40 scale units at 120 a second: a third of a second to fall below 60, then half a second of dissolving.
    frames = 0;
    while (!antecedent->dispear && frames < 60) {
        StepFrames();
        ++frames;
    }
    EXPECT_NEAR(frames, 20, 1);
    // Antecedent has let go of the shield at this point, and the remaining dissolve runs without
    // it.
    EXPECT_FALSE(antecedent->shield);
    EXPECT_LT(shieldObject->GetTransform()->LocalScale().x, 60);
    // The scale drops by 2 a frame, so the step that crosses 60 ends no lower than 58, with a
    // little room for rounding.
    EXPECT_GE(shieldObject->GetTransform()->LocalScale().x, 57.9F);
    StepFrames(15);
    // Half of the 0.5 second duration has passed, so the value is about half.
    EXPECT_NEAR(Dissolve(), 0.5F, 0.05F);
    StepFrames(16);
    // The reference reads as false once its object is destroyed, although the fixture still holds
    // it.
    EXPECT_FALSE(shieldObject);
}

TEST_F(ShieldScene, AShieldAskedToDissolveDoesSoOverItsDuration) {
    StepFrames();
    shield->dispear = true;
    StepFrames();
    // The request flag is cleared when it is taken up, and the dissolve starts from 0 in that
    // frame.
    EXPECT_FALSE(shield->dispear);
    EXPECT_EQ(Dissolve(), 0);
    StepFrames(15);
    EXPECT_NEAR(Dissolve(), 0.5F, 0.05F);
    StepFrames(16);
    EXPECT_FALSE(shieldObject);
}

TEST_F(ShieldScene, GuideFiresOneProjectilePerFirePointTurnedTowardsTheTarget) {
    const Ref<Guide> guide = SceneObject::New("Guide")->AddComponent<Guide>();
    guide->vfxPrefab = bolt;
    guide->target = target;
    guide->firePoints = firePoints;
    StepFrames();
    std::vector<Ref<Engine::ProjectileMover>> bolts;
    for (const Ref<SceneObject>& root : shieldObject->GetScene()->Roots()) {
        if (const Ref<Engine::ProjectileMover> mover = root->GetComponent<Engine::ProjectileMover>())
            bolts.push_back(mover);
    }
    ASSERT_EQ(bolts.size(), 2U);
    for (const Ref<Engine::ProjectileMover>& mover : bolts) {
        const Ref<Engine::Transform> transform = mover->GetTransform();
        const Vector3 towards = glm::normalize(target->GetTransform()->Position() - transform->Position());
        // Both vectors have length 1, so a dot product of 1 means the same direction.
        EXPECT_NEAR(glm::dot(transform->Forward(), towards), 1, 1e-3);
    }
    // Sixty frames carry a bolt up to 30 units, more than the 20.2 to the target.
    StepFrames(60);
    EXPECT_FALSE(bolts[0]) << "a projectile is gone once it reaches its target";
    EXPECT_FALSE(bolts[1]);
}

} // namespace
} // namespace pell::ruk
