/*
 * Scripts join events, C++ raises them directly or lets a drawn or stepped frame do it, and Eval
 * reads the globals that the handlers wrote. Static events are shared by the whole process, so the
 * fixture empties them after each test, while a recognizer's events belong to that one object.
 * SetGlobal hands a C++ object to the script under a name, which lets a handler compare its
 * argument with it. The tests that draw a camera or a canvas install a recording device first.
 */
#include "api_fixture.h"
#include "engine/audio/audio_clip.h"
#include "engine/input/press_gestures.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "support/frames.h"

#include <thread>

// The engine's and the packages' callback types in scripts: a script function made into one through its constructor
// is called where the engine raises it, and the types that nothing here raises still carry a call through.

namespace Tarn::LuaBind {
namespace {

using namespace Engine;

class EngineCallbacksTest : public Testing::ApiTest {
protected:
    // A test that joins a further static event has to clear it here too, or its handler would be
    // called in a later test, when its Lua state is gone.
    void TearDown() override {
        // The engine's events outlive the script state of the test.
        Camera::BeforeDraw().Clear();
        Camera::AfterDraw().Clear();
        Application::LowMemory().Clear();
        Application::LogMessageReceived().Clear();
        Canvas::WillRenderCanvases().Clear();
        RectTransform::ReapplyDrivenProperties().Clear();
    }

