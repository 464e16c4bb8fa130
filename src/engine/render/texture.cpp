/*
 * Holds a texture's size and sampling state in the base class and its pixels in the derived one.
 * Sizes go through CheckSize, and new pixels go through SetPixels and Resize, which signals the
 * change, while a new filter or wrap mode only raises the sampler version.
 */
#include "engine/render/texture.h"

#include "engine/base/errors.h"

#include <algorithm>

namespace Engine {
namespace {

void CheckSize(int width, int height) {
    if (width < 1 || height < 1) throw ArgumentError("A texture of {} × {} pixels cannot be made", width, height);
}

} // namespace

Texture::Texture(int width, int height) : width_(width), height_(height) {
    CheckSize(width, height);
}

void Texture::Resize(int width, int height) {
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    Changed();
}

void Texture::SetFilter(FilterMode filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    ++samplerVersion_;
}

void Texture::SetWrap(WrapMode wrap) {
    if (wrap_ == wrap) return;
    wrap_ = wrap;
    ++samplerVersion_;
}

Texture2D::Texture2D(int width, int height) : Texture(width, height), image_(width, height) {
    std::fill(image_.pixels.begin(), image_.pixels.end(), std::uint8_t{255});
}

Texture2D::Texture2D(Image image) : Texture(image.width, image.height) {
    SetPixels(std::move(image));
}

void Texture2D::SetPixels(Image image) {
    // The factors are widened before they are multiplied, so a large picture does not overflow
    // int. A picture of 2 × 3 pixels needs 24 bytes.
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.pixels.size() != expected) {
        throw ArgumentError("An image of {} × {} pixels needs {} bytes, not {}", image.width, image.height, expected,
                            image.pixels.size());
    }
    // Resize throws on a size below 1, so it comes before the move: a refused picture leaves the
    // old size and pixels as they were.
    Resize(image.width, image.height);
    image_ = std::move(image);
}

} // namespace Engine
