#pragma once

#include "engine/ecs/conversion.h"
#include "engine/ecs/system.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/properties.h"
#include "engine/render/render_mesh.h"
#include "engine/scene/scene_component.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Test pieces of the skinned drawing: a renderer for entities tagged `RenderTest`, whose shader places each instance
// from storage buffers of world matrices and their inverses, and a system that would make every unit die.

/// Marks the object's entity for the test renderer. Its entity also gets a zero `GPUSkinMaterialProperty`, which keeps
/// the stock renderer away from it.
class RenderTestAuthoring : public Engine::SceneComponent, public Engine::EntityAuthoring {
public:
    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;
};

namespace pell::ruk::systems {

/// Draws the entities tagged `RenderTest`, one indirect draw per render mesh, with a material copy that reads the
/// instances' matrices from the storage buffers "LocalToWorldBuffer" and "WorldToLocalBuffer". The buffers grow when
/// a render mesh has more entities than they hold; the copies and buffers of a render mesh that has left the world are
/// released, and all of them with the system. Main thread.
class RenderSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<Engine::PresentationSystemGroup>().After<Engine::UpdatePresentationSystemGroup>();
    }

    /// What one render mesh keeps between frames.
    struct Resources {
        Engine::Ref<Engine::Material> material;
        Engine::Ref<Engine::GraphicsBuffer> localToWorld;
        Engine::Ref<Engine::GraphicsBuffer> worldToLocal;
        /// Its own indirect arguments: the device reads them when the frame is drawn, after every render mesh of the
        /// frame has filled `argsArray`.
        Engine::Ref<Engine::GraphicsBuffer> arguments;
    };

    const std::unordered_map<Engine::RenderMesh, Resources>& Kept() const { return kept_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Resources& ResourcesFor(const Engine::RenderMesh& renderMesh, int count);
    void Release(const Engine::RenderMesh& renderMesh);

    Engine::Query m_renderMeshGroup;
    std::vector<Engine::RenderMesh> renderMeshes;
    std::array<std::uint32_t, 5> argsArray{};
    Engine::PropertyBlock PropertyBlock;
    std::unordered_map<Engine::RenderMesh, Resources> kept_;
    std::vector<Engine::Matrix4> localToWorld_;
    std::vector<Engine::Matrix4> worldToLocal_;
};

/// Would set every unit without a level-of-detail group to its death state, each frame, in one parallel job. The
/// world never creates it.
class SoldierActionTestSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.NeverCreated(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query units_;
};

} // namespace pell::ruk::systems
