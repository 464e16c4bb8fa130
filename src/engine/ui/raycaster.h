#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/event_data.h"

#include <vector>

namespace Engine {

class Canvas;

/// The base of what finds the objects under a pointer for the event system. Enabled raycasters are listed so that
/// `EventSystem::RaycastAll` asks each of them. Main thread only.
class BaseRaycaster : public SceneComponent {
public:
    static const std::vector<BaseRaycaster*>& EnabledRaycasters();

    /// Appends the objects under the pointer's position.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;

    /// The camera that the raycaster sees through; null for the screen itself.
    virtual const Camera* EventCamera() const { return nullptr; }

    /// Higher comes first among the results of different raycasters, before the camera's order is looked at.
    virtual int SortOrderPriority() const { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Finds the elements of the canvas on its object under a pointer: those that take raycasts, whose rectangle holds
/// the point, whose masks do not clip it, whose canvas groups let the pointer through, and that were drawn in the last
/// frame; front first.
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    const Camera* EventCamera() const override;
    int SortOrderPriority() const override;

private:
    Ref<Canvas> OwnCanvas() const;
};

} // namespace Engine
