#pragma once

// The skinning shaders of the battle's units and the registration of its drawing.
//
// "Battle/GPUSkinning" poses each vertex by the bone in the x of its texture channel 1, reading the bone's matrix for
// the frame and segmentation in "_GPUSkinning_FrameIndex_PixelSegmentation_Array" from "_GPUSkinning_TextureMatrix"
// (with "_GPUSkinning_BoneCount" bones a frame), then places it with the instance matrix. "Battle/GPUSkinningTest"
// does the same with the instance's matrix and its inverse from the storage buffers "LocalToWorldBuffer" and
// "WorldToLocalBuffer". Both light the figure from one fixed direction and show "_TeamColor" where the vertex colour's
// alpha is 0.

namespace pell::ruk::systems {

inline constexpr const char* kSkinningShader = "Battle/GPUSkinning";
inline constexpr const char* kSkinningTestShader = "Battle/GPUSkinningTest";

/// Registers both shaders. Main thread; again replaces them with the same.
void RegisterSkinningShaders();

/// Makes the skinned drawing known to worlds made from now on: the systems of this folder, the stock renderer's
/// exclusion of `GPUSkinMaterialProperty` and `BulletCache`, and the shaders. Call it before `World::CreateDefault`.
/// Main thread.
void RegisterSkinnedDrawing();

} // namespace pell::ruk::systems
