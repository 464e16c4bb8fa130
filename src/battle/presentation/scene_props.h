#pragma once

#include "engine/base/math.h"
#include "engine/base/type.h"
#include "engine/scene/scene_component.h"

// Small components of the battle scene's dressing. Main thread only.

namespace pell::ruk {

/// Turns its object about its own up axis, `speed` degrees per scaled second.
class Rotator : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<Rotator> rotator);

    float speed = 0;

protected:
    void OnUpdate() override;
};

/// While `isRotating`, turns its object by `rotateDirection` x `rotateSpeed` Euler degrees about its own axes per
/// scaled second.
class WheelController : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<WheelController> wheel);

    Engine::Vector3 rotateDirection{};
    float rotateSpeed = 0;
    bool isRotating = false;

protected:
    void OnUpdate() override;
};

/// Marks the platform that the battle's scenery lines up with; it has no behaviour of its own.
class AlignmentPlatform : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<AlignmentPlatform> platform);
};

/// A component that templates of older scenes still name; it does nothing.
class TestCompression : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<TestCompression> test);
};

/// Makes the camera and gesture components known to templates.
void RegisterBattleCameraTypes();

} // namespace pell::ruk
