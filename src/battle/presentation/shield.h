#pragma once

#include "engine/render/line_renderer.h"
#include "engine/render/properties.h"
#include "engine/scene/collider.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk {

/// A shield that notes the first collision on its object and, once asked, dissolves over `duration` seconds and
/// destroys its object. Its line renderer's material reads the dissolve amount, 0 whole and 1 gone, from the float
/// "Vector1_93BF10CF" of the renderer's property block. Main thread only.
class Shield final : public Engine::SceneComponent, public Engine::CollisionListener {
public:
    static constexpr const char* kDissolveProperty = "Vector1_93BF10CF";

    static void Describe(Engine::Description<Shield> shield);

    /// Starts the dissolve from 0.
    void Dispear();

    /// Writes the dissolve amount into the renderer's property block.
    void SetDissolveValue(float value);

    void OnCollisionEnter(const Engine::Collision& collision) override;

    Engine::Ref<Engine::Material> material; ///< Kept for the scene; the renderer's own material draws.
    float time = 0;
    float duration = 1;
    bool dispear = false; ///< A request to dissolve, taken up at the next update.
    bool startCollision = false;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Routine Dissolve();

    Engine::Ref<Engine::LineRenderer> _renderer;
    Engine::PropertyBlock _mpb;
};

} // namespace pell::ruk
