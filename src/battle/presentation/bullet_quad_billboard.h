#pragma once

#include "engine/scene/scene_component.h"

namespace pell::ruk {

/// Turns its object every frame to face the main camera (the first base camera by drawing order), its face away from
/// the camera or, with `reverFace`, towards it, and its up along the camera's up. Main thread only.
class BulletQuadBillboard final : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<BulletQuadBillboard> billboard);

    bool reverFace = false;

protected:
    void OnUpdate() override;
};

} // namespace pell::ruk
