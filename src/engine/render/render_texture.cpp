/*
 * Lends render textures from one pool for the whole process. A lent texture stays in the pool's
 * list and is only flagged as in use; releasing it clears the flag and notes the frame. A handler
 * at the end of each frame destroys those that have been idle too long, and shutdown empties the
 * list.
 */
#include "engine/render/render_texture.h"

#include "engine/base/errors.h"
#include "engine/base/type.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Engine {
namespace {

struct Pool {
    std::vector<Ref<RenderTexture>> textures;
    bool listening = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), depthBits_(depthBits), format_(format) {
    if (depthBits != 0 && depthBits != 16 && depthBits != 24) {
        throw ArgumentError("A depth buffer has 0, 16 or 24 bits, not {}", depthBits);
    }
    // Clamping keeps filtering at an edge from blending in the opposite side.
    SetWrap(WrapMode::Clamp);
}

Ref<RenderTexture> RenderTexture::Temporary(int width, int height, int depthBits, RenderTextureFormat format) {
    Pool& pool = ThePool();
    // The flag is set as it is read, so the handlers below are added once, at the first request.
    if (!std::exchange(pool.listening, true)) {
        FrameLoop::On(FramePhase::End) += [] {
            std::erase_if(ThePool().textures, [](const Ref<RenderTexture>& texture) {
                // With 15 frames kept, a texture released in frame 100 survives the end of frame
                // 115 (15 > 15 is false) and goes at the end of frame 116.
                const bool stale =
                    texture && !texture->inUse_ && Time::FrameCount() - texture->releasedFrame_ > kKeptFrames;
                if (stale) Destroy(texture);
                // Entries whose texture was destroyed elsewhere read as null and are dropped here
                // too.
                return !texture || stale;
            });
        };
        Application::AtShutdown([] { ThePool().textures.clear(); });
    }

    for (const Ref<RenderTexture>& texture : pool.textures) {
        // Only an exact match is reused: a free texture with 24 depth bits does not serve a
        // request for 16. The first one that fits is taken.
        if (texture && !texture->inUse_ && texture->Width() == width && texture->Height() == height &&
            texture->depthBits_ == depthBits && texture->format_ == format) {
            // Nothing is cleared here, so the new user must not count on an empty picture.
            texture->inUse_ = true;
            return texture;
        }
    }
    const Ref<RenderTexture> texture = Make<RenderTexture>(width, height, depthBits, format);
    texture->SetName("Temporary");
    texture->temporary_ = true;
    texture->inUse_ = true;
    pool.textures.push_back(texture);
    return texture;
}

void RenderTexture::ReleaseTemporary(const Ref<RenderTexture>& texture) {
    // A second release of the same texture throws, because the first has already cleared `inUse_`.
    if (!texture || !texture->temporary_ || !texture->inUse_) {
        throw ArgumentError("Only a temporary render texture in use can be released");
    }
    texture->inUse_ = false;
    texture->releasedFrame_ = Time::FrameCount();
    // The next user expects the defaults.
    texture->SetFilter(FilterMode::Bilinear);
    texture->SetWrap(WrapMode::Clamp);
}

int RenderTexture::TemporariesInUse() {
    const std::vector<Ref<RenderTexture>>& textures = ThePool().textures;
    return static_cast<int>(std::count_if(textures.begin(), textures.end(), [](const Ref<RenderTexture>& texture) {
        return texture && texture->inUse_;
    }));
}

// Counts the idle ones; together with `TemporariesInUse` this gives every living texture of the
// pool.
int RenderTexture::TemporariesKept() {
    const std::vector<Ref<RenderTexture>>& textures = ThePool().textures;
    return static_cast<int>(std::count_if(textures.begin(), textures.end(), [](const Ref<RenderTexture>& texture) {
        return texture && !texture->inUse_;
    }));
}

} // namespace Engine
