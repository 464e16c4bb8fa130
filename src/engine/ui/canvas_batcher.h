#pragma once

#include <vector>

namespace Engine {

class Canvas;
class Graphic;

/// The canvases' work of one frame: scalers, root rectangles, layout, meshes, then batches queued for drawing. Elements
/// that follow each other in drawing order and share a material and a texture go into one batch. Main thread only.
class CanvasBatcher {
public:
    /// The whole frame's work; the frame loop calls it in `FramePhase::Layout`.
    static void RunFrame();

    /// Scalers, root rectangles, layout and meshes, without drawing.
    static void UpdateLayoutAndMeshes();

    /// The elements that a canvas draws (those below it, less the canvases below it that sort on their own), in
    /// drawing order.
    static std::vector<Graphic*> GraphicsOf(Canvas& canvas);

private:
    static void Draw(Canvas& canvas);
};

} // namespace Engine
