/*
 * Draws glyphs with FreeType into an image in memory, packed in shelves from the bottom up, and
 * copies that image to the texture when GetTexture finds it changed. RequestCharacters and GlyphOf
 * look glyphs up by pixel size and character and have Draw add the missing ones. When Draw finds
 * no room, everything is cleared, the request starts again and the rebuild event fires. A text
 * should therefore request all its characters in one call before it reads their texture
 * coordinates, and fetch the texture after that.
 */
#include "engine/ui/font.h"

#include "engine/base/errors.h"
#include "engine/base/type.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace Engine {
namespace {

constexpr int kPadding = 1; ///< Free pixels around each glyph, so that filtering does not bleed.

FT_Library Library() {
    // Kept for the whole process: faces may be closed by statics that die late.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // If this throws, the static stays uninitialised and the next call tries again.
        if (FT_Init_FreeType(&made) != 0) throw InvalidOperationError("FreeType does not start");
        return made;
    }();
    return library;
}

} // namespace

// Owns the FreeType face and remembers the size last set, as all sizes share the one face. The
// size 0 means none yet; callers pass at least 1, so the first call does set it.
struct Font::Face {
    FT_Face face = nullptr;
    int pixelSize = 0;

    ~Face() {
        if (face) FT_Done_Face(face);
    }

    void SetSize(int size) {
        if (size == pixelSize) return;
        // A width of 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        pixelSize = size;
    }
};

Ref<Font> Font::Load(const std::string& path) {
    return Make<Font>(path);
}

Ref<Font> Font::Find(std::string_view name) {
    // Holds a reference to each font for the rest of the process. A load that throws stores
    // nothing, so the next call for that name reads the file again.
    static std::map<std::string, Ref<Font>, std::less<>> fonts;
    const auto found = fonts.find(name);
    if (found != fonts.end() && found->second) return found->second;
    Ref<Font> font = Load(std::string(kFontFolder) + "/" + std::string(name) + ".ttf");
    font->SetName(std::string(name));
    fonts[std::string(name)] = font;
    return font;
}

Ref<Font> Font::Default() {
    return Find("DejaVuSans");
}

Font::Font(std::string path) : face_(std::make_unique<Face>()), atlas_(kTextureSize, kTextureSize) {
    std::error_code error;
    // With the error code, a path that cannot be examined gives false instead of a filesystem
    // exception, so it ends as an `IoError` too.
    if (!std::filesystem::is_regular_file(path, error)) throw IoError(fmt::format("No font file {}", path), ENOENT);
    if (FT_New_Face(Library(), path.c_str(), 0, &face_->face) != 0) {
        // The throw destroys face_, whose destructor closes whatever is not null.
        face_->face = nullptr;
        throw FormatError("{} is no font that FreeType reads", path);
    }
    SetName(path);
    Clear();
}

// Defined here because the unique pointer needs the complete Face to delete it, and the header
// only declares that type.
Font::~Font() = default;

void Font::Clear() {
    glyphs_.clear();
    // Four bytes a pixel. The colour is white even where alpha is 0, so filtering at a glyph's
    // edge fades it without darkening it.
    for (std::size_t i = 0; i < atlas_.pixels.size(); i += 4) {
        atlas_.pixels[i] = atlas_.pixels[i + 1] = atlas_.pixels[i + 2] = 255;
        atlas_.pixels[i + 3] = 0;
    }
    // One pixel further in than padding alone needs, so that no glyph comes next to the corner
    // pixel that BlankUv points at.
    pen_ = {kPadding + 1, kPadding + 1};
    shelfHeight_ = 0;
    atlasChanged_ = true;
}

Font::Metrics Font::MetricsAt(int pixelSize) {
    face_->SetSize(std::max(pixelSize, 1));
    // FreeType gives these in 64ths of a pixel: 1216 is 19 pixels.
    const FT_Size_Metrics& metrics = face_->face->size->metrics;
    return {static_cast<float>(metrics.ascender) / 64, static_cast<float>(metrics.descender) / 64,
            static_cast<float>(metrics.height) / 64};
}

Vector2 Font::BlankUv() const {
    return {0.5F / kTextureSize, 0.5F / kTextureSize};
}

