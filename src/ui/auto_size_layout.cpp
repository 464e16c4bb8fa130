/*
 * Sizes panels from their contents through a chain of change notifications. A
 * `Custom_ContentSizeFilter` adjusts its own rectangle and then calls its action, which a child
 * panel has bound in `OnWake`; the child adds up its rectangles, resizes itself and reports to the
 * nearest parent panel, which adds up the last size of each child. `CopySize` stands apart and
 * passes its size on to one other rectangle. A resize can raise further notifications from within,
 * so the order of storing, resizing and reading back matters.
 */
#include "ui/auto_size_layout.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <algorithm>

namespace Tarn::Framework::UI {

using namespace Engine;

void CopySize::Describe(Description<CopySize> copy) {
    copy.Base<SceneComponent>()
        .Field("needCopyRectTransform", &CopySize::needCopyRectTransform)
        .Field("appendWidth", &CopySize::appendWidth)
        .Field("appendHeight", &CopySize::appendHeight);
}

void CopySize::OnEnable() {
    rectTransform = RectOf(*Owner());
    contentSizeFitter = GetComponent<ContentSizeFitter>();
}

void CopySize::OnRectTransformDimensionsChange() {
    // Nothing is copied until `OnEnable` has found both parts, nor on an object without a fitter.
    if (!rectTransform || !contentSizeFitter) return;
    const bool preferredWidth = contentSizeFitter->HorizontalFit() == ContentSizeFitter::FitMode::PreferredSize;
    const bool preferredHeight = contentSizeFitter->VerticalFit() == ContentSizeFitter::FitMode::PreferredSize;
    // On an axis fitted to the preferred size, the layout's figure is used in place of the
    // rectangle's current one. With the default margins, a preferred size of 120 by 30 gives the
    // target 130 by 41.
    const float width =
        (preferredWidth ? LayoutUtility::GetPreferredSize(*rectTransform, 0) : rectTransform->SizeDelta().x) +
        appendWidth;
    const float height =
        (preferredHeight ? LayoutUtility::GetPreferredSize(*rectTransform, 1) : rectTransform->SizeDelta().y) +
        appendHeight;
    if (needCopyRectTransform) needCopyRectTransform->SetSizeDelta({width, height});
}

void Custom_ContentSizeFilter::Describe(Description<Custom_ContentSizeFilter> filter) {
    filter.Base<ContentSizeFitter>()
        .Field("CITYICONLIST_HEIGHT_OFFSET", &Custom_ContentSizeFilter::CITYICONLIST_HEIGHT_OFFSET)
        .Field("CITYICONLIST_COLUMN_MAX", &Custom_ContentSizeFilter::CITYICONLIST_COLUMN_MAX)
        .Field("useType", &Custom_ContentSizeFilter::useType);
}

// The base class goes first, then the chosen mode, and the action last, so that a listening panel
// adds up the adjusted size. The action is called in every mode, `None` included.
void Custom_ContentSizeFilter::OnRectTransformDimensionsChange() {
    ContentSizeFitter::OnRectTransformDimensionsChange();
    if (useType == UseType::ChatBoxWidth) ClampChatBox();
    if (useType == UseType::CityIconList) LayOutCityIcons();
    if (OnRectTransformDimensionsChangeAction) OnRectTransformDimensionsChangeAction();
}

void Custom_ContentSizeFilter::ClampChatBox() {
    if (!rectTransform) rectTransform = RectOf(*Owner());
    // A width of 420 is cut to 350; one of 350 or less is left alone. This also stops a repeat
    // when the resize below raises another change, as the width is then at the limit.
    if (rectTransform->SizeDelta().x <= CHATBOXWIDTH_MAXWIDTH) return;
    oldHorizontalFit = HorizontalFit();
    // The fit is off while the width is set and the canvases are updated, so that this layout pass
    // runs with the clamped width and not the preferred one. The former mode is put back
    // afterwards.
    SetHorizontalFit(FitMode::Unconstrained);
    rectTransform->SetSizeDelta({CHATBOXWIDTH_MAXWIDTH, rectTransform->SizeDelta().y});
    SetLayoutHorizontal();
    Canvas::ForceUpdateCanvases();
    SetHorizontalFit(oldHorizontalFit);
}

void Custom_ContentSizeFilter::LayOutCityIcons() {
    if (!rectTransform) rectTransform = RectOf(*Owner());
    if (!gridLayoutGroup) gridLayoutGroup = GetComponent<GridLayoutGroup>();
    // With the default maximum of 3, two active icons make two columns and five make three.
    if (gridLayoutGroup) gridLayoutGroup->constraintCount = std::min(GetActiveChildCount(), CITYICONLIST_COLUMN_MAX);
    // Besides choosing the mode, this is the guard against re-entry: the fit is switched off
    // below, so a change raised by the resize or the forced update returns here and does not add
    // the offset again. With the default offset, a height of 100 becomes 120.
    if (VerticalFit() != FitMode::PreferredSize) return;
    SetVerticalFit(FitMode::Unconstrained);
    const Vector2 size = rectTransform->SizeDelta();
    rectTransform->SetSizeDelta({size.x, size.y + static_cast<float>(CITYICONLIST_HEIGHT_OFFSET)});
    SetLayoutVertical();
    Canvas::ForceUpdateCanvases();
    SetVerticalFit(FitMode::PreferredSize);
}

int Custom_ContentSizeFilter::GetActiveChildCount() const {
    const std::vector<Ref<SceneObject>>& children = Owner()->Children();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [](const Ref<SceneObject>& child) { return child->ActiveInHierarchy(); }));
}

