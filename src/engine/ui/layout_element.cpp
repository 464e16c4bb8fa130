/*
 * Exposes the hand-set sizes as described fields and asks the layout rebuilder for a new pass over
 * the object's rectangle when the element is switched on or off.
 */
#include "engine/ui/layout_element.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

void LayoutElement::Describe(Description<LayoutElement> element) {
    element.Base<SceneComponent>()
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight)
        .Field("layoutPriority", &LayoutElement::layoutPriority);
}

// Does nothing for an object without a rectangle. It does not test whether the object is active,
// so the call from `OnDisable` also reaches the rebuilder.
void LayoutElement::SetDirty() {
    if (const Ref<RectTransform> rect = RectOf(*Owner())) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

} // namespace Engine
