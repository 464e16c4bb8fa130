/*
 * Lua chunks configure interface components that C++ has built on a canvas, and the tests compare
 * what scripts see with what the components hold. Objects cross over as Lua globals, set by Global
 * before the chunk that names them runs. Input is posted as mouse events and layout settles over
 * frames, so a check on either comes after stepped frames. A second fixture adds a scrolling list
 * whose rows are supplied by script functions. The last tests cover the global classes, whose
 * answers partly depend on a static root object shared by the whole process.
 */
#include "api_fixture.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroller.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "ui/oskal_root.h"
#include "ui/tarn_recycle_scroll_list.h"
#include "ui/ui_block_panel.h"
#include "ui/ui_event_trigger.h"
#include "ui/ui_facade.h"
#include "ui/ui_scroller.h"

#include <set>

// Scripts that drive the interface framework through its script API, over real components on a canvas of the
// recording device, with pointers as real mouse events.

namespace Tarn::LuaBind {
namespace {

using namespace Engine;
using Framework::UI::TarnRecycleScrollList;
using Framework::UI::TarnScrollerCellView;
using Framework::UI::UIBlockPanel;
using Framework::UI::UIElement;
using Framework::UI::UIEventTrigger;
using Framework::UI::UIFacade;
using Framework::UI::UIScroller;

class UiApiTest : public Testing::ApiTest {
protected:
    // Click works out the screen centre from this size, so the device and the pointer positions
    // have to share it.
    static constexpr Vector2Int kScreen{800, 600};

