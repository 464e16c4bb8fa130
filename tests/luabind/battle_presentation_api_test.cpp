/*
 * Builds real interface components in C++, hands them to Lua as globals, runs a chunk that drives
 * them, and then checks script globals and native fields after some frames have passed. The
 * fixture sets up the device, the registered types, an event system and a canvas, and the objects
 * that the user sees hang under that canvas. Positions in the tests count from the middle of the
 * 800 by 600 screen, for the components as well as for the clicks. Animations and pointer events
 * take effect as frames are stepped, so a result is read after the frames it needs.
 */
#include "api_fixture.h"
#include "battle/comb.h"
#include "battle/presentation/guide_mask.h"
#include "battle/presentation/scroller_list.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "ui/oskal_root.h"

// Scripts that run the tutorial mask, the text list and the interface tweens of the battle operations, over real
// components on a canvas of the recording device, with pointers as real mouse events.

namespace Tarn::LuaBind {
namespace {

using namespace Engine;
using pell::ruk::EventPermeate;
using pell::ruk::GuideMask;
using pell::ruk::ScrollerList;

class BattlePresentationApiTest : public Testing::ApiTest {
protected:
    static constexpr Vector2Int kScreen{800, 600};

    // The base comes first, then the device and the types, and the scene objects after them. The
    // frame at the end gives the new components one update before the test body uses them.
    void SetUp() override {
        ApiTest::SetUp();
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), kScreen));
        RegisterUiTypes();
        pell::ruk::RegisterBattleSceneTypes();
        SceneObject::New("EventSystem")->AddComponent<EventSystem>();
        canvas = SceneObject::New("Canvas");
        canvas->AddComponent<RectTransform>();
        const Ref<Canvas> root = canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        // The root is built in code, so its canvas reference is assigned by hand.
        canvas->AddComponent<OskalRoot>()->m_Canvas = root;
        ::Testing::StepFrames(1);
    }

    // The instance is static and would otherwise carry this test's root into the next test.
    void TearDown() override { OskalRoot::Instance = nullptr; }

    // The position is set after the parent, so it is an offset within the parent. With these
    // default anchors the offset counts from the parent's middle.
    static Ref<SceneObject> Child(const Ref<SceneObject>& parent, const std::string& name, Vector2 position = {},
                                  Vector2 size = {100, 100}) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent->GetTransform(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object;
    }

    // The static type of the argument chooses the conversion, so a caller can cast a reference to
    // decide the type under which the script receives it.
    template <class T>
    void Global(const char* name, const T& value) {
        Script::Stack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }

    // Takes an offset from the middle of the screen: {-200, 50} becomes pixel (200, 350). Press
    // and release get a frame apiece, so the press has been handled before the release arrives.
    static void Click(Vector2 offset) {
        for (const InputEvent::Kind kind : {InputEvent::Kind::MouseDown, InputEvent::Kind::MouseUp}) {
            InputEvent event{kind};
            event.position = Vector2(kScreen) / 2.0F + offset;
            Input::Post(event);
            ::Testing::StepFrames(1);
        }
    }

    Ref<SceneObject> canvas;
};

