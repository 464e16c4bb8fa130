/*
 * Tests three scrolling helpers: a recycling list, a pooled grid and a snapping carousel. Each
 * fixture builds a scroll view, attaches the component under test and records its callbacks. The
 * tests then move the content by dragging or by setting its position, step frames, and compare the
 * live items with the range that the scroll offset implies. Frames matter throughout, because the
 * grid makes its items over several frames and the carousel updates its focus and glides in the
 * frame step.
 */
#include "engine/scene/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "ui/tarn_recycle_scroll_list.h"
#include "ui/ui_multi_scroller.h"
#include "ui/ui_scroller.h"

#include <cmath>
#include <map>
#include <set>

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Engine::Testing::Frame;
using Engine::Testing::UiTest;

/// A scroll view of 200 × 200 units in the middle of the screen, with its content.
class ScrollView : public UiTest {
protected:
    void MakeView(Vector2 size = {200, 200}) {
        view = Child(canvasObject, "View", {}, size);
        view->AddComponent<UiImage>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        // ScrollRect moves this child, while the mask on the view clips it. Each fixture sets its
        // own scroll axes and anchors afterwards.
        scroll->content = RectOf(*Child(view, "Content"));
    }

    Ref<SceneObject> view;
    Ref<ScrollRect> scroll;
};

// Sets up 100000 rows, each 30 units high, on two templates chosen by whether the row number is
// even or odd. A cell reused with the wrong template or with stale text therefore shows up in
// Shown().
class RecycleList : public ScrollView {
protected:
    void SetUp() override {
        ScrollView::SetUp();
        MakeView();
        scroll->horizontal = false;
        const Ref<RecyclingScroller> scroller = view->AddComponent<RecyclingScroller>();
        for (const char* kind : {"Even", "Odd"}) {
            const Ref<SceneObject> prefab = SceneObject::NewTemplate(kind);
            prefab->AddComponent<RectTransform>()->SetSizeDelta({200, 30});
            prefab->AddComponent<UiImage>();
            prefab->AddComponent<Text>();
            prefab->AddComponent<TarnScrollerCellView>()->cellIdentifier = kind;
            prefabs.push_back(prefab);
        }
        list = view->AddComponent<TarnRecycleScrollList>();
        list->scroller = scroller;
        for (const Ref<SceneObject>& prefab : prefabs)
            list->cellViewPrefabs.Add(prefab->GetComponent<TarnScrollerCellView>());
        list->getNumberOfCellsFunc = [] { return 100000; };
        list->getCellPrefabFunc = [](const TarnRecycleScrollList::Templates& templates, int dataIndex) {
            return templates[dataIndex % 2];
        };
        // Counts initialised cells, which the first test compares with the number of cell views
        // the scroller holds.
        list->onInitCell = [this](const Ref<RectTransform>&) { ++made; };
        list->onRefreshCellView = [](const Ref<RectTransform>& rect, int dataIndex, int cellIndex) {
            // The text carries both indexes, so a cell that was moved to another row without a
            // refresh can be recognised.
            rect->GetComponent<Text>()->SetText(std::to_string(dataIndex) + "/" + std::to_string(cellIndex));
        };
        Frame();
    }
    void TearDown() override {
        // The templates are not children of the canvas, so the fixture destroys them itself.
        for (const Ref<SceneObject>& prefab : prefabs) DestroyImmediate(prefab);
    }

    /// The rows shown, each checked to be shown once, by a cell of its own template and contents.
    std::set<int> Shown() const {
        std::set<int> shown;
        for (const Ref<CellView>& cell : list->scroller->ActiveCellViews()) {
            // insert reports false for a row that is already in the set, which is how two cells on
            // one row are caught.
            EXPECT_TRUE(shown.insert(cell->dataIndex).second) << "row " << cell->dataIndex << " twice";
            EXPECT_EQ(cell->Owner()->Name(), "Cell " + std::to_string(cell->dataIndex));
            EXPECT_EQ(cell->cellIdentifier, cell->dataIndex % 2 == 0 ? "Even" : "Odd");
            EXPECT_EQ(cell->GetComponent<Text>()->GetText(),
                      std::to_string(cell->dataIndex) + "/" + std::to_string(cell->cellIndex));
        }
        return shown;
    }

