/*
 * Turns a text and its font settings into quads for the canvas mesh. Setting a new text, font or
 * style ends in Changed(), and the next mesh build hands GetGenerationSettings() to generator_ and
 * scales its pixel positions back to canvas units. Preferred sizes come from measurer_, so
 * measuring leaves the built vertices alone. The font is looked up by name on demand, and Listen()
 * follows it from enabling to disabling, so that a rebuilt font texture marks the mesh again.
 */
#include "engine/ui/text.h"

#include "engine/base/log.h"
#include "engine/ui/canvas.h"

namespace Engine {

void Text::Describe(Description<Text> text) {
    text.Base<Graphic>()
        .Field("text", &Text::text_)
        .Field("font", &Text::fontName_)
        .Field("fontSize", &Text::fontSize_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("alignment", &Text::alignment_)
        .Field("horizontalOverflow", &Text::horizontalOverflow_)
        .Field("verticalOverflow", &Text::verticalOverflow_)
        .Field("richText", &Text::richText_);
}

void Text::Changed() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

Ref<Font> Text::GetFont() const {
    // A failed lookup is remembered, so a missing font costs one search until SetFontName clears
    // the mark.
    if (font_ || fontMissing_) return font_;
    try {
        font_ = Font::Find(fontName_);
    } catch (const Error& error) {
        // Said once for each name; a text without a font draws nothing.
        Log::Error("The text \"{}\" has no font: {}", Name(), error.what());
        fontMissing_ = true;
    }
    return font_;
}

void Text::SetFont(Ref<Font> font) {
    if (font == font_) return;
    Listen(false);
    font_ = std::move(font);
    if (IsActiveAndEnabled()) Listen(true);
    Changed();
}

// The name is not compared with the old one, so setting the same name again retries a failed
// lookup. On an active text Listen(true) does that lookup at once.
void Text::SetFontName(const std::string& name) {
    Listen(false);
    fontName_ = name;
    font_ = nullptr;
    fontMissing_ = false;
    if (IsActiveAndEnabled()) Listen(true);
    Changed();
}

void Text::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    Changed();
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed();
}

void Text::SetSupportRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    Changed();
}

float Text::PixelsPerUnit() const {
    const Ref<Canvas> canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings settings;
    settings.font = GetFont();
    settings.fontSize = fontSize_;
    settings.lineSpacing = lineSpacing_;
    settings.textAnchor = alignment_;
    settings.horizontalOverflow = horizontalOverflow_;
    settings.verticalOverflow = verticalOverflow_;
    settings.generationExtents = extents;
    settings.color = GetColor();
    settings.scaleFactor = PixelsPerUnit();
    settings.richText = richText_;
    // Without a rectangle the settings keep their default pivot, the centre (0.5, 0.5).
    if (const Ref<RectTransform> rect = GetRectTransform()) settings.pivot = rect->Pivot();
    return settings;
}

Ref<Texture> Text::MainTexture() const {
    const Ref<Font> font = GetFont();
    return font ? Ref<Texture>(font->GetTexture()) : WhiteTexture();
}

// Zero extents will do here, since this width is measured without wrapping.
float Text::PreferredWidth() const {
    return measurer_.GetPreferredWidth(text_, GetGenerationSettings({}));
}

float Text::PreferredHeight() const {
    const Ref<RectTransform> rect = GetRectTransform();
    return measurer_.GetPreferredHeight(text_, GetGenerationSettings({rect ? rect->Size().x : 0, 0}));
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect || !GetFont()) return;
    // Populate asks the font for characters; should that rebuild the font's texture, the event
    // would mark this mesh dirty in the middle of its own build. The former value is put back
    // afterwards, so a suppression set from outside outlasts the build.
    const bool suppressed = std::exchange(suppressRebuilt_, true);
    const Rect area = rect->GetRect();
    generator_.Populate(text_, GetGenerationSettings(area.Size()));
    suppressRebuilt_ = suppressed;

    // The generator measures from the pivot in pixels; the pivot is moved onto the canvas's pixel grid so that the
    // glyphs' edges fall on whole pixels.
    const Vector2 pivotPoint{0, 0};
    const Vector2 roundingOffset = PixelAdjustPoint(pivotPoint) - pivotPoint;
    const float unitsPerPixel = 1 / PixelsPerUnit();
    const std::vector<UiVertex>& vertices = generator_.Vertices();
    // Leaves out the closing quad: three characters give 16 vertices, of which 12 are drawn.
    const std::size_t drawn = vertices.size() >= 4 ? vertices.size() - 4 : 0;
    std::array<UiVertex, 4> quad;
    for (std::size_t i = 0; i + 3 < drawn + 1 && i < drawn; i += 4) {
        // Spaces, line breaks and characters on cut lines have quads without width or height,
        // which are kept out of the mesh.
        bool hasArea = vertices[i].position.x != vertices[i + 1].position.x &&
                       vertices[i].position.y != vertices[i + 3].position.y;
        if (!hasArea) continue;
        for (std::size_t k = 0; k < 4; ++k) {
            quad[k] = vertices[i + k];
            // At a scale factor of 2, pixel 30 lands on unit 15; the offset is already in canvas
            // units and is added after the scaling.
            quad[k].position = quad[k].position * unitsPerPixel + Vector3(roundingOffset, 0);
        }
        mesh.AddUiVertexQuad(quad);
    }
}

void Text::FontTextureRebuilt() {
    // The layout is not marked: a new texture changes where glyphs are read from, not how much
    // room the text takes.
    if (!suppressRebuilt_) SetVerticesDirty();
}

void Text::Listen(bool on) {
    // Unhooks from the font that was really hooked, which need not be font_ any more. Doing this
    // first also keeps repeated calls from hooking twice.
    if (listened_) listened_->TextureRebuilt() -= {this, &Text::FontTextureRebuilt};
    listened_ = nullptr;
    if (!on) return;
    listened_ = GetFont();
    if (listened_) listened_->TextureRebuilt() += {this, &Text::FontTextureRebuilt};
}

void Text::OnEnable() {
    Graphic::OnEnable();
    Listen(true);
}

void Text::OnDisable() {
    Listen(false);
    Graphic::OnDisable();
}

} // namespace Engine
