#pragma once

#include "engine/render/texture.h"

#include <vector>

namespace Engine {

/// A texture that cameras and copies draw into, with an optional depth buffer of 16 or 24 bits. Main thread only.
///
/// Temporary textures come from a pool: `Temporary` hands out a free one of the same size and format or makes one,
/// `ReleaseTemporary` gives it back, and one that stays unused for a few frames is destroyed.
class RenderTexture final : public Texture {
public:
    /// Throws `ArgumentError` for a depth other than 0, 16 and 24.
    RenderTexture(int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Rgba8);

    int DepthBits() const { return depthBits_; }
    RenderTextureFormat Format() const { return format_; }
    bool IsTemporary() const { return temporary_; }

    static Ref<RenderTexture> Temporary(int width, int height, int depthBits = 0,
                                        RenderTextureFormat format = RenderTextureFormat::Rgba8);

    /// Throws `ArgumentError` for a texture that is no temporary one in use.
    static void ReleaseTemporary(const Ref<RenderTexture>& texture);

    /// The temporaries in use and those kept for reuse.
    static int TemporariesInUse();
    static int TemporariesKept();

    /// Frames that an unused temporary is kept.
    static constexpr int kKeptFrames = 15;

private:
    int depthBits_;
    RenderTextureFormat format_;
    bool temporary_ = false;
    bool inUse_ = false;
    int releasedFrame_ = 0;
};

} // namespace Engine
