#pragma once

#include "engine/base/json.h"
#include "engine/base/text.h"

#include <string>
#include <string_view>

/// Bakes the animations of box figures for the GPU-skinned units. A figure is a file "name.figure.json" of the
/// resources folder:
///
///     {"fps": 20, "attack": "swing" | "thrust" | "shoot",
///      "bones": [{"name": "root", "pivot": [x, y, z]}, {"name": "legL", "parent": "root", "pivot": [...]}, ...],
///      "boxes": [{"bone": "legL", "center": [...], "size": [...], "color": [r, g, b]}, {"bone": ..., "team": true}]}
///
/// in its bind pose, facing +z, with y up. Bones move by their names: "root" carries the whole figure, which falls on
/// its back when it dies (on its side when it has a "mount"); "body", "head", "armL", "armR", "legL", "legR", and for
/// riders "mount", "mountLegF" and "mountLegB"; any other bone only follows its parent. The clips come out in the order
/// of the unit states: idle, walk, attack (all three looping) and death (once), one second each. Every frame holds each
/// bone's skinning matrix (bind pose to posed figure) as 12 numbers, rows 0 to 2, each a 16-bit fixed-point value over
/// [-kMatrixRange, kMatrixRange] in two bytes, most significant first, two numbers a pixel: 6 pixels a bone, from pixel
/// `pixelSegmentation + (frame × bones + bone) × 6` on, pixels counted row by row from the top of a picture
/// `kTextureWidth` wide.
namespace Tarn::Pack {

inline constexpr std::string_view kFigureEnding = ".figure.json";
inline constexpr int kTextureWidth = 256;
inline constexpr float kMatrixRange = 8;
inline constexpr int kPixelsPerBone = 6;

struct BakedFigure {
    std::string animationJson; ///< A "GPUSkinningAnimation" data asset whose texture is "@" + the texture path.
    Engine::Bytes texturePng;
};

/// Throws `Engine::FormatError`, naming `source`, for a figure that is malformed: an unknown or repeated bone, a
/// parent that comes after its child, a box on no bone, or a pose that leaves the range of the texture.
BakedFigure BakeFigure(const Engine::Json& figure, const std::string& texturePath, const std::string& source);

} // namespace Tarn::Pack