    void SetUp() override {
        ApiTest::SetUp();
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), kScreen));
        RegisterUiTypes();
        SceneObject::New("EventSystem")->AddComponent<EventSystem>();
        canvas = SceneObject::New("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }

    // The root is held in a static, which would outlive the test and change what the next one
    // reads from `OskalRoot`.
    void TearDown() override { OskalRoot::Instance = nullptr; }

    // The position is relative to the parent, so the parent is set first; false as the second
    // argument means the object's former world placement is not kept.
    static Ref<SceneObject> Child(const Ref<SceneObject>& parent, const std::string& name, Vector2 position,
                                  Vector2 size) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent->GetTransform(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object;
    }

    // T is deduced from the argument and selects the Stack specialisation that pushes it, so a
    // Ref<Button> and a Ref<SceneObject> reach the script as different types. Passing the wrong
    // kind of Ref changes which members the script can use.
    template <class T>
    void Global(const char* name, const T& value) {
        Script::Stack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }

    // The offset counts from the middle of the screen: {-200, 0} on 800 by 600 is the point (200,
    // 300). Press and release each get a frame of their own, so one click advances the test by two
    // frames.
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

TEST_F(UiApiTest, AScriptNamesTheElementsOfAWindowAndFindsThemAgain) {
    const Ref<SceneObject> window = Child(canvas, "Window", {}, {400, 300});
    const Ref<UIFacade> facade = window->AddComponent<UIFacade>();
    Global("facade", facade);
    Global("ok", Child(window, "Ok", {0, -100}, {100, 40})->AddComponent<Button>());
    Global("title", Child(window, "Title", {0, 100}, {300, 40})->AddComponent<Text>());
    // No entry gives an element kind; native code hands one over, as a window template would.
    Global("kind", UIElement::ElementType::TRANSFORM);

    // The third call reuses the name "ok". It is logged as repeated but still stored, so the
    // window ends up with three entries, and a lookup of "ok" finds the first of them, the button.
    Run(R"(
        facade:AddElement(ok, kind.IntToEnum(1), "ok")
        facade:AddElement(title, kind.IntToEnum(0), "title")
        facade:AddElement(title, kind.IntToEnum(0), "ok")
    )");
    EXPECT_THAT(log.Infos(), testing::Contains("AddElement repeated: ok"));
    EXPECT_EQ(Eval("facade:GetReferenceByName('ok') == ok"), "true");
    EXPECT_EQ(Eval("facade:GetReferenceByName('title').text"), "");
    // An empty name and nil count as names that are not found: the answer is nil and no error is
    // raised.
    EXPECT_EQ(Eval("facade:GetReferenceByName('')"), "nil");
    EXPECT_EQ(Eval("facade:GetReferenceByName(nil)"), "nil");
    EXPECT_EQ(Eval("facade:GetSprite('none')"), "nil");
    ASSERT_EQ(facade->uiElements.Count(), 3);
    EXPECT_EQ(facade->uiElements[0].type, UIElement::ElementType::BUTTON);

    // Removal goes by name and takes every entry that has it: both "ok" entries leave, and the
    // count falls from 3 to 1.
    Run("facade:RemoveElement('ok')");
    EXPECT_EQ(facade->uiElements.Count(), 1);
    EXPECT_EQ(Eval("facade:GetReferenceByName('ok')"), "nil");
    EXPECT_EQ(Eval("facade:GetReferenceByName('title') == title"), "true");

    // The lists go to scripts by reference: what a script adds, the window has.
    Run("facade.lineTags:Add('top') facade.lineAnchors:Add(4)");
    EXPECT_EQ(facade->lineTags.Count(), 1);
    EXPECT_EQ(facade->lineAnchors[0], 4);
    // A plain number is not accepted as an element kind, which is why the calls above convert
    // theirs with IntToEnum.
    EXPECT_THAT(ErrorOf("facade:AddElement(ok, 1, 'x')"), testing::HasSubstr("expected"));
    // The colon call passes the facade itself as the first argument, so the message counts three
    // rather than two.
    EXPECT_EQ(ErrorOf("facade:RemoveElement('ok', 2)"), "no overload for method takes '3' arguments");
}

TEST_F(UiApiTest, AScriptBlocksTheInterfaceAndHearsAClickOutsideTheWindow) {
    const Ref<SceneObject> below = Child(canvas, "Below", {-200, 0}, {100, 100});
    below->AddComponent<UiImage>();
    // The button below counts its own presses, which shows whether a click got through the panel.
    int pressed = 0;
    below->AddComponent<Button>()->onClick += [&pressed] { ++pressed; };
    const Ref<SceneObject> window = Child(canvas, "Window", {200, 0}, {200, 200});
    window->AddComponent<UiImage>();
    const Ref<SceneObject> cover = Child(canvas, "Panel", {}, {800, 600});
    const Ref<UiImage> image = cover->AddComponent<UiImage>();
    // The image starts disabled so that finding it enabled later proves BlockUI turned it on.
    image->SetEnabled(false);
    const Ref<UIBlockPanel> panel = cover->AddComponent<UIBlockPanel>();
    Global("panel", panel);
    Global("image", image);
    Global("window", window);

    // BlockUI takes the window to keep in front, whether to swallow clicks, the callback and a
    // sorting order. The checks below find the second in `blockEvent`, the third in
    // `onClickOutside` and the last on the panel's Canvas.
    Run(R"(
        outside = 0
        panel.image = image
        panel:BlockUI(window.transform, true, function() outside = outside + 1 end, 10)
    )");
    ::Testing::StepFrames(1);
    EXPECT_TRUE(image->Enabled());
    // The panel was created after the window and so began as the later sibling. BlockUI moves it
    // directly before the window: the order Below, Window, Panel becomes Below, Panel, Window,
    // which leaves the window above the cover.
    EXPECT_EQ(panel->GetTransform()->SiblingIndex() + 1, window->GetTransform()->SiblingIndex());
    EXPECT_EQ(panel->GetComponent<Canvas>()->SortingOrder(), 10);
    EXPECT_EQ(Eval("panel.blockEvent"), "true");
    EXPECT_NE(Eval("panel.onClickOutside"), "nil");

    // The window spans 100 to 300 to the right of the centre, so this point lies outside it and
    // over the button. The panel takes the click: the script hears it and the button does not.
    Click({-200, 0});
    EXPECT_EQ(Eval("outside"), "1");
    EXPECT_EQ(pressed, 0);

    // Letting events through: the click reaches the script and then the button below.
    Run("panel.blockEvent = false");
    Click({-200, 0});
    EXPECT_EQ(Eval("outside"), "2");
    EXPECT_EQ(pressed, 1);

    // nil is no callback at all; a click then calls nothing.
    Run("panel.onClickOutside = nil");
    EXPECT_EQ(Eval("panel.onClickOutside"), "nil");
    Click({-200, 0});
    EXPECT_EQ(Eval("outside"), "2");
    EXPECT_EQ(Eval("Tarn.Framework.UI.UIBlockPanel.EVENT_ID_TEMPLATE"), "UI_EVENT_{0}_blockingPanel_onclick");
}

// Builds a vertical scroll view, 200 units high, with a recycling scroller, a list and two cell
// templates. The list is not yet connected to the scroller: each test assigns `scroller` itself,
// one from Lua and one from C++.
class ScriptFedList : public UiApiTest {
protected:
    void SetUp() override {
        UiApiTest::SetUp();
        const Ref<SceneObject> view = Child(canvas, "View", {}, {200, 200});
        view->AddComponent<UiImage>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = Child(view, "Content", {}, {100, 100})->GetComponent<RectTransform>();
        scroll->horizontal = false;
        scroller = view->AddComponent<RecyclingScroller>();
        for (const char* kind : {"Short", "Tall"}) {
            const Ref<SceneObject> prefab = SceneObject::NewTemplate(kind);
            // Both templates are 30 high, the size the list reports for a row when no script
            // function gives another.
            prefab->AddComponent<RectTransform>()->SetSizeDelta({200, 30});
            // The identifier tells the kinds of cell apart; the tests read it back from live cells
            // to see which template each came from.
            prefab->AddComponent<TarnScrollerCellView>()->cellIdentifier = kind;
            prefabs.push_back(prefab);
        }
        list = view->AddComponent<TarnRecycleScrollList>();
        // The order matters: the first template, "Short", is the one the list falls back on when
        // no script function chooses.
        for (const Ref<SceneObject>& prefab : prefabs) {
            list->cellViewPrefabs.Add(prefab->GetComponent<TarnScrollerCellView>());
        }
        Global("list", list);
        Global("tall", prefabs[1]->GetComponent<TarnScrollerCellView>());
    }
    void TearDown() override {
        // The fixture holds the templates itself and destroys them here, before the base fixture's
        // own teardown.
        for (const Ref<SceneObject>& prefab : prefabs) DestroyImmediate(prefab);
        UiApiTest::TearDown();
    }

    std::vector<Ref<SceneObject>> prefabs;
    Ref<ScrollRect> scroll;
    Ref<RecyclingScroller> scroller;
    Ref<TarnRecycleScrollList> list;
};

TEST_F(ScriptFedList, ScriptFunctionsAnswerTheCountTheSizesAndTheTemplatesAndFillTheCells) {
    Global("scroller", scroller);
    // `short` is fetched before getCellPrefabFunc is set, so it is the list's default, the first
    // template. After that the function decides: rows 0, 3, 6 and so on are tall with height 50,
    // the others short with height 25. onRefreshCellView notes which cell shows each row, for the
    // checks below.
    Run(R"(
        list.scroller = scroller
        rows, made, filled = 1000, 0, {}
        short = list:GetCellViewPrefab(0)
        list.getNumberOfCellsFunc = function() return rows end
        list.getCellViewSizeFunc = function(dataIndex) return dataIndex % 3 == 0 and 50 or 25 end
        list.getCellPrefabFunc = function(templates, dataIndex)
            if dataIndex % 3 == 0 then return tall end
            return short
        end
        list.onInitCell = function(rect) made = made + 1 end
        list.onRefreshCellView = function(rect, dataIndex, cellIndex)
            filled[dataIndex] = rect.sceneObject.name .. "/" .. cellIndex
        end
    )");
    ::Testing::StepFrames(2);
    EXPECT_EQ(scroller->DataSource(), list.Get());
    EXPECT_EQ(scroller->NumberOfCells(), 1000);
    EXPECT_EQ(Eval("list:GetNumberOfCells(scroller)"), "1000");
    EXPECT_EQ(Eval("list:GetCellViewSize(scroller, 3)"), "50");
    // The default size ignores the script function: row 1 gives the template's 30, although
    // getCellViewSizeFunc would answer 25.
    EXPECT_EQ(Eval("list:DefaultGetCellViewSize(1)"), "30");
    EXPECT_EQ(Eval("list:GetCellViewPrefab(3) == tall"), "true");
    // Row heights 50, 25, 25, 50, ...: a content of 334 × 50 + 666 × 25.
    EXPECT_FLOAT_EQ(scroll->content->Size().y, 334 * 50.0F + 666 * 25.0F);

    // Collects the rows on display while checking that each cell came from the template the script
    // chose and that the refresh callback got the matching data and cell index.
    std::set<int> shown;
    for (const Ref<CellView>& cell : scroller->ActiveCellViews()) {
        shown.insert(cell->dataIndex);
        EXPECT_EQ(cell->cellIdentifier, cell->dataIndex % 3 == 0 ? "Tall" : "Short");
        EXPECT_EQ(Eval(fmt::format("filled[{}]", cell->dataIndex)),
                  fmt::format("Cell {}/{}", cell->dataIndex, cell->cellIndex));
    }
    // Rows 0 to 5 are 50 + 25 + 25 + 50 + 25 + 25 units: the 200 of the view.
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5}));
    // onInitCell is expected once for each cell view the scroller holds, not once for each of the
    // 1000 rows, so it suits work that a reused cell need not repeat.
    EXPECT_EQ(Eval("made"), std::to_string(scroller->CellViewCount()));

    // The script shrinks its data and reloads from the first row.
    Run("rows = 2 filled = {} list:Refresh()");
    ::Testing::StepFrames(1);
    EXPECT_EQ(scroller->NumberOfCells(), 2);
    // `filled` was emptied before the refresh, so its entries come from the reload alone, and row
    // 2 is gone. tostring is needed because joining nil to a string raises an error in Lua.
    EXPECT_EQ(Eval("filled[0] .. ' ' .. filled[1] .. ' ' .. tostring(filled[2])"), "Cell 0/0 Cell 1/1 nil");
}

