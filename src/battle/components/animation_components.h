#pragma once

#include "engine/base/math.h"
#include "engine/base/object.h"
#include "engine/ecs/component.h"
#include "engine/render/texture.h"

#include <cstdint>

// The clocks and clips of the GPU-skinned units, read by the drawing of the battle.

/// The index of the unit's current clip in its `GPUSkinningClipInfo` buffer.
struct ClipIndex {
    int value = 0;
};

/// The clip clock and its clamp, in seconds.
struct AnimationTime {
    float value = 0;
    float clamp = 0;
};

enum class GPUSkinningWrapMode : std::int32_t { Once = 0, Loop = 1 };

/// One baked clip: frames per second, length in seconds, wrap mode, its row offset in the baked animation texture, and
/// whether units start it at different times.
struct GPUSkinningClipInfo {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Buffer;
    int clipFPS = 0;
    float clipLength = 0;
    GPUSkinningWrapMode wrapMode = GPUSkinningWrapMode::Once;
    int pixelSegmentation = 0;
    bool RandomStartTime = false;
    /// Zero, so that equal clips have equal bytes.
    std::uint8_t padding[3]{};
};

/// A 128-bit identifier.
struct Guid {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Guid&) const = default;
};

/// A baked animation; two are equal when their identifiers are.
struct GpuSkinData {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Shared;
    Guid guid;
    Engine::Ref<Engine::Texture> animationTexture;
    bool operator==(const GpuSkinData& other) const { return guid == other.guid; }
};

template <>
struct std::hash<GpuSkinData> {
    std::size_t operator()(const GpuSkinData& data) const noexcept {
        return std::hash<std::uint64_t>()(data.guid.high) ^ (std::hash<std::uint64_t>()(data.guid.low) * 31);
    }
};

/// Selects entities for the test renderer.
struct RenderTest {};

namespace pell::ruk::components {

/// The per-entity skinning parameter: x the frame index, y the clip's pixel segmentation. Entity meshes are never
/// drawn for entities that carry it; the battle's own drawing does.
struct GPUSkinMaterialProperty {
    Engine::Vector4 value{};
};

/// Entity meshes are never drawn for entities that carry it.
struct BulletCache {};

} // namespace pell::ruk::components
