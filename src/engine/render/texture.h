#pragma once

#include "engine/render/image.h"
#include "engine/render/render_resource.h"

namespace Engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

/// What a shader samples: a picture with its size and sampling state. Main thread only.
class Texture : public RenderResource {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode filter);
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap);

    /// Rises when the filter or wrap mode changes; `Version` when the pixels do.
    unsigned SamplerVersion() const { return samplerVersion_; }

protected:
    Texture(int width, int height);

    void Resize(int width, int height);

private:
    int width_;
    int height_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    unsigned samplerVersion_ = 1;
};

/// A texture whose pixels the program gives, four 8-bit channels each.
class Texture2D final : public Texture {
public:
    /// Opaque white.
    Texture2D(int width, int height);
    explicit Texture2D(Image image);

    const Image& Pixels() const { return image_; }

    /// Takes a picture of any size in place of the present one.
    void SetPixels(Image image);

private:
    Image image_;
};

} // namespace Engine