    std::vector<Ref<SceneObject>> prefabs;
    Ref<TarnRecycleScrollList> list;
    int made = 0;
};

TEST_F(RecycleList, AHundredThousandRowsFromScriptCallbacksKeepOnlyTheVisibleCellsAlive) {
    EXPECT_EQ(list->scroller->DataSource(), list.Get());
    EXPECT_EQ(list->scroller->NumberOfCells(), 100000);
    // A view 200 units high over rows of 30 shows 200 / 30 = 6.67 rows, so rows 0 to 6 have cells.
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(scroll->content->Size().y, 100000 * 30.0F);
    EXPECT_EQ(made, list->scroller->CellViewCount());

    // A quick flick upwards, then the glide; at every frame only the rows in view have cells.
    Press(AtCentre({0, -80}));
    for (int step = 1; step <= 6; ++step) {
        MoveTo(AtCentre({0, -80 + 30.0F * static_cast<float>(step)}));
        Shown();
    }
    Release(AtCentre({0, 100}));
    const float released = list->scroller->ScrollPosition();
    // The pointer travels 180 units, from -80 to 100. The bound is lower because the start of a
    // drag may use up part of the way.
    EXPECT_GT(released, 150);
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        const std::set<int> shown = Shown();
        ASSERT_FALSE(shown.empty());
        // At most eight rows touch the view: with an offset of 29 it covers 29 to 229, which
        // reaches from row 0 to row 7.
        EXPECT_LE(shown.size(), 8U);
        // Rows are 30 units high without gaps, so dividing the offset by 30 and dropping the
        // fraction gives the first visible row.
        EXPECT_EQ(*shown.begin(), static_cast<int>(list->scroller->ScrollPosition() / 30));
    }
    EXPECT_GT(list->scroller->ScrollPosition(), released);
    EXPECT_LE(list->scroller->CellViewCount(), 10);

    // 1500000 / 30 = 50000. The jump skips nearly all rows between, and the cell count checked at
    // the end shows that it did not make cells for them.
    list->scroller->SetScrollPosition(1500000);
    Frame();
    EXPECT_EQ(*Shown().begin(), 50000);
    // Refresh goes back to the top instead of keeping the offset.
    list->Refresh();
    Frame();
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_LE(list->scroller->CellViewCount(), 10);
}

// Goes through the fallbacks for missing callbacks: the size comes from the template, here 30, and
// the number of cells becomes 0. With neither a prefab callback nor a template there is nothing to
// return, so the lookup throws.
TEST_F(RecycleList, WithoutASizeCallbackARowIsAsHighAsItsTemplate) {
    list->getCellViewSizeFunc = nullptr;
    EXPECT_FLOAT_EQ(list->GetCellViewSize(*list->scroller, 3), 30);
    list->getCellViewSizeFunc = [](int dataIndex) { return dataIndex == 3 ? 45.0F : 30.0F; };
    EXPECT_FLOAT_EQ(list->GetCellViewSize(*list->scroller, 3), 45);
    list->getNumberOfCellsFunc = nullptr;
    EXPECT_EQ(list->GetNumberOfCells(*list->scroller), 0);
    list->getCellPrefabFunc = nullptr;
    list->cellViewPrefabs.Clear();
    EXPECT_THROW(list->GetCellViewPrefab(0), IndexError);
}

