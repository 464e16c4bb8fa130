/*
 * Checks that the picture is whole, encodes it as PNG in memory with stb_image_write, and only
 * then hands the bytes to `WriteFileAtomically`, so a failed encode never reaches the file.
 */
#include "engine/base/file.h"
#include "engine/desktop/desktop.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Engine {

void SavePng(const std::string& path, const Image& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        throw ArgumentError("No whole picture to save as \"{}\"", path);
    }
    // The image's rows run from the bottom; a file's run from the top. A negative stride reads them so.
    const int stride = image.width * 4;
    // With width 2 and height 3 the stride is 8 and this points 16 bytes in; stb then reads the
    // rows at 16, 8 and 0.
    const std::uint8_t* topRow =
        image.pixels.data() + static_cast<std::size_t>(image.height - 1) * static_cast<std::size_t>(stride);
    Bytes encoded;
    // Captures nothing, so it converts to the plain function pointer stb takes; `encoded` comes in
    // as the context.
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<Bytes*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &encoded, image.width, image.height, 4, topRow, -stride)) {
        throw IoError("The picture for \"" + path + "\" could not be encoded");
    }
    WriteFileAtomically(path, encoded);
}

} // namespace Engine
