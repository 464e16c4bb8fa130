#pragma once

#include <vector>

namespace Engine {

class RectTransform;

/// Works out the layout of rectangles whose contents or size have changed, once a frame before the canvases draw.
/// Main thread only.
class LayoutRebuilder {
public:
    /// Queues the layout around a rectangle: from the highest of its ancestors that is itself laid out by a group.
    static void MarkLayoutForRebuild(RectTransform& rect);

    /// Works out the layout of a rectangle and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);

    /// Works out every queued layout. The canvases call it every frame.
    static void RebuildPending();
};

} // namespace Engine
