#pragma once

#include "battle/battle_types.h"
#include "engine/base/type.h"
#include "engine/content/picture.h"
#include "engine/ecs/conversion.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_component.h"

#include <string>
#include <string_view>
#include <utility>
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

/// One box of a baked figure, carried by one bone: its centre and size in the bind pose, and its colour, or the colour
/// of the unit's side when `team` is set.
struct GPUSkinningBox {
    static void Describe(Engine::Description<GPUSkinningBox> box);

    int bone = 0;
    Engine::Vector3 center{};
    Engine::Vector3 size{};
    Engine::Vector3 color{1};
    bool team = false;
};

/// A baked animation: the clips of a skinned figure, in the order of the unit states, baked into one texture of bone
/// matrices (see the pack tool's figure baker for its layout), and the boxes of the figure. The mesh, the matrix
/// texture and the two materials of the sides are made on first use and shared by every unit of the figure. Main
/// thread.
class GPUSkinningAnimation : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<GPUSkinningAnimation> animation);

    std::vector<GPUSkinningClip> clips;
    int boneCount = 0;
    Engine::Ref<Engine::Picture> texture;
    std::vector<GPUSkinningBox> boxes;

    /// Whether there is a figure to draw: bones, boxes and the baked texture.
    bool HasFigure() const { return boneCount > 0 && !boxes.empty() && texture; }

    /// The boxes as one mesh: the bone of each vertex in the x of texture channel 1, its colour's alpha 0 where the
    /// side's colour shows.
    const Engine::Ref<Engine::Mesh>& SkinnedMesh();

    /// The material of one side with the skinning shader "Battle/GPUSkinning" (or `shader`) over the matrix texture.
    const Engine::Ref<Engine::Material>& SkinMaterial(bool monster, std::string_view shader = {});

private:
    Engine::Ref<Engine::Mesh> mesh_;
    Engine::Ref<Engine::Texture2D> matrices_;
    std::vector<std::pair<std::string, Engine::Ref<Engine::Material>>> materials_;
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
