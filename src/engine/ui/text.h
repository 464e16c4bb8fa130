#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_generator.h"

#include <string>

namespace Engine {

/// An element that shows a text in a font: aligned in its rectangle, wrapped at its width, with a line spacing, drawn
/// at the pixel size at which its canvas shows it. Derived texts change the mesh by overriding `OnPopulateMesh`,
/// reading what `cachedTextGenerator` gave. Main thread only.
class Text : public Graphic, public LayoutSource {
public:
    static void Describe(Description<Text> text);

    const std::string& GetText() const { return text_; }
    virtual void SetText(std::string text);

    /// The font, by default "DejaVuSans".
    Ref<Font> GetFont() const;
    void SetFont(Ref<Font> font);

    /// Finds the font by name in the font folder when it is next needed; a name that is not there is logged once,
    /// and the text draws nothing.
    void SetFontName(const std::string& name);

    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);

    /// Whether markup is read; it only tells derived texts whether to look for it.
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool on);

    /// Pixels per canvas unit: the canvas's scale factor.
    float PixelsPerUnit() const;

    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

    /// The generator of the last mesh build.
    TextGenerator& cachedTextGenerator() { return generator_; }

    /// While suppressed, a new font texture does not mark the mesh for a rebuild.
    void SetFontTextureRebuiltSuppressed(bool suppressed) { suppressRebuilt_ = suppressed; }

    Ref<Texture> MainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0; }
    float MinHeight() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Marks the mesh and the layout for a rebuild.
    void Changed();

private:
    void FontTextureRebuilt();
    void Listen(bool on);

    std::string text_;
    std::string fontName_ = "DejaVuSans";
    mutable Ref<Font> font_;
    mutable bool fontMissing_ = false;
    int fontSize_ = 14;
    float lineSpacing_ = 1;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool richText_ = true;
    bool suppressRebuilt_ = false;
    Ref<Font> listened_;
    TextGenerator generator_;
    mutable TextGenerator measurer_;
};

} // namespace Engine
