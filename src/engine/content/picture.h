#pragma once

#include "engine/base/object.h"
#include "engine/base/text.h"

namespace Engine {

/// A picture as decoded pixels: 8-bit red, green, blue and alpha, rows from the top. Putting it on the graphics device
/// is the renderer's business. Main thread only.
class Picture final : public Object {
public:
    Picture() = default;
    Picture(int width, int height, Bytes pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Bytes& Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    Bytes pixels_;
};

/// The pixels of an encoded picture (PNG, JPEG, BMP, TGA and the other forms that the image decoder reads).
struct DecodedImage {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

/// Any thread. Throws `FormatError` naming `source` for bytes that are no picture.
DecodedImage DecodeImage(ByteView encoded, std::string_view source);

} // namespace Engine
