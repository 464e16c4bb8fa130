/*
 * Drives particle systems frame by frame with a fixed step and checks counts, ages, birthplaces
 * and meshes after chosen numbers of frames. The fixture installs a recording device and a camera,
 * and its helper makes systems that emit nothing until a test sets them up and calls Play.
 * Testing::StepFrames then moves engine time on, and the test reads the particles back from the
 * system or the draws from the device. Expected counts follow from rate × step, lifetime ÷ step
 * and the cap. Teardown resets the shared time scale and destroys the recorded objects, so that
 * they do not reach the next test.
 */
#include "engine/render/particle_system.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

// A power of two, so that ages add up exactly.
constexpr float kStep = 0.125F;

class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<RecordingDevice>();
        Graphics::SetDevice(device);
        const Ref<SceneObject> eye = SceneObject::New("Eye");
        eye->GetTransform()->SetPosition({0, 0, -10});
        camera = eye->AddComponent<Camera>();
    }

    void TearDown() override {
        // The time scale is global, so a test that slows or halts time would otherwise pass that
        // on to the next one.
        Time::SetTimeScale(1);
        for (const Ref<SceneObject>& object : made) DestroyImmediate(object);
        DestroyImmediate(camera->Owner());
        Testing::StepFrames();
    }

    /// A system that is stopped and cleared, to be set up and played by the test.
    Ref<ParticleSystem> NewSystem(const char* name = "Sparks") {
        const Ref<SceneObject> object = SceneObject::New(name);
        // Recorded so that TearDown destroys the object.
        made.push_back(object);
        const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
        // A system can be playing as soon as it exists, as the template test shows, so it is
        // halted and emptied before the test changes any setting.
        system->Stop(true);
        // Without steady emission, a test that sets only bursts can expect exact counts.
        system->emissionRate = 0;
        return system;
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<Camera> camera;
    std::vector<Ref<SceneObject>> made;
};

TEST_F(ParticleSystemTest, ARateFillsUpToWhatTheLifetimeHoldsAndBurstsComeOnceACycle) {
    const Ref<ParticleSystem> steady = NewSystem();
    steady->emissionRate = 8;
    steady->startLifetime = 1;
    steady->Play();
    // 8 a second × 0.125 s gives exactly one birth a frame.
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(steady->ParticleCount(), 1);
    Testing::StepFrames(20, kStep);
    EXPECT_EQ(steady->ParticleCount(), 8); // one born a frame, each lives eight frames
    // A particle has to go on reaching its lifetime, not a frame later, so an age of 1 may not be
    // seen.
    for (const Particle& particle : steady->Particles()) EXPECT_LT(particle.age, 1);

    const Ref<ParticleSystem> bursting = NewSystem();
    bursting->duration = 1;
    bursting->startLifetime = 0.5F;
    bursting->bursts = {{0, 5}, {0.5F, 3}};
    bursting->Play();
    // A cycle is 8 frames and a life 4. The burst of 5 comes in frame 1 and is gone in frame 5,
    // just when the burst of 3 comes; those are gone in frame 9, when the next cycle begins with 5
    // again.
    const int expected[] = {5, 5, 5, 5, 3, 3, 3, 3, 5};
    for (const int count : expected) {
        Testing::StepFrames(1, kStep);
        EXPECT_EQ(bursting->ParticleCount(), count) << bursting->CycleTime();
    }
}

TEST_F(ParticleSystemTest, ScaledTimeDrivesItAndTheCapHolds) {
    const Ref<ParticleSystem> system = NewSystem();
    system->emissionRate = 100;
    system->startLifetime = 10;
    system->maxParticles = 30;
    system->Play();
    // At scale 0 frames go by without any scaled time, so even a rate of 100 gives no births.
    Time::SetTimeScale(0);
    Testing::StepFrames(3, kStep);
    EXPECT_EQ(system->ParticleCount(), 0);
    Time::SetTimeScale(0.5F);
    Testing::StepFrames(2, kStep);          // the first frame at the new scale already counts
    // Two frames make 12.5, and the unfinished half is not born.
    EXPECT_EQ(system->ParticleCount(), 12); // 100 × 0.0625 each frame = 6.25
    Time::SetTimeScale(1);
    Testing::StepFrames(4, kStep);
    // At full scale a frame adds 12.5, so four frames would bring 50 more. The count stops at
    // maxParticles, and with a life of 10 s none has died to make room.
    EXPECT_EQ(system->ParticleCount(), 30);
}

