#pragma once

#include "engine/ui/raycaster.h"

namespace Tarn::Framework::UI {

/// A graphic raycaster that logs, for each click, every object hit so far, its own hits and those of the raycasters
/// before it, so that one can see what a touch lands on. Main thread only.
class UIRayCaster : public Engine::GraphicRaycaster {
public:
    void Raycast(const Engine::PointerEventData& eventData, std::vector<Engine::RaycastResult>& results) override;
};

} // namespace Tarn::Framework::UI
