/*
 * Gives sprites and pictures a texture to be drawn with, and the part of it that a sprite covers.
 * Each picture is uploaded once and kept in a table under its instance id. The table is not
 * locked, so calls must come from one thread.
 */
#include "engine/ui/sprite_texture.h"

#include "engine/content/picture.h"
#include "engine/content/sprite.h"
#include "engine/ui/graphic.h"

#include <cstring>
#include <unordered_map>

namespace Engine {
namespace {

struct Entry {
    Ref<Picture> picture;
    Ref<Texture2D> texture;
};

/// Pictures are rows from the top, textures from the bottom.
Image FlippedImage(const Picture& picture) {
    Image image(picture.Width(), picture.Height());
    // Four bytes a pixel.
    const std::size_t row = static_cast<std::size_t>(picture.Width()) * 4;
    for (int y = 0; y < picture.Height(); ++y) {
        // In a picture of three rows, rows 0, 1 and 2 are taken from 2, 1 and 0.
        const auto from = static_cast<std::size_t>(picture.Height() - 1 - y) * row;
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row, picture.Pixels().data() + from, row);
    }
    return image;
}

} // namespace

Ref<Texture> SpriteTexture::Of(const Sprite* sprite) {
    if (!sprite || !sprite->GetTexture()) return Graphic::WhiteTexture();
    return Of(*sprite->GetTexture());
}

Ref<Texture> SpriteTexture::Of(const Picture& picture) {
    static std::unordered_map<int, Entry> textures;
    if (picture.Width() == 0) return Graphic::WhiteTexture();
    // Textures of pictures that only this table still holds are let go.
    std::erase_if(textures, [](const auto& entry) {
        // A count of one is the table's own reference. Callers must therefore hold the picture
        // themselves during the call.
        return !entry.second.picture || entry.second.picture->ReferenceCount() <= 1;
    });
    Entry& entry = textures[picture.InstanceId()];
    // The pixels are copied only here, so later changes to the picture do not reach its texture.
    if (!entry.texture) {
        entry.picture = Ref<Picture>(const_cast<Picture*>(&picture));
        entry.texture = Make<Texture2D>(FlippedImage(picture));
        entry.texture->SetName(picture.Name());
    }
    return entry.texture;
}

Rect SpriteTexture::UvRectOf(const Sprite* sprite) {
    if (!sprite || !sprite->GetTexture() || sprite->GetTexture()->Width() == 0) return {0, 0, 1, 1};
    const auto width = static_cast<float>(sprite->GetTexture()->Width());
    const auto height = static_cast<float>(sprite->GetTexture()->Height());
    const Rect& bounds = sprite->Bounds();
    // Bounds count from the top and texture coordinates from the bottom. In a picture 100 high,
    // bounds at 10 with a height of 30 start at 1 - 40 / 100 = 0.6 and reach 0.9.
    return {bounds.x / width, 1 - (bounds.y + bounds.height) / height, bounds.width / width, bounds.height / height};
}

Vector2 SpriteTexture::SizeOf(const Sprite* sprite) {
    return sprite ? sprite->Bounds().Size() : Vector2{100, 100};
}

} // namespace Engine