TEST_F(ParticleSystemTest, OnceThroughItStopsAndStoppedParticlesLiveOutTheirLives) {
    const Ref<ParticleSystem> once = NewSystem();
    once->looping = false;
    // Half a second is four frames, so at one birth a frame the single cycle yields four
    // particles.
    once->duration = 0.5F;
    once->emissionRate = 8;
    once->startLifetime = 2;
    once->Play();
    Testing::StepFrames(8, kStep);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->ParticleCount(), 4);
    Testing::StepFrames(8, kStep); // the first, born in frame 1, is 15 frames old
    EXPECT_EQ(once->ParticleCount(), 4);
    // In frame 17 the first particle is 16 frames old, which is its 2 s; the other three follow at
    // one a frame.
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(once->ParticleCount(), 3);
    Testing::StepFrames(3, kStep);
    EXPECT_EQ(once->ParticleCount(), 0);

    const Ref<ParticleSystem> stopped = NewSystem();
    stopped->emissionRate = 8;
    stopped->startLifetime = 1;
    stopped->Play();
    Testing::StepFrames(4, kStep);
    // Stop without an argument ends the births only; the four living particles age on.
    stopped->Stop();
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_EQ(stopped->ParticleCount(), 4);
    // The births were in frames 1 to 4, so after frame 11 those of frames 1 to 3 have reached
    // their eight frames.
    Testing::StepFrames(7, kStep);
    EXPECT_EQ(stopped->ParticleCount(), 1); // the youngest has one frame left
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(stopped->ParticleCount(), 0);
    stopped->Play();
    // Clear removes the particles but leaves the system playing, while Stop(true) ends the
    // emission as well.
    stopped->Clear();
    EXPECT_EQ(stopped->ParticleCount(), 0);
    EXPECT_TRUE(stopped->IsPlaying());
    Testing::StepFrames(2, kStep);
    EXPECT_EQ(stopped->ParticleCount(), 2);
    stopped->Stop(true);
    EXPECT_EQ(stopped->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EachShapeKeepsItsBirthplacesAndHeadings) {
    // A shape with the condition that a particle born from it must meet. The lambdas capture
    // nothing, so a plain function pointer can hold them.
    struct Case {
        ParticleShape shape;
        bool (*inside)(const Particle&);
    };
    constexpr float kSlack = 1e-4F;
    // Radius 2, cone angle 30°, box 2 × 4 × 6; each particle is checked at its birth (no time has passed).
    const Case cases[] = {
        {ParticleShape::Point,
         [](const Particle& p) {
             return glm::length(p.position) < kSlack && std::abs(glm::length(p.velocity) - 3) < 1e-3F;
         }},
        {ParticleShape::Circle,
         [](const Particle& p) {
             // A dot product of at least 0 means that the heading does not point back towards the
             // centre; it is 0 for a particle born right there.
             return glm::length(p.position) <= 2 + kSlack && p.position.z == 0 && p.velocity.z == 0 &&
                    glm::dot(p.position, p.velocity) >= 0;
         }},
        {ParticleShape::Sphere,
         [](const Particle& p) {
             return glm::length(p.position) <= 2 + kSlack && glm::dot(p.position, p.velocity) >= 0;
         }},
        {ParticleShape::Cone,
         [](const Particle& p) {
             // The cone opens along +z, so z over the speed is the cosine of the angle to its
             // axis.
             const float offAxis = std::acos(p.velocity.z / glm::length(p.velocity)) * kRadiansToDegrees;
             return glm::length(p.position) <= 2 + kSlack && p.position.z == 0 && offAxis <= 30 + 1e-2F;
         }},
        {ParticleShape::Box,
         [](const Particle& p) {
             // The box is centred, so the sizes 2, 4 and 6 allow half of each to either side, and
             // the particles leave straight along +z.
             return std::abs(p.position.x) <= 1 && std::abs(p.position.y) <= 2 && std::abs(p.position.z) <= 3 &&
                    p.velocity == Vector3(0, 0, 3);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.shape));
        const Ref<ParticleSystem> system = NewSystem();
        // Shape, cone angle, radius and box size, in that order.
        system->shape = {each.shape, 30, 2, {2, 4, 6}};
        system->startSpeed = 3;
        system->startLifetime = 1;
        system->bursts = {{0, 500}};
        // A cap below the size of the burst would keep the count from reaching 500.
        system->maxParticles = 500;
        system->Play();
        system->Simulate(kStep);
        ASSERT_EQ(system->ParticleCount(), 500);
        // Both start beyond any velocity in play, so that the first particle replaces them.
        Vector3 lowest{1e9F};
        Vector3 highest{-1e9F};
        for (const Particle& particle : system->Particles()) {
            EXPECT_TRUE(each.inside(particle))
                << particle.position.x << "," << particle.position.y << "," << particle.position.z;
            lowest = glm::min(lowest, particle.velocity);
            highest = glm::max(highest, particle.velocity);
        }
        // Box headings are all (0, 0, 3). For the cone, sideways speed reaches 3 × sin 30° = 1.5
        // either way, so 500 samples can well spread by more than 1.
        if (each.shape != ParticleShape::Box) {
            EXPECT_GT(highest.x - lowest.x, 1) << "the headings spread";
        }
    }
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesAndWorldSpaceLeavesThemBehind) {
    // The systems of earlier runs live on and step along with the new one, so equal results also
    // need a random sequence that systems do not share. The list is returned by value and keeps
    // the state at the end of its run.
    const auto run = [&](std::uint32_t seed, SimulationSpace space) {
        const Ref<ParticleSystem> system = NewSystem();
        system->seed = seed;
        system->Reseed();
        system->simulationSpace = space;
        system->shape.shape = ParticleShape::Sphere;
        system->emissionRate = 40;
        system->gravity = 1;
        system->Play();
        Testing::StepFrames(3, kStep);
        // Moved half way: at 40 × 0.125 = 5 births a frame, 15 particles come before the move and
        // 15 after it.
        system->GetTransform()->SetPosition({100, 0, 0});
        Testing::StepFrames(3, kStep);
        return system->Particles();
    };
    const std::vector<Particle> first = run(7, SimulationSpace::Local);
    const std::vector<Particle> again = run(7, SimulationSpace::Local);
    const std::vector<Particle> other = run(8, SimulationSpace::Local);
    ASSERT_EQ(first.size(), 30U);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].velocity, again[i].velocity);
    }
    EXPECT_NE(first[0].position, other[0].position);

    // Born after the object moved: in local space near its origin, in world space near the object, 100 away.
    const std::vector<Particle> world = run(7, SimulationSpace::World);
    ASSERT_EQ(world.size(), first.size());
    // The check counts on back() being one of the particles born after the move.
    EXPECT_LT(std::abs(first.back().position.x), 10);
    EXPECT_GT(world.back().position.x, 90);
    // Gravity pulls both down alike, as the object is not turned.
    EXPECT_FLOAT_EQ(world[0].velocity.y, first[0].velocity.y);
    EXPECT_LT(first[0].velocity.y, glm::length(first[0].velocity));
}

