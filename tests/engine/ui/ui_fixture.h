/*
 * Gives the interface tests a common stage: a recording device instead of a real screen, one
 * canvas, an event system, and helpers for building elements and sending mouse input. SetUp makes
 * the stage before each test, and a fixture that derives from it must call that SetUp before
 * adding its own elements. Input helpers post an event and then step a frame so that it takes
 * effect, except Post, which leaves the stepping to the caller.
 */
#pragma once

#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine::Testing {

// Inside Engine::Testing a plain Testing would name this namespace, so the calls to the frame
// helpers start with two colons.
inline void Frame() {
    ::Testing::StepFrames(1);
}

/// An overlay canvas of 800 × 600 pixels on the recording device, an event system, and pointers driven through real
/// mouse events, one frame each.
class UiTest : public testing::Test {
protected:
    static constexpr Vector2Int kScreen{800, 600};

    void SetUp() override {
        device = std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), kScreen);
        Graphics::SetDevice(device);
        RegisterUiTypes();
        events = SceneObject::New("EventSystem")->AddComponent<EventSystem>();
        canvasObject = MakeCanvas("Canvas");
        canvas = canvasObject->GetComponent<Canvas>();
    }

    static Ref<SceneObject> MakeCanvas(const std::string& name) {
        const Ref<SceneObject> object = SceneObject::New(name);
        object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>();
        object->AddComponent<GraphicRaycaster>();
        return object;
    }

    /// A child rectangle at a position from its parent's centre, anchored there.
    static Ref<SceneObject> Child(const Ref<SceneObject>& parent, const std::string& name, Vector2 position = {},
                                  Vector2 size = {100, 100}) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        // The position and size are written after the parenting, so they are read against the new
        // parent.
        rect->SetParent(parent->GetTransform(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object;
    }

    // The component is added last, when the rectangle already has its parent, position and size.
    // The object itself is reached through Owner().
    template <class T>
    static Ref<T> ChildWith(const Ref<SceneObject>& parent, const std::string& name, Vector2 position = {},
                            Vector2 size = {100, 100}) {
        return Child(parent, name, position, size)->AddComponent<T>();
    }

    /// Screen pixels of a point given from the screen's centre.
    static Vector2 AtCentre(Vector2 offset) { return Vector2(kScreen) / 2.0F + offset; }

    // Steps no frame, so several events can be posted to arrive in the same one, such as a move
    // followed by a wheel turn.
    static void Post(InputEvent::Kind kind, Vector2 position, float wheel = 0) {
        InputEvent event{kind};
        event.position = position;
        event.wheel = wheel;
        Input::Post(event);
    }

    static void Press(Vector2 at) {
        Post(InputEvent::Kind::MouseDown, at);
        Engine::Testing::Frame();
    }
    // The length of the frame can be chosen, which changes the speed that a move of a given
    // distance stands for.
    static void MoveTo(Vector2 at, float seconds = ::Testing::kFrame) {
        Post(InputEvent::Kind::MouseMove, at);
        ::Testing::StepFrames(1, seconds);
    }
    static void Release(Vector2 at) {
        Post(InputEvent::Kind::MouseUp, at);
        Engine::Testing::Frame();
    }
    // Takes two frames. Both events are at the same point, so the pointer does not travel between
    // them.
    static void Click(Vector2 at) {
        Press(at);
        Release(at);
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<EventSystem> events;
    Ref<SceneObject> canvasObject;
    Ref<Canvas> canvas;
};

} // namespace Engine::Testing
