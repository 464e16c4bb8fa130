#pragma once

#include "battle/battle_types.h"
#include "engine/base/type.h"
#include "engine/ecs/conversion.h"
#include "engine/scene/scene_component.h"

#include <string>
#include <vector>

// The soldier templates as they are authored: the baked animation they play, their kind and, filled in by the
// spawning just before conversion, their side, army, army centre and home base. The recipes run on the main thread
// when the engine converts a soldier object.

/// One clip of a baked animation: frames per second, length in seconds, whether it loops, its row offset in the
/// animation texture, and whether units start it at different times.
struct GPUSkinningClip {
    static void Describe(Engine::Description<GPUSkinningClip> clip);

    std::string name;
    int fps = 0;
    float length = 0;
    bool loop = false;
    int pixelSegmentation = 0;
    bool individualDifferenceEnabled = false;
};

/// A baked animation: the clips of a skinned model, in the order of the unit states, baked into one texture.
class GPUSkinningAnimation : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<GPUSkinningAnimation> animation);

    std::vector<GPUSkinningClip> clips;
};

namespace pell::ruk::components {

/// The soldier kind of a template. It must come before `SoldierCompomentAuthoring` on the object, whose recipe reads
/// it back.
class SoldierTypeComponentAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<SoldierTypeComponentAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    SoldierType value = SoldierType::kNone;
};

} // namespace pell::ruk::components

/// A soldier: its hit points, weapon and avoidance come from the settings of its kind, multiplied by the power ratio
/// for the player's side.
class SoldierCompomentAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<SoldierCompomentAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    Engine::Ref<GPUSkinningAnimation> anim;
    /// A `TeamType` value; anything but 1 is the player's.
    int team = 0;
    int soldierArrayId = 0;
    /// The army centre the soldier was spawned for.
    Engine::Vector3 center{};
    int baseInfoId = 0;
};

/// Starts the entity on a clip other than the first.
class ClipIndexAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<ClipIndexAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    int value = 0;
};