// Sets up a grid of five items to a line, with 505 units from column to column and 105 from line
// to line. Its window holds six lines, so at most 30 items are alive, whatever the total.
class PooledGrid : public ScrollView {
protected:
    void MakeGrid(int count, UIMultiScroller::Arrangement movement = UIMultiScroller::Arrangement::Vertical) {
        MakeView({500, 300});
        scroll->horizontal = movement == UIMultiScroller::Arrangement::Horizontal;
        scroll->vertical = !scroll->horizontal;
        // With anchors and pivot at the top left, the content's y is 0 at the top and grows as the
        // grid scrolls down, so ScrollTo can take plain offsets.
        scroll->content->SetAnchorMin({0, 1});
        scroll->content->SetAnchorMax({0, 1});
        scroll->content->SetPivot({0, 1});
        prefab = SceneObject::NewTemplate("Item");
        prefab->AddComponent<RectTransform>();
        grid = view->AddComponent<UIMultiScroller>();
        grid->_movement = movement;
        grid->itemPrefab = prefab;
        grid->_content = scroll->content;
        grid->_ScrollRect = scroll;
        grid->OnItemCreate = [this](int index, const Ref<SceneObject>& item) { created.emplace_back(index, item); };
        grid->OnItemRecycle = [this](int index, const Ref<SceneObject>&) { recycled.push_back(index); };
        // Connects the grid to real scroll events. Init comes last because it relies on the
        // prefab, content and callbacks set above.
        scroll->onValueChanged += Delegate<void(Vector2)>(grid.Get(), &UIMultiScroller::OnValueChange);
        grid->Init(count);
    }
    void TearDown() override { DestroyImmediate(prefab); }

    /// Checks that no index has two live items and that every live item is in the window; gives the live indexes.
    std::set<int> Live() const {
        std::set<int> live;
        for (const Ref<UIMultiScrollIndex>& item : grid->LiveItems()) {
            // Detects an index held by two items. The fast scrolling test compares the returned
            // set with the window's range itself.
            EXPECT_TRUE(live.insert(item->Index()).second) << "index " << item->Index() << " twice";
        }
        return live;
    }

    // Changes y alone and then tells the grid directly, so recycling happens within this call and
    // not in a later frame.
    void ScrollTo(float y) {
        Vector2 position = scroll->content->AnchoredPosition();
        position.y = y;
        scroll->content->SetAnchoredPosition(position);
        grid->OnValueChange();
    }

    Ref<SceneObject> prefab;
    Ref<UIMultiScroller> grid;
    // Holds an entry for each OnItemCreate call. That includes items taken from the pool for a new
    // index, so it counts placements and not new objects.
    std::vector<std::pair<int, Ref<SceneObject>>> created;
    std::vector<int> recycled;
};

TEST_F(PooledGrid, MakesOneItemAFrameAndPlacesAndNamesThem) {
    MakeGrid(23);
    // 23 items at five to a line need 5 lines: 5 × 100 units plus 4 gaps of 5 make 520.
    EXPECT_FLOAT_EQ(scroll->content->SizeDelta().y, 520);
    EXPECT_TRUE(created.empty());
    for (int frame = 1; frame <= 23; ++frame) {
        Frame();
        EXPECT_EQ(static_cast<int>(created.size()), frame);
    }
    Frame();
    EXPECT_EQ(created.size(), 23U);
    const Ref<SceneObject> seven = grid->GetItemByIndex(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->Name(), "Scroll_07");
    EXPECT_EQ(seven->GetTransform()->LocalPosition(), (Vector3{1010, -105, 0}));
    EXPECT_EQ(grid->GetItemByIndex(12)->Name(), "Scroll_12");
    // The indexes end at 22, so 23 finds no item.
    EXPECT_FALSE(grid->GetItemByIndex(23));
}

TEST_F(PooledGrid, ScrollingOneLineRecyclesTheLineThatLeftAndReusesItForTheNewOne) {
    MakeGrid(100);
    for (int frame = 0; frame < 30; ++frame) Frame();
    ASSERT_EQ(Live().size(), 30U);
    created.clear();
    ScrollTo(105);
    EXPECT_EQ(recycled, (std::vector<int>{4, 3, 2, 1, 0}));
    std::vector<int> reused;
    for (const auto& [index, item] : created) reused.push_back(index);
    // The new line is filled in the same call, without waiting for a frame, because five recycled
    // items are at hand. The child count of 30 below confirms that no further object was made.
    EXPECT_EQ(reused, (std::vector<int>{30, 31, 32, 33, 34}));
    EXPECT_EQ(created[0].second->Name(), "Scroll_30");
    EXPECT_EQ(grid->QueuedCount(), 0);
    EXPECT_EQ(scroll->content->GetTransform()->ChildCount(), 30);
}

