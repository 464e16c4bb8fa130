#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

/// A rectangle of whole pixels from its lower left corner.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RectInt&) const = default;
};

/// Pixels of four 8-bit channels (red, green, blue, alpha) in rows from the bottom up, as textures and the screen hold
/// them: row 0 is the lowest, so a picture read from a file, which starts at the top, must be turned over.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< width × height × 4 bytes.

    Image() = default;
    Image(int width, int height);

    struct Pixel {
        std::uint8_t r, g, b, a;
        bool operator==(const Pixel&) const = default;
    };

    /// Throws `IndexError` outside the picture.
    Pixel At(int x, int y) const;
    void Set(int x, int y, Pixel pixel);
};

} // namespace Engine
