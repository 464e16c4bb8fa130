#pragma once

#include "engine/ecs/system.h"
#include "engine/ecs/temp.h"
#include "engine/render/device.h"
#include "engine/render/properties.h"
#include "engine/render/render_mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The drawing of the GPU-skinned units. The engine's stock renderer leaves them out; one of the two systems below,
// chosen by `SelectDrawRenderSystem` for the device, draws every entity with a `RenderMesh`, a `LocalToWorld` and a
// `GPUSkinMaterialProperty` each frame on the main thread, handing the property to the skinning shader under
// `kSkinPropertyName`. They only read what the animation systems wrote earlier in the frame.

namespace pell::ruk::systems {

/// The shader property that carries (frame index, pixel segmentation, 0, 0): a vector array with one element per
/// instance in an instanced draw, a single vector in a draw of one entity.
inline constexpr const char* kSkinPropertyName = "_GPUSkinning_FrameIndex_PixelSegmentation_Array";

class DrawGpuSkinMeshSystem;
class SimpleDrawMeshSystem;

/// Created with the world: inspects the device and creates the one drawing system that suits it, in the presentation
/// group. It switches itself off at its first update.
class SelectDrawRenderSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<Engine::InitializationSystemGroup>(); }

    enum class Choice { kInstanced, kSimple };

    /// The instanced drawing needs at least 4 buffer inputs in the vertex stage, compute shaders, and at least 5
    /// buffer inputs in the compute stage; every other device draws one entity at a time.
    static Choice Choose(const Engine::DeviceInfo& device);

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

/// Draws all entities that share a render mesh with one instanced draw (split only where the device takes fewer
/// instances per call), the per-entity values in one vector array. One record per render mesh ever seen, each with its
/// own copy of the material, kept for the life of the system.
class DrawGpuSkinMeshSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::PresentationSystemGroup>().After<Engine::UpdatePresentationSystemGroup>().NeverCreated();
    }

    /// What one render mesh draws this frame. The arrays are frame memory, filled by the gathering job and released
    /// by `Draw`.
    class RenderData {
    public:
        explicit RenderData(const Engine::RenderMesh& renderMesh);
        RenderData(const RenderData&) = delete;
        RenderData& operator=(const RenderData&) = delete;
        ~RenderData() { Dispose(); }

        /// Hands the values and matrices to one instanced draw for every camera, then lets the arrays go.
        void Draw();

        /// Destroys the material copy.
        void Dispose();

        Engine::TempArray<Engine::Matrix4> localToWorldArray;
        Engine::TempArray<Engine::Vector4> propertyArray;
        int count = 0;
        Engine::Ref<Engine::Material> material;
        Engine::RenderMesh renderMesh;
        Engine::PropertyBlock PropertyBlock;
    };

    /// Every distinct render-mesh value of the world, refilled at each update.
    std::vector<Engine::RenderMesh> renderMeshes;
    std::unordered_map<Engine::RenderMesh, std::unique_ptr<RenderData>> renderMeshToDataDict;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Gather(RenderData& data);

    Engine::Query m_renderMeshGroup;
    Engine::Query gatherQuery_;
};

/// The fallback for weaker devices: one draw per entity with the render mesh's own material, the value in one
/// property block that is cleared and refilled for each entity.
class SimpleDrawMeshSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::PresentationSystemGroup>().After<Engine::UpdatePresentationSystemGroup>().NeverCreated();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query units_;
    std::unique_ptr<Engine::PropertyBlock> matPropBlock;
};

} // namespace pell::ruk::systems