    template <class T>
    void SetGlobal(const char* name, const Ref<T>& object) {
        // Push leaves the object on top of the stack and lua_setglobal pops it, so the stack ends
        // as it began. T picks the Stack specialization, and with it the type under which the
        // object is handed over.
        Script::Stack<Ref<T>>::Push(L(), object);
        lua_setglobal(L(), name);
    }
};

TEST_F(EngineCallbacksTest, ACameraIsToldToScriptsBeforeAndAfterItDraws) {
    Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int(64, 32)));
    const Ref<Camera> camera = SceneObject::New("Eye")->AddComponent<Camera>();
    SetGlobal("eye", camera);
    Run(R"(
        drawn = {}
        local function before(c) assert(c == eye); drawn[#drawn + 1] = "before" end
        Engine.Camera.BeforeDraw = Engine.Camera.BeforeDraw + Engine.Camera.DrawCallback(before)
        Engine.Camera.AfterDraw = Engine.Camera.AfterDraw + Engine.Camera.DrawCallback(function(c)
            drawn[#drawn + 1] = "after"
        end)
    )");
    Graphics::DrawFrame();
    EXPECT_EQ(Eval("table.concat(drawn, ' ')"), "before after");
    camera->SetEnabled(false);
    // A disabled camera raises neither event, so the list keeps its two entries from the first
    // frame.
    Graphics::DrawFrame();
    EXPECT_EQ(Eval("#drawn"), "2");
}

TEST_F(EngineCallbacksTest, LowMemoryAndLogLinesReachScripts) {
    Run(R"(
        low, heard = 0, {}
        Engine.Application.LowMemory = Engine.Application.LowMemory + Engine.Application.LowMemoryCallback(function()
            low = low + 1
        end)
        local function hear(message, trace, level) heard[#heard + 1] = message .. "|" .. trace .. "|" .. tostring(level) end
        Engine.Application.LogMessageReceived = Engine.Application.LogMessageReceived + Engine.Application.LogCallback(hear)
    )");
    Application::NotifyLowMemory();
    // The count is right at once, without a frame in between: unlike a log line, this event is
    // raised inside the call.
    EXPECT_EQ(Eval("low"), "1");

    // Gathered on any thread, heard on the main thread at the end of the frame, in order.
    Testing::StepFrames();
    // The step before has delivered whatever was logged up to here; emptying the list leaves just
    // the two lines below to be compared.
    Run("heard = {}");
    Log::Warning("low on {}", "gold");
    // Joining the thread at once fixes the order of the two lines, the warning first.
    std::thread([] { Log::Error("far away"); }).join();
    EXPECT_EQ(Eval("#heard"), "0");
    Testing::StepFrames();
    // The trace is empty for both lines, which is why two bars stand next to each other.
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "low on gold||Warning,far away||Error");
}

TEST_F(EngineCallbacksTest, AClipTakesTheSamplesThatAScriptReaderWrites) {
    // 5000 frames of 2 channels make 10000 samples, asked for in blocks of 4096, 4096 and 1808.
    // The reader therefore has to go by data.Length, and it counts from 0 because the array is
    // indexed like the engine's, not like a Lua table.
    Run(R"(
        positions, reads = {}, 0
        local reader = Engine.AudioClip.SampleReader(function(data)
            reads = reads + 1
            for i = 0, data.Length - 1 do data[i] = 0.5 end
        end)
        clip = Engine.AudioClip.Create("tone", 5000, 2, 8000, reader,
                                       Engine.AudioClip.PositionCallback(function(frame) positions[#positions + 1] = frame end))
        silent = Engine.AudioClip.Create("quiet", 10, 1, 8000, nil)
    )");
    // 10000 samples in blocks of at most 4096.
    EXPECT_EQ(Eval("reads"), "3");
    // The position is told once, as frame 0, and not again for each block.
    EXPECT_EQ(Eval("table.concat(positions, ',')"), "0");
    EXPECT_EQ(Eval("clip.samples .. ' ' .. clip.channels .. ' ' .. clip.frequency"), "5000 2 8000");
    lua_getglobal(L(), "clip");
    // Read takes the object from the top of the stack into a Ref, which stays usable after the
    // pop.
    const Ref<AudioClip> clip = Script::Stack<Ref<AudioClip>>::Read(L(), -1);
    lua_pop(L(), 1);
    // The expected sample comes from the engine's own conversion of 0.5, so the test does not
    // depend on how that rounds.
    const std::int16_t half = SoundFromFloats(std::vector<float>{0.5F}, 1, 8000).samples.at(0);
    // all_of also holds for an empty range, so the size has to be settled first.
    ASSERT_EQ(clip->Sound()->samples.size(), 10000U);
    EXPECT_TRUE(std::all_of(clip->Sound()->samples.begin(), clip->Sound()->samples.end(),
                            [&](std::int16_t sample) { return sample == half; }));
    EXPECT_EQ(Eval("silent.samples"), "10");
    EXPECT_THAT(ErrorOf(R"(Engine.AudioClip.Create("bad", -1, 1, 8000, nil))"),
                testing::HasSubstr("cannot have -1 frames"));
    // With 3 channels the reader's own error must not come out.
    EXPECT_THAT(ErrorOf(R"(Engine.AudioClip.Create("bad", 4, 3, 8000, Engine.AudioClip.SampleReader(function()
        error("asked") end)))"),
                testing::Not(testing::HasSubstr("asked")));
}

TEST_F(EngineCallbacksTest, CanvasesAndRectanglesCallScriptsAsTheyAreLaidOut) {
    Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int(64, 32)));
    const Ref<SceneObject> root = SceneObject::New("Canvas");
    const Ref<RectTransform> bare = root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    const Ref<SceneObject> child = SceneObject::New("Child");
    const Ref<RectTransform> rect = child->AddComponent<RectTransform>();
    const Ref<LayoutElement> element = child->AddComponent<LayoutElement>();
    element->preferredWidth = 30;
    SetGlobal("rect", rect);
    SetGlobal("element", element);
    SetGlobal("bare", bare);
    Run(R"(
        rendered, reapplied = 0, 0
        Engine.Canvas.WillRenderCanvases = Engine.Canvas.WillRenderCanvases + Engine.Canvas.PreRenderCallback(function()
            rendered = rendered + 1
        end)
        Engine.RectTransform.ReapplyDrivenProperties = Engine.RectTransform.ReapplyDrivenProperties
            + Engine.RectTransform.ReapplyCallback(function(r) if r == rect then reapplied = reapplied + 1 end end)
    )");
    Testing::StepFrames(2);
    // The handler is called once in a frame, so two frames give 2.
    EXPECT_EQ(Eval("rendered"), "2");
    Run("rect.sizeDelta = Engine.Vector2.New(10, 20)");
    // Calls for rect alone are counted, so what the canvas's own rectangle raises cannot disturb
    // the number, and no frame is stepped between the assignment and this check.
    EXPECT_EQ(Eval("reapplied"), "1");

    Run(R"(
        asked = Std.Func_Engine_SceneComponent_float(function(source) return source == element and 42 or -1 end)
    )");
    // The function gives 42 when the very object set as element reaches it. The last argument is
    // the value that comes back where there is no layout element to ask, as on bare.
    EXPECT_EQ(Eval("Engine.UI.LayoutUtility.GetLayoutProperty(rect, asked, 7)"), "42");
    EXPECT_EQ(Eval("Engine.UI.LayoutUtility.GetLayoutProperty(bare, asked, 7)"), "7");
}

TEST_F(EngineCallbacksTest, ARecognizersEventsReachScriptsAndLeaveThem) {
    // Held as its base type, so that SetGlobal pushes it as a GestureRecognizer.
    const Ref<GestureRecognizer> recognizer = Make<TapRecognizer>();
    SetGlobal("recognizer", recognizer);
    Run(R"(
        states, seen = 0, ""
        onState = function(r) assert(r == recognizer); states = states + 1 end
        recognizer.StateChanged = recognizer.StateChanged + Gestures.GestureRecognizer.StateUpdated(onState)
        recognizer.Updated = recognizer.Updated + Gestures.GestureRecognizerUpdated(function(r, touches)
            seen = touches.Length .. " " .. touches[0].position.x .. " " .. touches[1].fingerId
        end)
    )");
    Touch first;
    first.position = {12, 3};
    Touch second;
    second.id = 4;
    recognizer->StateChanged()(recognizer);
    // The handler joins the array's length, the first touch's x and the second touch's id: 2, 12
    // and 4.
    recognizer->Updated()(recognizer, {first, second});
    EXPECT_EQ(Eval("states"), "1");
    EXPECT_EQ(Eval("seen"), "2 12 4");
    // The handler was joined wrapped in StateUpdated but leaves as the bare function, so the two
    // are matched by the Lua function behind them.
    Run("recognizer.StateChanged = recognizer.StateChanged - onState");
    recognizer->StateChanged()(recognizer);
    EXPECT_EQ(Eval("states"), "1");
}

TEST_F(EngineCallbacksTest, TheCallbacksThatNothingHereRaisesStillCarryACallThrough) {
    // The checks are asserts inside one chunk, so got can be a local that the callbacks share. A
    // number for an int parameter loses its fraction, 3.9 becoming 3. A validator gets and returns
    // characters as codes: 97 (a) becomes 65 (A), 98 (b) becomes 0, and a validator made from nil
    // answers 0. The Std.Action passed as an argument arrives as something that the Lua function
    // can call.
    Run(R"(
        local got
        Engine.Application.AdvertisingIdCallback(function(id, tracking, err)
            got = id .. " " .. tostring(tracking) .. " " .. err
        end)("abc", true, "none")
        assert(got == "abc true none", got)
        Engine.Events.UIAction_int(function(n) got = n end)(3.9)
        assert(got == 3)
        Engine.Events.UIAction_string(function(t) got = t end)("typed")
        assert(got == "typed")
        for _, make in ipairs({Engine.UI.InputField.Validator, TextPackage.InputField.Validator}) do
            local upper = make(function(text, position, added)
                assert(text == "ab" and position == 2)
                return added == 97 and 65 or 0
            end)
            assert(upper("ab", 2, 97) == 65 and upper("ab", 2, 98) == 0)
            assert(make(nil)("ab", 2, 97) == 0)
        end
        local ran = false
        Gestures.MainThreadCallback(function(delay, action) got = delay; action() end)(0.5, Std.Action(function()
            ran = true
        end))
        assert(got == 0.5 and ran)
    )");
}

} // namespace
} // namespace Tarn::LuaBind
