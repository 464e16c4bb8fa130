#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/layout.h"

namespace Engine {

/// Sizes set by hand for the layout of its object, over what its other components ask for. A value below 0 is not
/// set. Main thread only.
class LayoutElement : public SceneComponent, public LayoutSource {
public:
    static void Describe(Description<LayoutElement> element);

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    int layoutPriority = 1;

    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }

    /// Asks for the layout around the object to be worked out again; call it after changing a size.
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
};

} // namespace Engine