// False means only that there is no room. A glyph without pixels, or one too large for the
// texture, gives true with blank texture coordinates, since clearing would not help it. After
// false the pen may already have moved to a new shelf, so the caller has to clear.
bool Font::Draw(char32_t character, int pixelSize, Glyph& glyph) {
    face_->SetSize(pixelSize);
    // For a character that the font lacks, FreeType loads the missing-glyph shape without an
    // error, so the question mark stands in only when loading itself fails.
    if (FT_Load_Char(face_->face, character, FT_LOAD_RENDER) != 0 &&
        FT_Load_Char(face_->face, U'?', FT_LOAD_RENDER) != 0) {
        glyph = {};
        return true;
    }
    const FT_GlyphSlot slot = face_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    glyph.size = {width, height};
    glyph.bearing = {slot->bitmap_left, slot->bitmap_top};
    glyph.advance = static_cast<float>(slot->advance.x) / 64;
    glyph.uv = {BlankUv().x, BlankUv().y, 0, 0};
    if (width == 0 || height == 0) return true;
    if (width + 2 * kPadding > kTextureSize || height + 2 * kPadding > kTextureSize) return true;

    // With the pen at x 1000, a glyph 30 wide would need 1031 of 1024 pixels, so a new shelf
    // starts. From y 2 with a tallest glyph of 20, the pen goes to y 23.
    if (pen_.x + width + kPadding > kTextureSize) {
        pen_ = {kPadding, pen_.y + shelfHeight_ + kPadding};
        shelfHeight_ = 0;
    }
    if (pen_.y + height + kPadding > kTextureSize) return false;
    // The bitmap's rows run from the top; the texture's from the bottom, so the glyph is turned over.
    for (int row = 0; row < height; ++row) {
        // The pitch is the step between rows in bytes and may be more than the width. Each byte is
        // the coverage of one pixel, and only alpha is written.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        // With the pen at y 2 and a height of 10, row 0 goes to y 11 and row 9 to y 2.
        const int y = pen_.y + height - 1 - row;
        for (int x = 0; x < width; ++x) {
            atlas_.pixels[(static_cast<std::size_t>(y) * kTextureSize + static_cast<std::size_t>(pen_.x + x)) * 4 + 3] =
                source[x];
        }
    }
    constexpr float kSize = kTextureSize;
    glyph.uv = {static_cast<float>(pen_.x) / kSize, static_cast<float>(pen_.y) / kSize,
                static_cast<float>(width) / kSize, static_cast<float>(height) / kSize};
    pen_.x += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    atlasChanged_ = true;
    return true;
}

bool Font::RequestCharacters(std::u32string_view characters, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    bool cleared = false;
    // The second pass begins with the first character again, because the clear also removed those
    // just drawn. Two passes at most, so a request too big for an empty texture ends instead of
    // looping.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool full = false;
        for (const char32_t character : characters) {
            const auto key = std::make_pair(pixelSize, character);
            if (glyphs_.contains(key)) continue;
            Glyph glyph;
            if (!Draw(character, pixelSize, glyph)) {
                full = true;
                break;
            }
            glyphs_[key] = glyph;
        }
        if (!full) break;
        Clear();
        cleared = true;
    }
    // Fired once after the loop and not at the clear, so that listeners do not run in the middle
    // of the drawing.
    if (cleared) rebuilt_();
    return cleared;
}

// The reference stays valid while other glyphs are added, since the nodes of a map do not move,
// but not beyond the next clear.
const Font::Glyph& Font::GlyphOf(char32_t character, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    const auto key = std::make_pair(pixelSize, character);
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    RequestCharacters(std::u32string_view(&character, 1), pixelSize);
    return glyphs_[key];
}

const Ref<Texture2D>& Font::GetTexture() {
    if (!texture_) {
        texture_ = Make<Texture2D>(1, 1);
        texture_->SetName(Name() + " glyphs");
        texture_->SetFilter(FilterMode::Bilinear);
        texture_->SetWrap(WrapMode::Clamp);
    }
    // The flag starts out true, so the one-pixel texture made above gets the atlas in the same
    // call. Later calls upload only after a change.
    if (std::exchange(atlasChanged_, false)) texture_->SetPixels(atlas_);
    return texture_;
}

} // namespace Engine
