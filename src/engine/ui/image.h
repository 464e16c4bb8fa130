#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Engine {

class Picture;
class Sprite;

/// An element that shows a sprite, or its colour alone without one: stretched over the rectangle (simple), with its
/// border kept at its size while the middle stretches (sliced), or cut to a part of the rectangle (filled). Main thread
/// only.
class UiImage : public Graphic, public LayoutSource {
public:
    enum class ImageType { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    static void Describe(Description<UiImage> image);

    const Ref<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(Ref<Sprite> sprite);

    ImageType Type() const { return type_; }
    void SetType(ImageType type);

    /// The edges of a sliced sprite that do not stretch, in pixels of the sprite: left, bottom, right, top.
    Vector4 Border() const { return border_; }
    void SetBorder(Vector4 border);

    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on);
    void SetFillMethod(FillMethod method);

    /// The part shown of a filled image, from 0 to 1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    /// The side that a fill starts from: 0 the left or bottom, 1 the right or top.
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);

    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    Ref<Texture> MainTexture() const override;

    float PreferredWidth() const override;
    float PreferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void AddSliced(VertexHelper& mesh, const Rect& area, const Rect& uv) const;
    void AddFilled(VertexHelper& mesh, const Rect& area, const Rect& uv) const;

    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    Vector4 border_{};
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
};

/// An element that shows a texture, or the part of it that `SetUvRect` names. A template names a picture of the content
/// in place of a texture; the texture wins when both are set.
class RawImage : public Graphic {
public:
    static void Describe(Description<RawImage> image);

    const Ref<Texture>& GetTexture() const { return texture_; }
    void SetTexture(Ref<Texture> texture);

    const Ref<Picture>& GetPicture() const { return picture_; }
    void SetPicture(Ref<Picture> picture);

    /// In texture coordinates, from the lower left.
    void SetUvRect(Rect rect);

    Ref<Texture> MainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    Ref<Texture> texture_;
    Ref<Picture> picture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace Engine
