#pragma once

#include "engine/scene/scene_component.h"

namespace Engine {

class Canvas;

/// How a canvas scaler picks the scale factor: a fixed number of pixels per canvas unit, or a fit of the reference
/// resolution to the screen.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// With `ScaleWithScreenSize`: match the width, the height, or a blend of both (`MatchWidthOrHeight`); expand the
/// canvas so that the reference resolution fits inside the screen; or shrink it so that the screen fits inside it.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

/// Sets the scale factor of the root canvas on its object every frame, before the canvas is laid out. Main thread.
class CanvasScaler : public SceneComponent {
public:
    static void Describe(Description<CanvasScaler> scaler);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1; ///< For `ConstantPixelSize`.
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0; ///< 0 matches the width, 1 the height, in between a blend in log space.
    float referencePixelsPerUnit = 100;

    /// The factor for a screen of so many pixels.
    float FactorFor(Vector2 screenSize) const;

    /// Sets the factor of the canvas on the object for its current screen.
    void Apply();
};

} // namespace Engine
