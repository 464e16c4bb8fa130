/*
 * Lua chunks work on the engine's classes as a game script would, and C++ then reads back what
 * they left behind. Run executes a chunk, Eval turns the value of an expression into text, and
 * ErrorOf gives the message that a failing chunk ends with. A chunk's locals end with it, so
 * whatever a later check or chunk has to name is stored in a global. Events are joined by
 * assigning the sum of the event and a handler, and left by assigning the difference.
 */
#include "api_fixture.h"
#include "engine/scene/application.h"
#include "support/frames.h"

namespace Tarn::LuaBind {
namespace {

class EngineApiTest : public Testing::ApiTest {};

TEST_F(EngineApiTest, ObjectsTheirHierarchyAndTheirComponentsAreReachedByTheirEngineNames) {
    Run(R"(
        local parent = Engine.SceneObject.New("parent")
        local child = Engine.SceneObject.New("child")
        child.transform:SetParent(parent.transform)
        child.transform.localPosition = Engine.Vector3.New(1, 2, 3)
        parent.transform.position = Engine.Vector3.New(10, 0, 0)
        found = parent.transform:Find("child").sceneObject
        world = child.transform.position
        camera = parent:AddComponent(typeof(Engine.Camera))
        camera.fieldOfView = 30
        again = parent:GetComponent(typeof(Engine.Camera))
        count = parent.transform.childCount
    )");
    EXPECT_EQ(Eval("found.name"), "child");
    // The child's local offset was set first and the parent moved afterwards, so the world
    // position has to follow from both: 10 + 1, 0 + 2 and 0 + 3.
    EXPECT_EQ(Eval("world.x .. ',' .. world.y .. ',' .. world.z"), "11,2,3");
    // In Lua "a and b" yields b when a holds, so the text is 30 if both calls gave the very same
    // userdata and false otherwise.
    EXPECT_EQ(Eval("rawequal(camera, again) and again.fieldOfView"), "30");
    EXPECT_EQ(Eval("count"), "1");
    EXPECT_EQ(ErrorOf("Engine.SceneObject.New('x'):AddComponent(typeof(Engine.Scene))"),
              "A Scene cannot be made from its type alone.");
    EXPECT_EQ(ErrorOf("Engine.SceneObject.New('x'):AddComponent(nil)"), "The type must not be nil.");
}

TEST_F(EngineApiTest, EventsOfInstancesAndOfTheApplicationAreJoinedThroughTokens) {
    Run(R"(
        operation = Engine.Resources.LoadAsync("Nowhere/Nothing")
        function Completed(done) finished = done.isDone end
        operation.completed = operation.completed + Completed
        function Quitting() quitting = true end
        Engine.Application.OnQuit = Engine.Application.OnQuit + Quitting
    )");
    ASSERT_TRUE(Testing::StepUntil([&] { return Eval("finished") == "true"; }));
    Engine::Application::OnQuit()();
    EXPECT_EQ(Eval("quitting"), "true");
    Run("Engine.Application.OnQuit = Engine.Application.OnQuit - Quitting quitting = false");
    // quitting was put back to false after the handler left; it would turn true again here if the
    // handler were still joined.
    Engine::Application::OnQuit()();
    EXPECT_EQ(Eval("quitting"), "false");
    EXPECT_EQ(ErrorOf("operation.completed = Completed"),
              "The event 'Engine.LoadOperation.completed' can only appear on the left hand side of += or -= when "
              "used outside of the type 'Engine.LoadOperation'");
    // The plain getmetatable gives the class name, as the check of the rectangle further down
    // shows, so debug.getmetatable is needed to reach __index and hand it a foreign instance.
    EXPECT_EQ(ErrorOf("local index = debug.getmetatable(operation).__index return index(Engine.Vector3.zero, "
                      "'completed')"),
              "Engine.LoadOperation expected, got Engine.Vector3");
}

TEST_F(EngineApiTest, TheControlsOfTheInterfaceRaiseTheirEventsInScripts) {
    Run(R"(
        local object = Engine.SceneObject.New("controls")
        object:AddComponent(typeof(Engine.RectTransform))
        slider = object:AddComponent(typeof(Engine.UI.Slider))
        slider.maxValue = 10
        function Moved(value) moved = value end
        slider.onValueChanged = slider.onValueChanged + Moved
        slider.value = 4
        button = Engine.SceneObject.New("button"):AddComponent(typeof(Engine.UI.Button))
        button.onClick = button.onClick + Engine.Events.UIAction(function() clicked = true end)
        rectangle = object.transform
    )");
    EXPECT_EQ(Eval("moved"), "4");
    EXPECT_EQ(Eval("getmetatable(rectangle)"), "Engine.RectTransform");
    Run("rectangle.sizeDelta = Engine.Vector2.New(30, 20)");
    EXPECT_EQ(Eval("rectangle.GetWorldCorners(rectangle).Length"), "4");
    EXPECT_EQ(ErrorOf("rectangle:SetSizeWithCurrentAnchors(2, 10)"), "The axis is 0 or 1, not 2.");
    Run("slider.onValueChanged = slider.onValueChanged - Moved slider.value = 6");
    // The slider was set to 6 without the handler, so the last value that the handler stored is
    // still 4.
    EXPECT_EQ(Eval("moved"), "4");
    EXPECT_EQ(ErrorOf("slider.onValueChanged = Moved"),
              "The event 'Engine.UI.Slider.onValueChanged' can only appear on the left hand side of += or -= when "
              "used outside of the type 'Engine.UI.Slider'");
}

} // namespace
} // namespace Tarn::LuaBind
