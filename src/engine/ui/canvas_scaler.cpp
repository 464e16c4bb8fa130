/*
 * Turns the screen size into a canvas scale factor and hands it to the root canvas on the same
 * object. Apply picks the pixel area that the canvas covers, FactorFor does the arithmetic on it
 * without changing anything, and the result goes to the canvas together with the pixels per unit.
 */
#include "engine/ui/canvas_scaler.h"

#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

#include <cmath>

namespace Engine {

void CanvasScaler::Describe(Description<CanvasScaler> scaler) {
    scaler.Base<SceneComponent>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::FactorFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // A zero size would end in a division by zero or the logarithm of zero below, so such input
    // gives a neutral factor.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    const Vector2 ratio = screenSize / referenceResolution;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        // An 800 by 600 reference on a 1600 by 600 screen has ratios 2 and 1: Expand gives 1,
        // Shrink gives 2.
        return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
        return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // A blend in log space, so that halfway between doubling the width and halving the height is no change.
    const float blend = Lerp(std::log2(ratio.x), std::log2(ratio.y), Clamp01(matchWidthOrHeight));
    // With the same ratios and a match of 0.5, the logarithms 1 and 0 blend to 0.5, a factor of
    // about 1.41.
    return std::exp2(blend);
}

void CanvasScaler::Apply() {
    const Found<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas()) return;
    Vector2 screen(Graphics::ScreenSize());
    // A canvas with a camera is fitted to that camera's viewport, which can be smaller than the
    // screen.
    if (canvas->GetRenderMode() != RenderMode::ScreenSpaceOverlay && canvas->WorldCamera()) {
        const RectInt pixels = canvas->WorldCamera()->PixelViewport();
        screen = {pixels.width, pixels.height};
    }
    // A world-space canvas gets 1 in either scale mode, so scaleFactor has no effect on it.
    canvas->SetScaleFactor(canvas->GetRenderMode() == RenderMode::WorldSpace ? 1 : FactorFor(screen));
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

} // namespace Engine
