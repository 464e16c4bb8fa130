/*
 * Fades a shield out over several frames and then destroys its object. A set `dispear` flag is
 * consumed by the next update, which calls `Dispear`; that restarts the shared `time`, and the
 * `Dissolve` routine advances it.
 */
#include "battle/presentation/shield.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace pell::ruk {

void Shield::Describe(Engine::Description<Shield> shield) {
    shield.Base<Engine::SceneComponent>()
        .Field("material", &Shield::material)
        .Field("time", &Shield::time)
        .Field("duration", &Shield::duration)
        .Field("dispear", &Shield::dispear)
        .Field("startCollision", &Shield::startCollision);
}

void Shield::OnStart() {
    _renderer = GetComponent<Engine::LineRenderer>();
    _mpb = Engine::PropertyBlock();
    startCollision = false;
}

void Shield::OnCollisionEnter(const Engine::Collision& /*collision*/) {
    startCollision = true;
}

void Shield::OnUpdate() {
    if (!dispear) return;
    dispear = false;
    Dispear();
}

void Shield::Dispear() {
    time = 0;
    SetDissolveValue(0);
    StartRoutine(Dissolve());
}

void Shield::SetDissolveValue(float value) {
    if (!_renderer) return;
    // The block is read first so that the write back keeps its other properties.
    _renderer->GetPropertyBlock(_mpb);
    _mpb.SetFloat(kDissolveProperty, value);
    _renderer->SetPropertyBlock(_mpb);
}

Engine::Routine Shield::Dissolve() {
    while (time < duration) {
        co_await Engine::NextFrame{};
        time += Engine::Time::DeltaTime();
        SetDissolveValue(time / duration);
    }
    // The last step can overshoot 1, so the end value is set exactly; a `duration` of 0 comes
    // straight here without dividing.
    SetDissolveValue(1);
    Engine::Destroy(Owner());
}

} // namespace pell::ruk