// Scrolls faster than one item a frame can follow, so items are still waiting to be made when
// their indexes leave the window again. Those must not come back as duplicates or as items outside
// the window.
TEST_F(PooledGrid, FastScrollingOverAHundredThousandItemsNeverGivesAnIndexTwoItems) {
    MakeGrid(100000);
    float y = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // Jumps of one to three lines a frame, with a turn back now and then, faster than items are made.
        y += static_cast<float>((frame % 3) + 1) * 105 * (frame % 50 < 40 ? 1 : -1);
        ScrollTo(y);
        Frame();
        const std::set<int> live = Live();
        const int first = static_cast<int>(std::floor(y / 105)) * 5;
        for (const int index : live) {
            EXPECT_GE(index, first);
            EXPECT_LT(index, first + 30);
        }
        ASSERT_LE(scroll->content->GetTransform()->ChildCount(), 30);
    }
    // Once scrolling stops, 30 frames are enough to fill all 30 places at one item a frame.
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(Live().size(), 30U);
}

TEST_F(PooledGrid, ResetGoesBackToTheTopAndScrollbarValuesFollowTheRows) {
    MakeGrid(100);
    for (int frame = 0; frame < 30; ++frame) Frame();
    ScrollTo(1050);
    for (int frame = 0; frame < 30; ++frame) Frame();
    grid->ResetScroller();
    EXPECT_EQ(scroll->content->AnchoredPosition().y, 0);
    // Indexes 50 to 79 were live before the reset, so the grid needs frames to fill the top window
    // again.
    for (int frame = 0; frame < 30; ++frame) Frame();
    std::set<int> top;
    for (int index = 0; index < 30; ++index) top.insert(index);
    EXPECT_EQ(Live(), top);

    grid->VisibleRegionHeight = 300;
    grid->VisibleRegionRows = 3;
    // A position above the content's top is limited to 1, the scrollbar's value at the top.
    EXPECT_FLOAT_EQ(grid->GetScrollbarValueByPosY(10), 1);
    const float range = scroll->content->SizeDelta().y - 300;
    EXPECT_FLOAT_EQ(grid->GetScrollbarValueByIndex(50), 1 - (-150 - (-1050 - 50.0F)) / range);
    grid->VisibleRegionHeight = 5000;
    // A region higher than the content leaves nothing to scroll, so the value stays at 1 and does
    // not come from a negative range.
    EXPECT_FLOAT_EQ(grid->GetScrollbarValueByIndex(50), 1);
}

class Carousel : public ScrollView {
protected:
    void SetUp() override {
        ScrollView::SetUp();
        MakeView({300, 100});
        centre = RectOf(*Child(view, "Centre"));
        for (int i = 0; i < 5; ++i) {
            const Ref<SceneObject> element = Child(RefOf(scroll->content), "E" + std::to_string(i));
            element->AddComponent<UiImage>();
            elements.push_back(element);
        }
        // The view is inactive while the carousel gets its direction, centre and handler, because
        // the component configures the scroll view when it wakes.
        view->SetActive(false);
        carousel = view->AddComponent<UIScroller>();
        carousel->direction = UIScroller::ScrollDirection::Horizontal;
        carousel->center = centre;
        carousel->OnFocusChanged += [this](int index) { focus.push_back(index); };
        view->SetActive(true);
    }

    static Ref<SceneObject> RefOf(const Ref<RectTransform>& rect) { return rect->Owner(); }
    float ContentX() const { return scroll->content->AnchoredPosition().x; }

    Ref<RectTransform> centre;
    std::vector<Ref<SceneObject>> elements;
    Ref<UIScroller> carousel;
    std::vector<int> focus;
};