TEST_F(ScriptFedList, WithoutCallbacksTheListAnswersFromItsTemplatesAndAnEmptyListFails) {
    list->scroller = scroller;
    Global("scroller", scroller);
    EXPECT_EQ(Eval("list.scroller == scroller"), "true");
    // With no functions set the list reports no rows, yet it can still size any row from its first
    // template, even row 5.
    EXPECT_EQ(Eval("list:GetNumberOfCells(scroller)"), "0");
    EXPECT_EQ(Eval("list:GetCellViewSize(scroller, 5)"), "30");
    EXPECT_EQ(Eval("list.getNumberOfCellsFunc"), "nil");
    // The argument's type is checked: a list in place of a scroller is refused with an error that
    // names the expected type.
    EXPECT_THAT(ErrorOf("list:GetNumberOfCells(list)"), testing::HasSubstr("RecyclingScroller expected"));
    list->cellViewPrefabs.Clear();
    // With no templates there is nothing to fall back on, and the call raises an error rather than
    // returning nil.
    EXPECT_FALSE(ErrorOf("list:GetCellViewPrefab(0)").empty());
}

TEST_F(UiApiTest, AScriptCountsTripleClicksOfAnEventTriggerThroughItsEventToken) {
    ::Testing::UseSteppedRealtime();
    // The trigger covers the middle of the screen, where Click posts its events when the offset is
    // zero.
    const Ref<SceneObject> object = Child(canvas, "Trigger", {}, {200, 200});
    object->AddComponent<UiImage>();
    Global("trigger", object->AddComponent<UIEventTrigger>());
    // Reading the event gives a token, and adding a UIAction to it and assigning the result back
    // is what subscribes the function. ClickedCount sets how many clicks the event waits for, so
    // here `onDoubleClick` fires on the third.
    Run(R"(
        multi = 0
        trigger.ClickedCount = 3
        trigger.onDoubleClick = trigger.onDoubleClick + Engine.Events.UIAction(function() multi = multi + 1 end)
    )");
    EXPECT_EQ(Eval("trigger.ClickedCount"), "3");
    EXPECT_EQ(Eval("trigger.Hold"), "false");
    ::Testing::StepFrames(1, 1.0F);
    // Time is stepped with the frames, so the gaps between these clicks do not depend on how fast
    // the machine runs. Two clicks leave the counter at 0 and the third brings it to 1.
    Click({});
    Click({});
    EXPECT_EQ(Eval("multi"), "0");
    Click({});
    EXPECT_EQ(Eval("multi"), "1");
    // An event accepts only the result of adding to or removing from its token; a bare function
    // assigned to it is an error.
    EXPECT_THAT(ErrorOf("trigger.onDoubleClick = function() end"), testing::HasSubstr("can only appear on the left"));
    EXPECT_FALSE(ErrorOf("trigger:OnPointerDown(nil)").empty());
}

