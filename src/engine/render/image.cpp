/*
 * Stores a picture as one flat byte array and turns pixel coordinates into places in it, with both
 * accessors sharing one bounds check.
 */
#include "engine/render/image.h"

#include "engine/base/errors.h"

namespace Engine {
namespace {

// In an image 4 wide, pixel (1, 2) lies at (2 × 4 + 1) × 4 = 36.
std::size_t Offset(const Image& image, int x, int y) {
    if (x < 0 || x >= image.width) ThrowIndexError(x, static_cast<std::size_t>(image.width));
    if (y < 0 || y >= image.height) ThrowIndexError(y, static_cast<std::size_t>(image.height));
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
}

} // namespace

// Starts with all channels at zero. A width or height of 0 is allowed and gives a picture in which
// every access throws.
Image::Image(int width, int height) : width(width), height(height) {
    if (width < 0 || height < 0) throw ArgumentError("An image of {} × {} pixels cannot be made", width, height);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

Image::Pixel Image::At(int x, int y) const {
    const std::size_t at = Offset(*this, x, y);
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

void Image::Set(int x, int y, Pixel pixel) {
    const std::size_t at = Offset(*this, x, y);
    pixels[at] = pixel.r;
    pixels[at + 1] = pixel.g;
    pixels[at + 2] = pixel.b;
    pixels[at + 3] = pixel.a;
}

} // namespace Engine