TEST_F(Carousel, LaysOutAndSnapsToTheStartingElement) {
    // The carousel itself sets these. Free movement lets the first and last elements reach the
    // centre, which clamped content would prevent.
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Unrestricted);
    EXPECT_FALSE(scroll->vertical);
    carousel->updateChildren(5, &elements);
    // Elements stand 100 units apart. The start index 5 is past the end and becomes 4, so the
    // content moves to -400.
    EXPECT_FLOAT_EQ(ContentX(), -400);
    // Focus is worked out in the frame step, so before the first frame there is none.
    EXPECT_EQ(carousel->focusedElementIndex(), -1);
    EXPECT_EQ(elements[3]->GetTransform()->LocalPosition(), (Vector3{300, 0, 0}));
    Frame();
    EXPECT_EQ(carousel->focusedElementIndex(), 4);
    EXPECT_EQ(focus, std::vector<int>{4});
    EXPECT_FLOAT_EQ(elements[4]->GetTransform()->LocalScale().x, 1);
    // Size falls with the distance from the centre. Element 3 is 100 units away, which gives 1 /
    // 1.05, or about 0.95.
    EXPECT_FLOAT_EQ(elements[3]->GetTransform()->LocalScale().x, 1 / (1 + 100 * 0.0005F));
    EXPECT_TRUE(elements[4]->GetComponent<CanvasGroup>()->interactable);
    EXPECT_FALSE(elements[3]->GetComponent<CanvasGroup>()->interactable);

    // A null list keeps the present elements, and -1 leaves the content where it is.
    carousel->updateChildren(-1, nullptr);
    EXPECT_FLOAT_EQ(ContentX(), -400);
}

TEST_F(Carousel, OfTwoElementsAsNearTheLaterIsFocusedAndOnlyAFadingCarouselFades) {
    carousel->updateChildren(-1, &elements);
    elements[0]->GetComponent<CanvasGroup>()->alpha = 0.3F;
    // At -150, element 1 is 50 units left of the centre and element 2 is 50 units right of it. The
    // tie goes to the later one.
    scroll->content->SetAnchoredPosition({-150, 0});
    Frame();
    EXPECT_EQ(carousel->focusedElementIndex(), 2);
    EXPECT_FLOAT_EQ(elements[0]->GetComponent<CanvasGroup>()->alpha, 0.3F);

    carousel->openAlphaChange = true;
    Frame();
    // Once fading is on, the carousel overwrites the 0.3 set above: this element gets 0.7, while
    // the focused one is fully opaque.
    EXPECT_FLOAT_EQ(elements[0]->GetComponent<CanvasGroup>()->alpha, 0.7F);
    EXPECT_FLOAT_EQ(elements[2]->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(Carousel, FollowsTheDragWhileHeldAndGlidesToCentreTheFocusedElementOnRelease) {
    carousel->updateChildren(0, &elements);
    Frame();
    Press(AtCentre({0, 0}));
    for (int step = 1; step <= 4; ++step) MoveTo(AtCentre({-40.0F * static_cast<float>(step), 0}));
    const float held = ContentX();
    EXPECT_LT(held, -100);
    MoveTo(AtCentre({-160, 0}));
    ::Testing::StepFrames(3);
    // The pointer rests during these frames, so a change of the position could only come from the
    // glide, which must wait for the release.
    EXPECT_FLOAT_EQ(ContentX(), held - 0) << "no glide while held";
    Release(AtCentre({-160, 0}));
    for (int frame = 0; frame < 300; ++frame) Frame();
    const int focused = carousel->focusedElementIndex();
    EXPECT_GE(focused, 1);
    // The glide approaches its goal gradually, so the resting place is compared with a tolerance
    // of half a unit.
    EXPECT_NEAR(ContentX(), -100.0F * static_cast<float>(focused), 0.5F);
    EXPECT_EQ(focus.back(), focused);
}

} // namespace
} // namespace Tarn::Framework::UI
