#pragma once

#include "engine/content/picture.h"

#include "engine/base/delegate.h"
#include "engine/base/math.h"

#include <string>
#include <vector>

namespace Engine {

/// A rectangle of a texture that is drawn as a picture of its own. Main thread only.
class Sprite final : public Object {
public:
    Sprite() = default;
    Sprite(std::string name, Ref<Picture> texture, Rect rect, Vector2 pivot);

    const Ref<Picture>& GetTexture() const { return texture_; }

    /// In pixels of the texture, from its top left corner.
    const Rect& Bounds() const { return rect_; }

    /// Where the sprite is held, as parts of its size from its bottom left corner.
    Vector2 Pivot() const { return pivot_; }

private:
    Ref<Picture> texture_;
    Rect rect_;
    Vector2 pivot_{0.5F, 0.5F};
};

/// Sprites packed into one texture, which interface elements find by the atlas's name. An atlas that exists is known
/// to `AtlasRegistry` for as long as it lives. Main thread only.
class SpriteAtlas final : public Object {
public:
    struct Frame {
        std::string name;
        Rect rect;
        Vector2 pivot{0.5F, 0.5F};
    };

    SpriteAtlas() = default;
    SpriteAtlas(std::string name, Ref<Picture> texture, std::vector<Frame> frames);
    ~SpriteAtlas() override;

    const Ref<Picture>& GetTexture() const { return texture_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    const std::vector<Frame>& Frames() const { return frames_; }

    /// A new sprite object for the named frame, or nothing when the atlas has none of that name.
    Ref<Sprite> MakeSprite(std::string_view name) const;

    /// A new sprite for each frame, in the atlas's order.
    std::vector<Ref<Sprite>> MakeSprites() const;

    /// Whether the sprite was cut from this atlas.
    bool Holds(const Ref<Sprite>& sprite) const;

private:
    void OnDestroy() override;

    Ref<Picture> texture_;
    std::vector<Frame> frames_;
};

/// Where interface elements get the atlases they name. An atlas that is not loaded when an element asks for it is
/// requested through `MissingAtlas`: its handler loads the atlas and hands it to the callback, or leaves the request
/// unanswered. Main thread only.
class AtlasRegistry {
public:
    using Answer = Delegate<void(Ref<SpriteAtlas>)>;

    /// Raised with the atlas's name and the callback to hand it to.
    static Event<std::string, Answer>& MissingAtlas();

    /// Raised when an atlas is handed to an element that had asked for it.
    static Event<Ref<SpriteAtlas>>& AtlasHandedOver();

    /// The loaded atlas of that name, or nothing.
    static Ref<SpriteAtlas> Find(std::string_view name);

    /// Calls `answer` with the loaded atlas of that name at once, or asks the handlers of `MissingAtlas` for it.
    /// An answer is called at most once, and only with an atlas of the name asked for; another is refused with an
    /// error.
    static void Request(const std::string& name, Answer answer);

private:
    friend class SpriteAtlas;

    static void Add(SpriteAtlas& atlas);
    static void Remove(SpriteAtlas& atlas);
};

} // namespace Engine