TEST_F(UiApiTest, AScriptLaysOutACarouselInEachOfItsThreeForms) {
    const Ref<SceneObject> view = Child(canvas, "View", {}, {300, 100});
    view->AddComponent<UiImage>();
    const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    scroll->content = Child(view, "Content", {}, {100, 100})->GetComponent<RectTransform>();
    std::vector<Ref<SceneObject>> elements;
    for (int i = 0; i < 3; ++i) {
        elements.push_back(Child(scroll->content->Owner(), "E" + std::to_string(i), {}, {100, 100}));
        elements.back()->AddComponent<UiImage>();
    }
    // The view is inactive while the carousel is added, so direction and centre are already set
    // when it becomes active.
    view->SetActive(false);
    const Ref<UIScroller> carousel = view->AddComponent<UIScroller>();
    carousel->direction = UIScroller::ScrollDirection::Horizontal;
    carousel->center = Child(view, "Centre", {}, {100, 100})->GetComponent<RectTransform>();
    view->SetActive(true);
    Global("carousel", carousel);
    Global("e0", elements[0]);
    Global("e2", elements[2]);

    // Without arguments no element gets the focus, hence -1. The elements are laid side by side,
    // the second one width, 100, along from the origin.
    Run("carousel:updateChildren()");
    EXPECT_EQ(Eval("carousel.focusedElementIndex"), "-1");
    EXPECT_EQ(elements[1]->GetTransform()->LocalPosition(), (Vector3{100, 0, 0}));
    EXPECT_EQ(Eval("carousel.result"), "nil");
    EXPECT_EQ(Eval("carousel.scrollingPanel == carousel.scrollRect.content"), "true");
    EXPECT_EQ(Eval("carousel.direction"), "Horizontal");

    // Two given elements, the later one snapped to.
    Run("carousel:updateChildren(1, {e2, e0})");
    // Places follow the order of the given table, not that of the hierarchy: e0 comes second in
    // {e2, e0} and so sits at 100.
    EXPECT_EQ(elements[0]->GetTransform()->LocalPosition(), (Vector3{100, 0, 0}));
    ::Testing::StepFrames(1);
    // The index counts from zero within the given table, so 1 is e0. The focus is read after a
    // frame has been stepped.
    EXPECT_EQ(Eval("carousel.focusedElementIndex"), "1");
    Run("carousel:updateChildren(0)");
    ::Testing::StepFrames(1);
    EXPECT_EQ(Eval("carousel.focusedElementIndex"), "0");
    // Three arguments fit none of the accepted forms, which are none, an index, or an index with a
    // table of elements.
    EXPECT_EQ(ErrorOf("carousel:updateChildren(0, nil, 3)"),
              "invalid arguments to method: Tarn.Framework.UI.UIScroller.updateChildren");
    Run("carousel.minScale = Engine.Vector2.New(0.5, 0.25)");
    EXPECT_FLOAT_EQ(carousel->minScale.y, 0.25F);
}

