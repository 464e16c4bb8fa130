/*
 * Resizes an object's own rectangle to the size its layout sources report, one axis at a time.
 * Changing a fit mode, or enabling or disabling the fitter, only marks the layout for a rebuild;
 * the resizing happens when the SetLayout methods are called. Width has to be set before height,
 * because a source's height may depend on it.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rebuilder.h"

namespace Engine {

void ContentSizeFitter::Describe(Description<ContentSizeFitter> fitter) {
    fitter.Base<SceneComponent>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .Field("verticalFit", &ContentSizeFitter::verticalFit_);
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    // Setting the same mode again returns early and costs no rebuild.
    if (mode == horizontalFit_) return;
    horizontalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (mode == verticalFit_) return;
    verticalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    // The test is on the object, not on this component, so disabling just the fitter still asks
    // for a rebuild.
    if (const Ref<RectTransform> rect = RectOf(*Owner()); rect && Owner()->ActiveInHierarchy()) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void ContentSizeFitter::SetLayoutHorizontal() {
    FitAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical() {
    FitAlongAxis(1);
}

void ContentSizeFitter::FitAlongAxis(int axis) {
    const Ref<RectTransform> rect = RectOf(*Owner());
    const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    // An unconstrained axis leaves before anything is written, so its size stays as others set it.
    if (!rect || mode == FitMode::Unconstrained) return;
    // What the object's sources say depends on the width for the height, so they are asked again here.
    const std::vector<Ref<SceneComponent>> components = Owner()->Components();
    // The loop runs over its own copy of the list, which the calls into the sources cannot alter.
    for (const Ref<SceneComponent>& component : components) {
        if (auto* source = dynamic_cast<LayoutSource*>(component.Get()); source && component->IsActiveAndEnabled()) {
            axis == 0 ? source->CalculateLayoutInputHorizontal() : source->CalculateLayoutInputVertical();
        }
    }
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

} // namespace Engine