TEST_F(ParticleSystemTest, EachSystemDrawsItsFacingQuadsInOneCall) {
    const Ref<ParticleSystem> sparks = NewSystem("Sparks");
    sparks->bursts = {{0, 50}};
    // Without speed and from a single point, the particles stay at the origin, so the corners of
    // their quads can be stated exactly.
    sparks->startSpeed = 0;
    sparks->startSize = 2;
    sparks->shape.shape = ParticleShape::Point;
    sparks->Play();
    const Ref<ParticleSystem> smoke = NewSystem("Smoke");
    smoke->emissionRate = 60;
    smoke->Play();
    // Never played, so it has no particles and must add no draw.
    const Ref<ParticleSystem> idle = NewSystem("Idle");
    Testing::StepFrames(2, kStep);

    std::vector<std::string> meshes;
    for (const RecordingDevice::Command& draw : device->Draws()) {
        meshes.push_back(draw.mesh);
        EXPECT_EQ(draw.shader, "Engine/Unlit");
    }
    EXPECT_THAT(meshes, testing::UnorderedElementsAre("Sparks particles", "Smoke particles"));
    // The camera looks along +z, so each quad spans 2 × 2 in x and y around its particle.
    const Ref<Mesh> mesh = sparks->GetMesh();
    // 50 particles × 4 corners make 200 vertices, and 50 × 2 triangles × 3 make 300 indices.
    ASSERT_EQ(mesh->VertexCount(), 200);
    EXPECT_EQ(mesh->Indices().size(), 300U);
    // Size 2 puts the edges 1 from the centre; vertices 0 and 2 are opposite corners.
    EXPECT_EQ(mesh->Vertices()[0], Vector3(-1, -1, 0));
    EXPECT_EQ(mesh->Vertices()[2], Vector3(1, 1, 0));
}

TEST_F(ParticleSystemTest, ATemplateDescribesItAndPlaysOnWake) {
    const Ref<SceneObject> prefab = LoadTemplate(Json::Parse(R"({"name": "Fire", "components": [{
        "type": "ParticleSystem", "duration": 2, "looping": false, "startLifetime": 1.5, "startSpeed": 4,
        "startSize": 0.5, "startColor": "#FF8000", "gravity": 0.5, "simulationSpace": "World", "maxParticles": 64,
        "emissionRate": 0, "bursts": [{"time": 0, "count": 12}], "seed": 3,
        "shape": {"shape": "Cone", "angle": 45, "radius": 0.25}}]})",
                                                             "fire"));
    const Ref<SceneObject> fire = Instantiate(prefab, Vector3(0, 1, 0), kNoRotation);
    // This object does not come from NewSystem, so the test hands it to TearDown itself.
    made.push_back(fire);
    const Ref<ParticleSystem> system = fire->GetComponent<ParticleSystem>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->shape.shape, ParticleShape::Cone);
    EXPECT_EQ(system->shape.angle, 45);
    EXPECT_EQ(system->simulationSpace, SimulationSpace::World);
    EXPECT_EQ(system->maxParticles, 64);
    // The test has not called Play; the instance starts by itself.
    EXPECT_TRUE(system->IsPlaying());
    Testing::StepFrames(1, kStep);
    ASSERT_EQ(system->ParticleCount(), 12);
    EXPECT_EQ(system->Particles()[0].lifetime, 1.5F);
    EXPECT_EQ(system->Particles()[0].size, 0.5F);
    // FF is 255, 80 is 128 and 00 is 0, each over 255; the alpha, left out of the text, becomes 1.
    EXPECT_EQ(system->Particles()[0].color, (Color{1, 128 / 255.0F, 0, 1}));
    EXPECT_NEAR(glm::length(system->Particles()[0].velocity), 4, 0.2F);
}

} // namespace
} // namespace Engine