TEST_F(BattlePresentationApiTest, ScriptsMoveAndTypeIntoTheInterfaceAndHearWhenTheTweensEnd) {
    Global("card", Child(canvas, "Card", {-100, 50}, {80, 40})->GetTransform());
    Global("title", Child(canvas, "Title")->AddComponent<Text>());
    Run(R"(
        local BattleOpUtil = pell.ruk.utils.BattleOpUtil
        ended = {}
        local middle = BattleOpUtil.UIToScreenPosition(card)
        middleX, middleY = middle.x, middle.y
        BattleOpUtil.DOMoveTo(card, Engine.Vector2.New(0, 120), 0.5, function() ended[#ended + 1] = "moved" end)
        BattleOpUtil.DOText(title, "Wave 2", 0.5, function() ended[#ended + 1] = "typed" end)
        BattleOpUtil.DOMoveTo(card, Engine.Vector2.New(0, 120), 0.1, nil)
    )");
    // The screen's middle is (400, 300) and the card sits at (-100, 50) from it, which gives (300,
    // 350).
    EXPECT_EQ(Eval("middleX"), "300");
    EXPECT_EQ(Eval("middleY"), "350");
    ::Testing::StepFrames(40);
    // The card's first move still reports its end although a shorter move without a callback was
    // started on the same card after it.
    EXPECT_EQ(Eval("table.concat(ended, ' ')"), "moved typed");
    EXPECT_EQ(Eval("title.text"), "Wave 2");
    EXPECT_EQ(ErrorOf("pell.ruk.utils.BattleOpUtil.UIToScreenPosition(Engine.SceneObject.New('Plain').transform)"),
              "Plain has no rectangle transform");
}

TEST_F(BattlePresentationApiTest, AScriptLeadsThePlayerToAButtonThroughTheMask) {
    const Ref<UiImage> button = Child(canvas, "Button", {-200, 50})->AddComponent<UiImage>();
    const Ref<SceneObject> maskObject = Child(canvas, "Mask", {}, Vector2(kScreen));
    maskObject->AddComponent<UiImage>();
    const Ref<GuideMask> mask = maskObject->AddComponent<GuideMask>();
    // The permeating component needs the mask, since the mask's target is passed on to it, as the
    // last check of this test shows.
    maskObject->AddComponent<EventPermeate>()->guideMask = mask;
    mask->descTrans = Child(maskObject, "Description")->GetTransform().As<RectTransform>();
    Global("mask", mask);
    Global("button", button);
    ::Testing::StepFrames(1);
    Run(R"(
        released, closed = 0, 0
        mask:SetPointerUpCallback(function() released = released + 1 end)
        mask:SetOffset(Engine.Vector2.New(10, 0))
        mask:SetTarget(button, function() closed = closed + 1 end)
    )");
    EXPECT_EQ(Eval("mask.target == button"), "true");
    ::Testing::StepFrames(300);
    // Closing in is reported once, not again in the frames that follow.
    EXPECT_EQ(Eval("closed"), "1");
    EXPECT_NEAR(mask->current, mask->diameter, 1e-2F);
    // The mask covers the whole screen, so this click on the button's middle goes through it and
    // triggers the pointer-up callback.
    Click({-200, 50});
    EXPECT_EQ(Eval("released"), "1");
    EXPECT_EQ(Eval("mask.onPointerUp ~= nil"), "true");
    // Clearing the target must reach both the mask and the permeating component, or clicks would
    // still be led to the old button.
    Run("mask:SetTarget(nil, nil)");
    EXPECT_EQ(Eval("mask.target"), "nil");
    EXPECT_FALSE(maskObject->GetComponent<EventPermeate>()->target);
}

TEST_F(BattlePresentationApiTest, AScriptFillsATextListAndHearsItsClicks) {
    const Ref<SceneObject> view = Child(canvas, "View", {}, {200, 150});
    view->AddComponent<UiImage>();
    const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->content = Child(view, "Content")->GetTransform().As<RectTransform>();
    const Ref<VerticalScroller> scroller = view->AddComponent<VerticalScroller>();
    const Ref<SceneObject> entry = SceneObject::NewTemplate("Entry");
    entry->AddComponent<RectTransform>()->SetSizeDelta({180, 50});
    entry->AddComponent<Text>();
    const Ref<ScrollerList> list = view->AddComponent<ScrollerList>();
    Global("list", list);
    // Passed as the base type on purpose: the assignment to uiVerticalScroller must still accept
    // it by the type of the object itself.
    Global("scroller", Ref<SceneComponent>(scroller));
    Global("content", scroll->content);
    Global("entry", entry->GetTransform());
    Run(R"(
        list.uiVerticalScroller = scroller
        list.content = content
        list.elementPrefab = entry
        clicked, focused = {}, {}
        list.OnElementClickAction = function(index) clicked[#clicked + 1] = index end
        list.OnElementFocusAction = function(index) focused[#focused + 1] = index end
        for _, name in ipairs({"Archer", "Knight", "Tower"}) do list:Add(name) end
        list:UpdateLayout(1)
    )");
    ::Testing::StepFrames(1);
    // Three entries of height 50 fill the view of 150. The middle one spans 25 to -25 and the last
    // one -25 to -75, so a click at -50 hits the last, whose index is 2 counted from zero.
    Click({0, -50});
    EXPECT_EQ(Eval("table.concat(clicked, ' ')"), "2");
    // The one focus report comes from UpdateLayout(1); the click adds none.
    EXPECT_EQ(Eval("table.concat(focused, ' ')"), "1");
    EXPECT_EQ(Eval("list.uiVerticalScroller == scroller"), "true");
    EXPECT_EQ(ErrorOf("list.uiVerticalScroller = list"), "Engine.VerticalScroller expected, got pell.ruk.ScrollerList");
    // The template has no parent on the canvas, so it is destroyed here by hand.
    DestroyImmediate(entry);
}

} // namespace
} // namespace Tarn::LuaBind