// What the global classes give for the values that scripts rely on.
TEST_F(UiApiTest, TheGlobalClassesAnswerAsTheirMembersDo) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // The layer mask is the complement of the two interface masks: 32 + 65536 = 65568, and
    // inverting its bits gives -65569. A colour of six digits gets the alpha 255, one of eight
    // takes its own, 80 in hexadecimal being 128. The four numbers passed after the colour only
    // fill the places of the results and do not affect them, so nil serves as well. In the other
    // direction each channel takes two digits, which keeps the leading zeros of 01020304.
    const Case cases[] = {
        {"OskalRoot.SafeWidth", "70"},
        {"OskalRoot.Instance", "nil"},
        {"select('#', Utility.ColorHx16ToRGBA('FF8000', 0, 0, 0, 0))", "4"},
        {"table.concat({Utility.ColorHx16ToRGBA('FF8000', nil, nil, nil, nil)}, ',')", "255,128,0,255"},
        {"table.concat({Utility.ColorHx16ToRGBA('FF800080', 1, 2, 3, 4)}, ',')", "255,128,0,128"},
        {"Utility.RGBAToColorHx16(255, 128, 0, 255)", "ff8000ff"},
        {"Utility.RGBAToColorHx16(1, 2, 3, 4)", "01020304"},
        {"Utility.GetAllLayerExcludeUI()", "-65569"},
        {"Utility.UI_LAYER", "32"},
        {"Utility.UI_SCENE", "65536"},
        {"Utility.EVERYTHING_LAYER", "-1"},
        {"Utility.IsKelmoNull(nil)", "true"},
        {"Utility.IsObjectNull(Engine.SceneObject.New('x'))", "false"},
        {"Utility.EnumToNum(Engine.RenderMode.IntToEnum(2))", "2"},
        {"Utility.Object2String(12)", "12"},
        {"Utility.Regex_IsMatch('level-12', '[0-9]+$')", "true"},
        {"Utility.New() ~= nil", "true"},
    };
    // The expression is streamed into the failure message, since all cases share this line and
    // would otherwise look alike.
    for (const Case& each : cases) EXPECT_EQ(Eval(each.expression), each.expected) << each.expression;

    // Wrong arguments produce differently worded messages depending on the method, and scripts see
    // the exact text, so whole strings are compared.
    const Case errors[] = {
        {"Utility.ColorHx16ToRGBA('FF8000')", "no overload for method takes '1' arguments"},
        {"Utility.New(1)", "invalid arguments to ctor method: Utility.New"},
        {"KelmoExtension.DestroyChildren(3)", "invalid arguments to method: KelmoExtension.DestroyChildren"},
        {"KelmoExtension.SetLayer(nil)", "invalid arguments to method: KelmoExtension.SetLayer"},
        {"KelmoExtension.SetLayerInt(nil, 1, true, 4)", "invalid arguments to method: KelmoExtension.SetLayerInt"},
        {"Utility.EnumToNum(3)", "enum expected, got number"},
    };
    for (const Case& each : errors) EXPECT_EQ(ErrorOf(each.expression), each.expected) << each.expression;
    // No root is set here. Reading SafeWidth still answers 70, but reading the camera or writing
    // the width needs a root and raises an error.
    EXPECT_FALSE(ErrorOf("x = OskalRoot.UICamera").empty());
    EXPECT_FALSE(ErrorOf("OskalRoot.SafeWidth = 3").empty());
    // Five digits are neither of the two accepted lengths, six or eight.
    EXPECT_FALSE(ErrorOf("Utility.ColorHx16ToRGBA('FF800', 0, 0, 0, 0)").empty());
}

