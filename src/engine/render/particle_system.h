#pragma once

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_component.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Camera;

/// Where new particles are born and which way they set off, in the system's own space.
enum class ParticleShape {
    Point,  ///< At the origin, in every direction.
    Circle, ///< Within `radius` of the origin in the plane z = 0, moving outwards in that plane.
    Sphere, ///< Within `radius` of the origin, moving outwards.
    Cone,   ///< On a disc of `radius` in the plane z = 0, moving along +z at most `angle` degrees off the axis, the
            ///< further out on the disc the more.
    Box,    ///< Within a box of `boxSize` about the origin, moving along +z.
};

enum class SimulationSpace {
    Local, ///< Particles move with the system's object.
    World, ///< Particles stay where they were born in the world.
};

struct EmissionShape {
    static void Describe(Description<EmissionShape> shape);

    ParticleShape shape = ParticleShape::Cone;
    float angle = 25; ///< Degrees off the axis, for cones; from 0 to 90.
    float radius = 1;
    Vector3 boxSize{1};
};

/// A number of particles given out at once when the system's cycle passes `time`.
struct ParticleBurst {
    static void Describe(Description<ParticleBurst> burst);

    float time = 0;
    int count = 0;
};

/// One live particle, in the simulation space.
struct Particle {
    Vector3 position{};
    Vector3 velocity{};
    float age = 0;
    float lifetime = 0;
    float size = 1;
    Color color{1, 1, 1, 1};
};

/// Gives out particles and moves them on, once a frame in `FramePhase::Presentation` by the scaled frame time, while
/// it is enabled and its object active, and draws them as quads that face the first base camera that sees the object's
/// layer, all in one draw call. The same seed gives the same particles. Main thread only.
///
/// A system plays in cycles of `duration` seconds: it emits `emissionRate` particles a second and its bursts in each,
/// and after the last cycle, unless it is `looping`, it stops. A stopped system emits no more; the particles it has
/// live out their lifetimes.
class ParticleSystem : public SceneComponent {
public:
    static void Describe(Description<ParticleSystem> system);

    float duration = 5;
    bool looping = true;
    bool playOnWake = true;
    float startLifetime = 5; ///< Seconds.
    float startSpeed = 5;    ///< World units a second.
    float startSize = 1;     ///< The side of a particle's quad.
    Color startColor{1, 1, 1, 1};
    float gravity = 0; ///< Times the earth's pull, downwards along the world's -y.
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float emissionRate = 10; ///< Particles a second.
    std::vector<ParticleBurst> bursts;
    EmissionShape shape;
    std::uint32_t seed = 1;
    Ref<Material> material; ///< The engine's unlit material when null.

    /// Starts emitting; a system that had stopped begins a new first cycle. Nothing changes while it is playing.
    void Play();
    /// Stops emitting, and with `clear` also takes out the particles it has.
    void Stop(bool clear = false);
    /// Takes out all particles; emission goes on.
    void Clear();
    bool IsPlaying() const { return playing_; }
    /// Seconds into the current cycle.
    float CycleTime() const { return time_; }

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// In the simulation space: the object's local space or the world.
    const std::vector<Particle>& Particles() const { return particles_; }
    /// Starts the random sequence over from `seed`.
    void Reseed();

    /// Moves the system on by so many seconds, as a frame does.
    void Simulate(float seconds);

    /// The quads of the last drawn frame, four vertices a particle, in world space.
    const Ref<Mesh>& GetMesh() const { return mesh_; }

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void StepAll();

    void Emit(int count);
    Particle NewParticle();
    float Random01();
    void Draw();

    std::vector<Particle> particles_;
    Ref<Mesh> mesh_;
    std::uint64_t random_ = 0;
    float time_ = 0;
    float emissionDebt_ = 0;
    bool playing_ = false;
    bool seeded_ = false;
};

/// The camera that billboards of `layer` face: the first base camera, by drawing order, that sees it.
const Camera* FacingCamera(int layer);

/// The engine's unlit material, made once.
const Ref<Material>& DefaultEffectMaterial();

} // namespace Engine
