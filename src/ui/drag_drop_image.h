#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>

namespace Tarn::Framework::UI {

/// Drags a copy of `_dragIcon`'s sprite about on the nearest canvas and tells `BeginDragEvent` of the item
/// `IndexID`. Main thread only.
class DragImage : public Engine::SceneComponent,
                  public Engine::BeginDragHandler,
                  public Engine::DragHandler,
                  public Engine::EndDragHandler {
public:
    static void Describe(Engine::Description<DragImage> drag);

    std::int32_t IndexID = 0;
    /// The icon of the drag begun last by any `DragImage`; never cleared.
    static inline Engine::Ref<Engine::UiImage> DragIcon;
    Engine::Event<std::int32_t> BeginDragEvent;
    Engine::Ref<Engine::UiImage> _dragIcon;
    bool dragOnSurfaces = false;
    Engine::Ref<Engine::SceneObject> m_DraggingIcon;
    Engine::Ref<Engine::RectTransform> m_DraggingPlane;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    void SetDraggedPosition(const Engine::PointerEventData& data);
};

/// A place to drop a `DragImage` on: it tints `containerImage` while a drag hovers, and tells `DropEvent` of its
/// `IndexID` when something is dropped and it has a `receivingImage`. Main thread only.
class DropImage : public Engine::SceneComponent,
                  public Engine::DropHandler,
                  public Engine::PointerEnterHandler,
                  public Engine::PointerExitHandler {
public:
    static void Describe(Engine::Description<DropImage> drop);

    std::int32_t IndexID = 0;
    Engine::Ref<Engine::UiImage> containerImage;
    Engine::Ref<Engine::UiImage> receivingImage;
    Engine::Color normalColor{1, 1, 1, 1};
    Engine::Color highlightColor{1, 235.0F / 255, 4.0F / 255, 1};
    Engine::Event<std::int32_t> DropEvent;

    void OnDrop(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    static Engine::Ref<Engine::Sprite> GetDropSprite();
};

} // namespace Tarn::Framework::UI
