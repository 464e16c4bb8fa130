/*
 * Steps and draws the enabled particle systems from one frame-loop handler: `Simulate` moves a
 * system on, then `Draw` turns its particles into one mesh of quads. `Simulate` ages and moves the
 * particles it has before it walks through the cycle and emits, so new ones are first drawn at age
 * 0, where they were born. Starting positions and directions draw on one generator state,
 * `random_`, so the sequence of draws decides what a seed gives.
 */
#include "engine/render/particle_system.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

const bool registered = (RegisterTypes<ParticleSystem>(), true);

constexpr float kEarthGravity = 9.81F;
/// The shortest cycle, so that a zero duration cannot hold a frame in a loop.
constexpr float kShortestCycle = 1e-3F;

std::vector<ParticleSystem*>& Drawn() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

} // namespace

void EmissionShape::Describe(Description<EmissionShape> shape) {
    shape.Field("shape", &EmissionShape::shape)
        .Field("angle", &EmissionShape::angle)
        .Field("radius", &EmissionShape::radius)
        .Field("boxSize", &EmissionShape::boxSize);
}

void ParticleBurst::Describe(Description<ParticleBurst> burst) {
    burst.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Describe(Description<ParticleSystem> system) {
    system.Base<SceneComponent>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnWake", &ParticleSystem::playOnWake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("seed", &ParticleSystem::seed)
        .Field("material", &ParticleSystem::material);
}

// Returns null when no base camera sees the layer; a caller has to skip its drawing then, as
// `Draw` does.
const Camera* FacingCamera(int layer) {
    for (const Camera* camera : Camera::BasesInDrawingOrder()) {
        if (camera->SeesLayer(layer)) return camera;
    }
    return nullptr;
}

// One instance is shared, so a change to its properties shows in everything that falls back to it.
const Ref<Material>& DefaultEffectMaterial() {
    static const Ref<Material> material = [] {
        Ref<Material> made = Make<Material>(Shader::Find("Engine/Unlit"));
        made->SetName("Default-Effect");
        return made;
    }();
    return material;
}

void ParticleSystem::Play() {
    // Seeds only when nothing has yet, so a system stopped and played again goes on with its
    // random sequence instead of repeating it.
    if (!seeded_) Reseed();
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emissionDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Reseed() {
    random_ = seed;
    seeded_ = true;
}

float ParticleSystem::Random01() {
    // SplitMix64: small, fast, and the same on every platform.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    // Takes the top 24 bits, as many as a float holds exactly, and scales them to run from 0 up to
    // but not including 1.
    return static_cast<float>(z >> 40U) * 0x1p-24F;
}

Particle ParticleSystem::NewParticle() {
    Vector3 position{};
    Vector3 direction{0, 0, 1};
    // Each shape takes a fixed number of draws, this one included: two for a point, circle or
    // cone, three for a sphere and four for a box. Changing a number shifts all later particles of
    // the same seed.
    const float turn = 2 * kPi * Random01();
    switch (shape.shape) {
    case ParticleShape::Point:
    case ParticleShape::Sphere: {
        // Equal steps in z cover equal areas of a sphere, so an even z and an even turn spread the
        // directions evenly.
        const float z = 2 * Random01() - 1;
        const float ring = std::sqrt(std::max(0.0F, 1 - z * z));
        direction = {ring * std::cos(turn), ring * std::sin(turn), z};
        // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
        // encloses an eighth of the volume.
        if (shape.shape == ParticleShape::Sphere) position = direction * (shape.radius * std::cbrt(Random01()));
        break;
    }
    case ParticleShape::Circle:
        direction = {std::cos(turn), std::sin(turn), 0};
        // The square root fills the disc evenly: a draw of 0.25 gives half the radius, which
        // encloses a quarter of the area.
        position = direction * (shape.radius * std::sqrt(Random01()));
        break;
    case ParticleShape::Cone: {
        // The further out on the disc, the further off the axis: the rim leaves at the full angle.
        const float out = std::sqrt(Random01());
        const Vector3 radial{std::cos(turn), std::sin(turn), 0};
        position = radial * (out * shape.radius);
        // Clamped short of 90 degrees, where the tangent has no bound. At an angle of 45 the slope
        // is about 1 at the rim and 0.5 at half the radius, some 27 degrees off the axis.
        const float slope = std::tan(std::clamp(shape.angle, 0.0F, 89.9F) * kDegreesToRadians) * out;
        direction = glm::normalize(Vector3(radial.x * slope, radial.y * slope, 1));
        break;
    }
    case ParticleShape::Box:
        position = (Vector3(Random01(), Random01(), Random01()) - Vector3(0.5F)) * shape.boxSize;
        break;
    }
    Particle particle;
    particle.lifetime = startLifetime;
    particle.size = startSize;
    particle.color = startColor;
    particle.position = position;
    particle.velocity = direction * startSpeed;
    // Converted once, at birth, so later moves of the object leave the particle alone. The
    // velocity is only rotated, which keeps its length at `startSpeed`.
    if (simulationSpace == SimulationSpace::World) {
        const Ref<Transform> transform = GetTransform();
        particle.position = transform->TransformPoint(position);
        particle.velocity = transform->Rotation() * particle.velocity;
    }
    return particle;
}

void ParticleSystem::Emit(int count) {
    if (startLifetime <= 0) return;
    // Particles that find no room are dropped, not held over. The outer `max` covers a limit
    // lowered below the number alive: 120 alive under a limit of 100 gives 0, not -20.
    const int room = std::max(0, maxParticles - ParticleCount());
    for (int i = 0; i < std::min(count, room); ++i) particles_.push_back(NewParticle());
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    if (!seeded_) Reseed();

    Vector3 pull{0, -gravity * kEarthGravity, 0};
    // Local particles are drawn through the object's matrix, so the world's downward pull is first
    // turned into the object's axes.
    if (simulationSpace == SimulationSpace::Local) pull = glm::inverse(GetTransform()->Rotation()) * pull;
    std::erase_if(particles_, [&](Particle& particle) {
        particle.age += seconds;
        if (particle.age >= particle.lifetime) return true;
        // The velocity changes before the position, so this step's pull already counts: from rest,
        // a pull of -10 over 0.1 seconds gives a velocity of -1 and a move of -0.1.
        particle.velocity += pull * seconds;
        particle.position += particle.velocity * seconds;
        return false;
    });

    const float cycle = std::max(duration, kShortestCycle);
    float left = seconds;
    while (playing_ && left > 0) {
        // Cuts the step at the end of the cycle. With a cycle of 5, `time_` at 4.9 and a step of
        // 0.3, the spans are 0.1 and then, when looping, 0.2 in the next cycle.
        const float span = std::min(left, cycle - time_);
        const float from = time_;
        time_ += span;
        left -= span;
        // Carries fractions of a particle between steps, without which short frames would emit
        // nothing: at 10 a second, steps of 0.016 add 0.16 each, and the seventh gives one
        // particle and keeps 0.12.
        emissionDebt_ += std::max(0.0F, emissionRate) * span;
        const int due = static_cast<int>(emissionDebt_);
        emissionDebt_ -= static_cast<float>(due);
        int count = due;
        for (const ParticleBurst& burst : bursts) {
            // The start counts and the end does not, so a burst on the border between two steps
            // fires once, and one at 0 fires as a cycle begins.
            if (burst.time >= from && burst.time < time_) count += std::max(0, burst.count);
        }
        Emit(count);
        if (time_ >= cycle) {
            time_ = 0;
            // This also ends the loop, so time left over in the step emits nothing.
            if (!looping) playing_ = false;
        }
    }
}

void ParticleSystem::Draw() {
    if (particles_.empty()) return;
    const int layer = Owner()->Layer();
    const Camera* camera = FacingCamera(layer);
    if (!camera) return;
    const Ref<Transform> view = camera->GetTransform();
    // Half the camera's axes, so that a size of 2 puts the corners 1 to either side of the centre.
    const Vector3 right = view->Right() * 0.5F;
    const Vector3 up = view->Up() * 0.5F;
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4 toWorld = GetTransform()->LocalToWorld();

    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    positions.reserve(particles_.size() * 4);
    colors.reserve(particles_.size() * 4);
    uvs.reserve(particles_.size() * 4);
    indices.reserve(particles_.size() * 6);
    for (const Particle& particle : particles_) {
        // Only the centre goes through the object's matrix. The corners are set off in world
        // space, so the object's scale and rotation do not change a quad's size or facing.
        const Vector3 centre = local ? Vector3(toWorld * Vector4(particle.position, 1)) : particle.position;
        const auto first = static_cast<std::uint32_t>(positions.size());
        const Vector3 across = right * particle.size;
        const Vector3 along = up * particle.size;
        positions.insert(positions.end(), {centre - across - along, centre + across - along, centre + across + along,
                                           centre - across + along});
        colors.insert(colors.end(), 4, particle.color);
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Four vertices a particle: the second one starts at 4 and gets 4, 6, 5 and 4, 7, 6.
        indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    if (!mesh_) mesh_ = Make<Mesh>(Owner()->Name() + " particles");
    // Must come before `SetVertices`, which refuses a list too short for the old indices, as it
    // would be once particles have died.
    mesh_->Clear();
    mesh_->SetVertices(std::move(positions));
    mesh_->SetColors(std::move(colors));
    mesh_->SetUvs(0, std::move(uvs));
    mesh_->SetTriangles(std::move(indices));
    // The vertices are in world space already, hence the identity matrix.
    Graphics::Draw(mesh_, Matrix4(1), material ? material : DefaultEffectMaterial(), DrawSettings{.layer = layer});
}

void ParticleSystem::StepAll() {
    const float seconds = Engine::Time::DeltaTime();
    for (ParticleSystem* system : std::vector<ParticleSystem*>(Drawn())) {
        system->Simulate(seconds);
        system->Draw();
    }
}

void ParticleSystem::OnWake() {
    // `seed` is read here; a later change to it takes effect at the next `Reseed`.
    Reseed();
    if (playOnWake) Play();
}

void ParticleSystem::OnEnable() {
    static const bool hooked = (
        FrameLoop::On(FramePhase::Presentation) += [] { StepAll(); }, true);
    (void)hooked;
    Drawn().push_back(this);
}

void ParticleSystem::OnDisable() {
    // Off the list, the system is no longer stepped by the frame; its particles keep their ages
    // and go on from there when it is enabled again.
    std::erase(Drawn(), this);
}

} // namespace Engine