void UI_CalculateBoundingBox::Describe(Description<UI_CalculateBoundingBox> box) {
    box.Base<SceneComponent>()
        .Field("StandardValue", &UI_CalculateBoundingBox::StandardValue)
        .Field("needCalcType", &UI_CalculateBoundingBox::needCalcType);
}

// The derived panels use `rectTransform` without a check, so an override must call this before
// anything that resizes.
void UI_CalculateBoundingBox::OnWake() {
    rectTransform = RectOf(*Owner());
}

void UI_AutoCalculateBoundingBox::Describe(Description<UI_AutoCalculateBoundingBox> box) {
    box.Base<UI_CalculateBoundingBox>().Field("BottomAlign", &UI_AutoCalculateBoundingBox::BottomAlign);
}

// Sizes are kept by child, so a new report replaces the child's old one: heights of 100 and 60
// make 160, and when the second child reports 80 the panel becomes 180 high. For types other than
// `Vertical` the size is only stored.
void UI_AutoCalculateBoundingBox::CalculateBoundingBox(int instanceid, Vector2 addChildSize) {
    const auto found = cacheChildSize.find(instanceid);
    // An unchanged size ends the round here, which also stops children and parent from notifying
    // each other endlessly once sizes settle.
    if (found != cacheChildSize.end() && found->second == addChildSize) return;
    // Stored before the resize, so that a report arriving from within it adds up current sizes.
    cacheChildSize[instanceid] = addChildSize;
    if (needCalcType != NeedCalcType::Vertical) return;
    float height = 0;
    for (const auto& [child, size] : cacheChildSize) height += size.y;
    rectTransform->SetSizeDelta({rectTransform->SizeDelta().x, height});
    // Resizing tells the child panels below, which may report again from within: the latest height holds.
    height = rectTransform->SizeDelta().y;
    if (BottomAlign && height > StandardValue.y) {
        // With a `StandardValue.y` of 150, a height of 180 moves the panel to an anchored y of 30,
        // the amount by which it exceeds the standard.
        rectTransform->SetAnchoredPosition({rectTransform->AnchoredPosition().x, height - StandardValue.y});
    }
}

void UI_AutoCalculateBoundingBoxByChild::Describe(Description<UI_AutoCalculateBoundingBoxByChild> box) {
    box.Base<UI_CalculateBoundingBox>()
        .Field("H_Boder", &UI_AutoCalculateBoundingBoxByChild::H_Boder)
        .Field("V_Boder", &UI_AutoCalculateBoundingBoxByChild::V_Boder)
        .Field("CellSpace", &UI_AutoCalculateBoundingBoxByChild::CellSpace)
        .Field("needCalcRectList", &UI_AutoCalculateBoundingBoxByChild::needCalcRectList)
        .Field("changesRectList", &UI_AutoCalculateBoundingBoxByChild::changesRectList);
}

void UI_AutoCalculateBoundingBoxByChild::OnWake() {
    UI_CalculateBoundingBox::OnWake();
    ownerId_ = Owner().InstanceId();
    if (!changesRectList) return;
    for (const Ref<Custom_ContentSizeFilter>& filter : changesRectList) {
        if (filter) {
            // A fitter holds one action and this assignment replaces any earlier one, so a fitter
            // should be listed by one panel only.
            filter->OnRectTransformDimensionsChangeAction =
                Action(this, &UI_AutoCalculateBoundingBoxByChild::OnRectTransformDimensionsChanges);
        }
    }
}

void UI_AutoCalculateBoundingBoxByChild::OnDestroy() {
    if (changesRectList) {
        for (const Ref<Custom_ContentSizeFilter>& filter : changesRectList) {
            // Unbinds this panel, so that a fitter that lives on no longer calls it.
            if (filter) filter->OnRectTransformDimensionsChangeAction = nullptr;
        }
    }
    if (ui_AutoCalculateBoundingBox && Owner()) ui_AutoCalculateBoundingBox->ReleaseCalculateBoundingBox(ownerId_);
    ui_AutoCalculateBoundingBox = nullptr;
}

void UI_AutoCalculateBoundingBoxByChild::OnRectTransformDimensionsChanges() {
    if (needCalcType == NeedCalcType::Vertical && needCalcRectList) {
        // Borders count twice and spacing once between neighbours: with a border of 10, spacing of
        // 5 and rectangles of 40, 60 and 20, the height is 20 + 120 + 10 = 150. `StandardValue.y`
        // is the least height, and the `max` with 0 keeps an empty list from subtracting a space.
        float height = 2 * V_Boder;
        for (const Ref<RectTransform>& rect : needCalcRectList) height += rect->SizeDelta().y;
        height += CellSpace * static_cast<float>(std::max(0, needCalcRectList.Count() - 1));
        rectTransform->SetSizeDelta({rectTransform->SizeDelta().x, std::max(height, StandardValue.y)});
    }
    // Looked up at each change, so a panel moved in the hierarchy reports to its present parent.
    // The report is made for every `needCalcType`, after any resize, so the parent receives the
    // new size.
    ui_AutoCalculateBoundingBox = Owner()->GetComponentInParent<UI_AutoCalculateBoundingBox>();
    if (ui_AutoCalculateBoundingBox) {
        ui_AutoCalculateBoundingBox->CalculateBoundingBox(ownerId_, rectTransform->SizeDelta());
    }
}

} // namespace Tarn::Framework::UI
