/*
 * Builds the small content folder that the tests share and packs it into bundles. The constructor
 * registers the component and data types, writes the source files, then plans and packs them, and
 * keeps the resulting dependency graph for the manifest tests.
 */
#include "content_fixture.h"

#include <stb_image_write.h>

namespace Engine {

std::string Png(int width, int height, int seed) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>(seed), 255});
        }
    }
    std::string png;
    // A lambda without captures converts to the C callback that stb expects, so the string travels
    // through the context pointer. Appending keeps the result right even if the data comes in
    // several pieces.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // The last argument is the length of a row in bytes: four per pixel with no padding, so 16 for
    // a width of 4.
    stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

// bundles_ is built from folder_, which works because folder_ is declared first in the class.
ContentFolder::ContentFolder() : bundles_(folder_ / "out") {
    RegisterTypes<Paint, Tint>();
    folder_.Write("content/common/Paint/Red.json",
                  R"({"type": "Paint", "color": "#FF0000", "swatch": "@common/Textures/Brick"})");
    folder_.Write("content/common/Textures/Brick.png", Png(4, 2, 7));
    folder_.Write("content/ui/Door.json",
                  R"({"name": "Door", "components": [{"type": "Tint", "paint": "@common/Paint/Red"}],
                      "children": [{"name": "Handle"}]})");
    folder_.Write("content/ui/Readme.txt", "Knock first.\n");
    // The image path is relative to the atlas file, so it means content/ui/pictures/icons.png.
    folder_.Write("content/ui/Icons.atlas.json", R"({"image": "pictures/icons.png", "sprites": [
                      {"name": "play", "rect": [0, 0, 8, 8]}, {"name": "stop", "rect": [8, 0, 8, 8], "pivot": [0, 1]}]})");
    folder_.Write("content/ui/pictures/icons.png", Png(16, 8, 3));
    folder_.Write("content/scenes/Battle.scene.json",
                  R"({"roots": [{"name": "Ground", "components": [{"type": "Tint", "paint": "@common/Paint/Red"}]},
                                {"name": "Sky"}]})");
    folder_.Write("content/scenes/Camp.scene.json", R"({"roots": []})");
    // Tests pick plans by index, so common must stay first and ui second.
    plans_ = {{"common", {"common"}}, {"ui", {"ui"}}, {"scenes", {"scenes"}}};
    graph_ = Tarn::Pack::WriteBundles(folder_ / "content", plans_, bundles_);
}

} // namespace Engine
