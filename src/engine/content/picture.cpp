/*
 * Checks that pixel data fits its stated size, and turns encoded image bytes into four-channel
 * pixels through stb_image.
 */
#include "engine/content/picture.h"

#include <stb_image.h>

#include <climits>
#include <memory>

namespace Engine {

Picture::Picture(int width, int height, Bytes pixels) : width_(width), height_(height), pixels_(std::move(pixels)) {
    // Negative sizes are refused first, as the casts would wrap them to huge values. A 2x3 picture
    // needs exactly 2 * 3 * 4 = 24 bytes.
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw ArgumentError("A picture of {}x{} needs {} bytes of pixels, not {}.", width, height, 4LL * width * height,
                            pixels_.size());
    }
}

DecodedImage DecodeImage(ByteView encoded, std::string_view source) {
    constexpr int kChannels = 4;
    // The decoder takes the length as an int.
    if (encoded.size() > static_cast<std::size_t>(INT_MAX)) throw FormatError("The picture {} is too large.", source);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The decoder's buffer is freed on each way out, even when copying it into Bytes throws.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &width, &height, &channels, kChannels),
        stbi_image_free);
    if (!pixels) throw FormatError("{} is no picture that can be read: {}.", source, stbi_failure_reason());
    const std::size_t length = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
    return {width, height, Bytes(pixels.get(), pixels.get() + length)};
}

} // namespace Engine
