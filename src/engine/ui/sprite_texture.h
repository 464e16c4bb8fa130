#pragma once

#include "engine/base/math.h"
#include "engine/render/texture.h"

namespace Engine {

class Picture;
class Sprite;

/// The textures on which sprites are drawn: one for each picture, made on first use and kept while the picture
/// lives. Main thread only.
namespace SpriteTexture {

/// The texture that holds the sprite's picture; the white texture for no sprite.
Ref<Texture> Of(const Sprite* sprite);

/// The texture of a picture; the white texture for an empty one.
Ref<Texture> Of(const Picture& picture);

/// The sprite's rectangle in texture coordinates (0 to 1 from the lower left); the whole texture for no sprite.
Rect UvRectOf(const Sprite* sprite);

/// The sprite's size in pixels; (100, 100) for no sprite.
Vector2 SizeOf(const Sprite* sprite);

} // namespace SpriteTexture

} // namespace Engine
