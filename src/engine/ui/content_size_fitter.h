#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

/// Sizes its own rectangle, per axis, to the minimum or the preferred size that the components of its object ask
/// for, keeping the pivot in place. Main thread only.
class ContentSizeFitter : public SceneComponent, public LayoutController, public RectDimensionsListener {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    static void Describe(Description<ContentSizeFitter> fitter);

    FitMode HorizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode mode);
    FitMode VerticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode mode);

    /// Sizes the rectangle along one axis now.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool ControlsSelf() const override { return true; }

    /// Asks for the layout to be worked out again.
    void SetDirty();

    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void FitAlongAxis(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

} // namespace Engine
