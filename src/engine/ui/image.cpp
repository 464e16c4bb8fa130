/*
 * Builds the quads of sprite and texture elements from their rectangle, colour and texture
 * coordinates. The setters store a value and mark the vertices dirty, and `OnPopulateMesh` later
 * reads the stored fields to make the geometry. A sprite becomes one whole quad, up to nine pieces
 * around a border, or one quad cut to a fraction. Its pixel size also serves as the element's
 * preferred size, which ties the sprite to the layout as well as to the mesh.
 */
#include "engine/ui/image.h"

#include "engine/content/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_texture.h"

#include <algorithm>

namespace Engine {

void UiImage::Describe(Description<UiImage> image) {
    image.Base<Graphic>()
        .Field("sprite", &UiImage::sprite_)
        .Field("imageType", &UiImage::type_)
        .Field("border", &UiImage::border_)
        .Field("fillCenter", &UiImage::fillCenter_)
        .Field("fillMethod", &UiImage::fillMethod_)
        .Field("fillAmount", &UiImage::fillAmount_)
        .Field("fillOrigin", &UiImage::fillOrigin_);
}

void UiImage::SetSprite(Ref<Sprite> sprite) {
    // Setting the same sprite again costs no rebuild.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
    // The preferred size comes from the sprite, so the layout may change with it.
    SetLayoutDirty();
}

void UiImage::SetType(ImageType type) {
    type_ = type;
    SetVerticesDirty();
}

void UiImage::SetBorder(Vector4 border) {
    border_ = border;
    SetVerticesDirty();
}

void UiImage::SetFillCenter(bool on) {
    fillCenter_ = on;
    SetVerticesDirty();
}

void UiImage::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    SetVerticesDirty();
}

void UiImage::SetFillAmount(float amount) {
    // Clamping before the comparison means that 1.5 on an already full image changes nothing and
    // marks nothing dirty.
    amount = Clamp01(amount);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void UiImage::SetFillOrigin(int origin) {
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void UiImage::SetNativeSize() {
    if (const Ref<RectTransform> rect = GetRectTransform(); rect && sprite_) {
        // The size delta is the full size only where both anchors coincide, so they are brought
        // together before it is set. Without a rectangle or a sprite nothing changes.
        rect->SetAnchorMax(rect->AnchorMin());
        rect->SetSizeDelta(SpriteTexture::SizeOf(sprite_.Get()));
    }
}

Ref<Texture> UiImage::MainTexture() const {
    return SpriteTexture::Of(sprite_.Get());
}

// Without a sprite the answer is 0, which the layout counts as an answer; a negative value would
// mean no say.
float UiImage::PreferredWidth() const {
    return sprite_ ? SpriteTexture::SizeOf(sprite_.Get()).x : 0;
}

float UiImage::PreferredHeight() const {
    return sprite_ ? SpriteTexture::SizeOf(sprite_.Get()).y : 0;
}

void UiImage::OnPopulateMesh(VertexHelper& mesh) {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect) return;
    const Rect area = rect->GetRect();
    const Rect uv = SpriteTexture::UvRectOf(sprite_.Get());
    switch (type_) {
    case ImageType::Sliced:
        // A sliced image without a border has nothing to keep unstretched and falls through to the
        // plain quad.
        if (border_ != Vector4{}) return AddSliced(mesh, area, uv);
        break;
    case ImageType::Filled:
        return AddFilled(mesh, area, uv);
    case ImageType::Simple:
        break;
    }
    UiMesh::AddQuad(mesh, area.Min(), area.Max(), GetColor(), uv.Min(), uv.Max());
}

void UiImage::AddSliced(VertexHelper& mesh, const Rect& area, const Rect& uv) const {
    // Borders are in the sprite's pixels, which are canvas units at the reference pixels per unit.
    const Ref<Canvas> canvas = GetCanvas();
    // A reference of 100 leaves borders as they are; at 50, a border of 10 pixels becomes 20
    // units.
    const float unitsPerPixel = canvas ? 100 / canvas->ReferencePixelsPerUnit() : 1;
    Vector4 border = border_ * unitsPerPixel;
    // Where the rectangle is smaller than both borders together, they shrink in proportion.
    for (int axis = 0; axis < 2; ++axis) {
        // Pairs left with right on axis 0 and bottom with top on axis 1. Borders of 30 and 10 in a
        // width of 20 are both halved to 15 and 5, which leaves no middle column.
        const float both = border[axis] + border[axis + 2];
        const float size = area.Size()[axis];
        if (both > size && both > 0) {
            border[axis] *= size / both;
            border[axis + 2] *= size / both;
        }
    }
    const Vector2 spritePixels = SpriteTexture::SizeOf(sprite_.Get());
    const float xs[4] = {area.x, area.x + border.x, area.x + area.width - border.z, area.x + area.width};
    const float ys[4] = {area.y, area.y + border.y, area.y + area.height - border.w, area.y + area.height};
    // Texture coordinates use the unscaled border, so a shrunken edge still shows its whole part
    // of the sprite. A left border of 10 on a sprite 40 pixels wide takes a quarter of the
    // coordinate width.
    const float us[4] = {uv.x, uv.x + uv.width * border_.x / spritePixels.x,
                         uv.x + uv.width * (1 - border_.z / spritePixels.x), uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * border_.y / spritePixels.y,
                         uv.y + uv.height * (1 - border_.w / spritePixels.y), uv.y + uv.height};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Column 1, row 1 is the centre piece, left out to show a frame alone.
            if (!fillCenter_ && x == 1 && y == 1) continue;
            // Skips strips without area, such as those of a zero border or a middle squeezed out
            // by the borders.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            UiMesh::AddQuad(mesh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, GetColor(), {us[x], vs[y]},
                            {us[x + 1], vs[y + 1]});
        }
    }
}

