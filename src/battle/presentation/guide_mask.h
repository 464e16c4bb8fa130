#pragma once

#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"

#include <array>

namespace pell::ruk {

/// The tutorial mask: a full-screen shade with a round hole that closes in smoothly on one interface element, a
/// description placed beside the hole, and a callback once the hole has nearly closed in. Its material draws the hole
/// from "_Center" (canvas units) and "_Silder" (the radius in canvas units). It sits on the mask image, with an
/// `EventPermeate` that lets pointer events through to the element alone. Scripts drive it. Main thread only.
class GuideMask : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<GuideMask> mask);

    /// Within this many canvas units of its final radius the hole calls back.
    static constexpr float kCallbackDistance = 1;
    /// Seconds in which the hole closes in, about.
    static constexpr float kSmoothTime = 0.3F;

    /// The element the hole is around.
    Engine::Ref<Engine::UiImage> target;
    /// The description, placed beside the hole.
    Engine::Ref<Engine::RectTransform> descTrans;
    /// The mask image's own material, made when it wakes unless set: one of the shader "UI/GuideMask", which cuts the
    /// hole, for an image of the interface's material, else a copy of the image's.
    Engine::Ref<Engine::Material> material;
    /// The radius to close in to, in canvas units.
    float diameter = 0;
    /// The radius now, in canvas units; it carries over from one hole to the next.
    float current = 0;
    /// The description's offset from the middle of the hole; each placement changes it.
    Engine::Vector2 _offset{};
    /// The canvas above the mask, or else that of the scene object named "Canvas".
    Engine::Ref<Engine::Canvas> canvas;
    /// Called on every pointer release on the mask.
    Engine::Action onPointerUp;
    std::array<Engine::Vector3, 4> corners{};
    float yVelocity = 0;

    void SetOffset(Engine::Vector2 offset) { _offset = offset; }
    void SetPointerUpCallback(Engine::Action action) { onPointerUp = std::move(action); }

    /// Closes the hole in on the element and lets events through to it alone, or, for none, lets nothing through.
    void SetTarget(const Engine::Ref<Engine::UiImage>& maskTarget, Engine::Action callback);

    /// Opens the hole at least as wide as the farthest corner of the canvas around `center` (canvas units) and closes
    /// it in to `newDiameter`, calling `callback` once when it comes within `kCallbackDistance`. A hole that was
    /// closing stops, and its callback is never called.
    void SetMaskCenterSilder(Engine::Vector4 center, float newDiameter, Engine::Action callback);

    /// A world point, seen by the interface camera, as a point of the canvas's rectangle.
    static Engine::Vector2 WordToCanvasPos(const Engine::Canvas& canvas, Engine::Vector3 world);

protected:
    void OnWake() override;

private:
    Engine::Routine CloseIn(Engine::Action callback);
    void PlaceDescription(Engine::Vector4 center);
};

/// Passes the mask's pointer events on to the one object under the hole, when the pointer is over it; nothing when
/// `target` is none. Main thread only.
class EventPermeate : public Engine::SceneComponent,
                      public Engine::PointerDownHandler,
                      public Engine::PointerUpHandler,
                      public Engine::PointerClickHandler {
public:
    static void Describe(Engine::Description<EventPermeate> permeate);

    Engine::Ref<Engine::SceneObject> target;
    Engine::Ref<GuideMask> guideMask;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    template <class... Kinds>
    void Pass(Engine::PointerEventData& eventData, Kinds... kinds) const;
};

/// A pointing finger that moves past its target without end, from a little right of it, through it, to farther
/// right, in 4 seconds. Main thread only.
class FingerGuide : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<FingerGuide> guide);

    static constexpr float kLoopSeconds = 4;

    Engine::Ref<Engine::Transform> target;

    /// Unpauses the battle; a button of the tutorial calls it.
    void ResumeGame();

protected:
    void OnStart() override;
};

} // namespace pell::ruk
