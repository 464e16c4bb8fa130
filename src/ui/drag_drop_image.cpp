/*
 * Lets an image be dragged as a floating copy and dropped on a target. `DragImage` creates the
 * copy when a drag begins, moves it with the pointer and destroys it at the end. The two classes
 * meet only in the static `DragIcon`, which the drag sets and `DropImage` reads to find the
 * dragged sprite; the drop itself is reported through `DropEvent`.
 */
#include "ui/drag_drop_image.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void DragImage::Describe(Description<DragImage> drag) {
    drag.Base<SceneComponent>()
        .Field("IndexID", &DragImage::IndexID)
        .Field("_dragIcon", &DragImage::_dragIcon)
        .Field("dragOnSurfaces", &DragImage::dragOnSurfaces);
}

void DragImage::OnBeginDrag(PointerEventData& eventData) {
    const Ref<Canvas> canvas = Owner()->GetComponentInParent<Canvas>();
    // Without a canvas above or an image to copy, no icon is made, and `OnDrag` and `OnEndDrag`
    // then do nothing.
    if (!canvas || !_dragIcon) return;
    m_DraggingIcon = SceneObject::New("icon");
    const Ref<RectTransform> iconRect = m_DraggingIcon->AddComponent<RectTransform>();
    iconRect->SetParent(canvas->GetTransform(), false);
    // Puts the icon last among its siblings: with five children, the icon included, its index is
    // 4.
    iconRect->SetSiblingIndex(iconRect->Parent()->ChildCount() - 1);
    const Ref<UiImage> icon = m_DraggingIcon->AddComponent<UiImage>();
    icon->SetSprite(_dragIcon->GetSprite());
    icon->SetNativeSize();
    // The icon sits under the pointer, so it must let raycasts through; otherwise it would be hit
    // itself in place of the drop target beneath.
    m_DraggingIcon->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    m_DraggingPlane = dragOnSurfaces ? RectOf(*Owner()) : canvas->GetRectTransform();
    DragIcon = _dragIcon;
    // Needs both the icon and the plane, so it comes after they are set.
    SetDraggedPosition(eventData);
    if (BeginDragEvent) BeginDragEvent(IndexID);
}

void DragImage::OnDrag(PointerEventData& eventData) {
    if (m_DraggingIcon) SetDraggedPosition(eventData);
}

void DragImage::OnEndDrag(PointerEventData& /*eventData*/) {
    if (m_DraggingIcon) Destroy(m_DraggingIcon);
    m_DraggingIcon = nullptr;
}

// Places the icon on a plane and turns it to match. With `dragOnSurfaces` the plane is the
// rectangle last entered, kept while the pointer is over nothing; when the pointer has no point on
// the plane, the icon stays where it was.
void DragImage::SetDraggedPosition(const PointerEventData& data) {
    if (dragOnSurfaces && data.pointerEnter) {
        if (const Ref<RectTransform> surface = RectOf(*data.pointerEnter)) m_DraggingPlane = surface;
    }
    if (!m_DraggingPlane) return;
    Vector3 world{};
    if (!ScreenPointToWorldPointInRectangle(*m_DraggingPlane, data.position, data.PressEventCamera(), world)) return;
    const Ref<Transform> icon = m_DraggingIcon->GetTransform();
    icon->SetPosition(world);
    icon->SetRotation(m_DraggingPlane->Rotation());
}

void DropImage::Describe(Description<DropImage> drop) {
    drop.Base<SceneComponent>()
        .Field("IndexID", &DropImage::IndexID)
        .Field("containerImage", &DropImage::containerImage)
        .Field("receivingImage", &DropImage::receivingImage)
        .Field("highlightColor", &DropImage::highlightColor);
}

void DropImage::OnEnable() {
    // This colour is restored on every exit and drop, so a colour given to the container while
    // enabled lasts only until then.
    if (containerImage) normalColor = containerImage->GetColor();
}

Ref<Sprite> DropImage::GetDropSprite() {
    return DragImage::DragIcon ? DragImage::DragIcon->GetSprite() : nullptr;
}

void DropImage::OnPointerEnter(PointerEventData& /*eventData*/) {
    if (containerImage && GetDropSprite()) containerImage->SetColor(highlightColor);
}

void DropImage::OnPointerExit(PointerEventData& /*eventData*/) {
    if (containerImage) containerImage->SetColor(normalColor);
}

void DropImage::OnDrop(PointerEventData& /*eventData*/) {
    if (containerImage) containerImage->SetColor(normalColor);
    // Passes the target's own `IndexID`, whereas `BeginDragEvent` passes the source's.
    // `receivingImage` is only a condition here: its sprite is left to the listener, which can
    // take it from `GetDropSprite`.
    if (receivingImage && DropEvent) DropEvent(IndexID);
}

} // namespace Tarn::Framework::UI