TEST_F(UiApiTest, TheRootIsTheStaticFieldThatScriptsReadAndWrite) {
    const Ref<OskalRoot> root = SceneObject::New("Root")->AddComponent<OskalRoot>();
    // Cleared after the component is added, so that the script's own assignment is what puts the
    // root in place.
    OskalRoot::Instance = nullptr;
    Global("root", root);
    // Order matters within the chunk: the width is stored on the current root, so the instance has
    // to be assigned first.
    Run("OskalRoot.Instance = root OskalRoot.SafeWidth = 90");
    EXPECT_EQ(OskalRoot::Instance.Get(), root.Get());
    EXPECT_EQ(root->safeWidth, 90);
    EXPECT_EQ(Eval("OskalRoot.SafeWidth"), "90");
    Run("OskalRoot.Instance = nil");
    // Without a root the width falls back to 70, although the object still holds 90.
    EXPECT_EQ(Eval("OskalRoot.SafeWidth"), "70");
}

TEST_F(UiApiTest, KelmoExtensionSetsLayersAndDestroysChildrenOfAnObjectOrATransform) {
    const Ref<SceneObject> parent = SceneObject::New("Parent");
    const Ref<SceneObject> child = SceneObject::New("Child");
    child->GetTransform()->SetParent(parent->GetTransform());
    Global("parent", parent);
    // Without the third argument only the object itself changes and the child stays on layer 0;
    // true takes the children along.
    Run("KelmoExtension.SetLayerInt(parent, 5)");
    EXPECT_EQ(parent->Layer(), 5);
    EXPECT_EQ(child->Layer(), 0);
    Run("KelmoExtension.SetLayerInt(parent, 6, true)");
    EXPECT_EQ(child->Layer(), 6);
    // A transform is accepted in place of the object. The children are gone as soon as the call
    // returns, and the parent itself survives.
    Run("KelmoExtension.DestroyChildren(parent.transform)");
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(Eval("Utility.IsKelmoNull(parent)"), "false");
}

} // namespace
} // namespace Tarn::LuaBind
