#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/base/object.h"
#include "engine/render/texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A typeface read through FreeType, whose glyphs are drawn at the pixel sizes asked for into one texture that all
/// texts of the font share. When the texture is full it is cleared and drawn again with what is asked for next, and
/// `TextureRebuilt` tells the texts to build their meshes again. Main thread only.
class Font final : public Object {
public:
    /// One glyph at one pixel size, in pixels: `bearing` is from the pen on the baseline to the glyph's upper left
    /// corner (y up), `advance` the distance to the next pen position.
    struct Glyph {
        Vector2 size{};
        Vector2 bearing{};
        float advance = 0;
        Rect uv; ///< In the texture, from the lower left.
    };

    /// Of one pixel size, in pixels: the ascender above the baseline, the descender below it (negative) and the
    /// distance between baselines.
    struct Metrics {
        float ascender = 0;
        float descender = 0;
        float lineHeight = 0;
    };

    /// Where the system's fonts are looked for by name: Debian's DejaVu folder.
    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";

    /// Reads a font file. Throws `IoError` for a file that cannot be read and `FormatError` for one that is no font.
    static Ref<Font> Load(const std::string& path);

    /// The font of that name ("DejaVuSans", "DejaVuSans-Bold", ...) in the font folder, read once.
    static Ref<Font> Find(std::string_view name);

    /// "DejaVuSans".
    static Ref<Font> Default();

    explicit Font(std::string path);
    ~Font() override;

    Metrics MetricsAt(int pixelSize);

    /// Draws the glyphs of the characters into the texture where they are not yet there. True when the texture had to
    /// be cleared for them, so that the glyphs that were asked for before are gone.
    bool RequestCharacters(std::u32string_view characters, int pixelSize);

    /// The glyph, drawn into the texture first if needed.
    const Glyph& GlyphOf(char32_t character, int pixelSize);

    /// A point of the texture that is always transparent, for the texture coordinates of characters without a glyph.
    Vector2 BlankUv() const;

    /// The shared texture: white, with each glyph's coverage as alpha.
    const Ref<Texture2D>& GetTexture();

    Event<>& TextureRebuilt() { return rebuilt_; }

    static constexpr int kTextureSize = 1024;

private:
    struct Face;

    /// Draws one glyph; false when the texture has no room left for it.
    bool Draw(char32_t character, int pixelSize, Glyph& glyph);
    void Clear();

    std::unique_ptr<Face> face_;
    std::map<std::pair<int, char32_t>, Glyph> glyphs_;
    Image atlas_;
    Ref<Texture2D> texture_;
    bool atlasChanged_ = true;
    Vector2Int pen_{1, 1}; ///< Where the next glyph goes in the shelf being filled.
    int shelfHeight_ = 0;
    Event<> rebuilt_;
};

} // namespace Engine