// Cuts the rectangle and the texture coordinates by the same fraction, so the picture is cropped
// and not squeezed. An amount of 0 adds no quad.
void UiImage::AddFilled(VertexHelper& mesh, const Rect& area, const Rect& uv) const {
    if (fillAmount_ <= 0) return;
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    Vector2 min = area.Min();
    Vector2 max = area.Max();
    Vector2 uvMin = uv.Min();
    Vector2 uvMax = uv.Max();
    // Any origin other than 0 counts as the far side. For x from 0 to 200 at 0.25, origin 0 keeps
    // 0 to 50 with the first quarter of the texture, and the far side keeps 150 to 200 with the
    // last quarter.
    if (fillOrigin_ == 0) {
        max[axis] = Lerp(min[axis], max[axis], fillAmount_);
        uvMax[axis] = Lerp(uvMin[axis], uvMax[axis], fillAmount_);
    } else {
        min[axis] = Lerp(max[axis], min[axis], fillAmount_);
        uvMin[axis] = Lerp(uvMax[axis], uvMin[axis], fillAmount_);
    }
    UiMesh::AddQuad(mesh, min, max, GetColor(), uvMin, uvMax);
}

void RawImage::Describe(Description<RawImage> image) {
    image.Base<Graphic>()
        .Field("texture", &RawImage::texture_)
        .Field("picture", &RawImage::picture_)
        .Field("uvRect", &RawImage::uvRect_);
}

void RawImage::SetTexture(Ref<Texture> texture) {
    texture_ = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetPicture(Ref<Picture> picture) {
    picture_ = std::move(picture);
    SetVerticesDirty();
}

// With neither a texture nor a picture, the white texture lets the element show its plain colour.
Ref<Texture> RawImage::MainTexture() const {
    if (texture_) return texture_;
    return picture_ ? SpriteTexture::Of(*picture_) : WhiteTexture();
}

void RawImage::SetUvRect(Rect rect) {
    if (rect == uvRect_) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect) return;
    const Rect area = rect->GetRect();
    // The coordinates choose the part stretched over the whole rectangle: {0.5, 0, 0.5, 1} shows
    // the texture's right half.
    UiMesh::AddQuad(mesh, area.Min(), area.Max(), GetColor(), uvRect_.Min(), uvRect_.Max());
}

} // namespace Engine
