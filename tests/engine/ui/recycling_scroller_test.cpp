/*
 * Scrolls a list of up to 100000 rows through a 200 unit view and checks that a handful of cells
 * serves them. The scroller asks Rows for sizes and cells; Rows takes a cell back from the
 * scroller, new or used before, and fills it for the row. Shown() then reads the active cells and
 * is called after each change, so its checks run at every step.
 */
#include "engine/ui/recycling_scroller.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

#include <set>

namespace Engine::Testing {
namespace {

/// A cell that shows its row's number.
class NumberCell final : public CellView {
public:
    void RefreshCellView() override {
        ++refreshes;
        GetComponent<Text>()->SetText(std::to_string(dataIndex));
    }
    int refreshes = 0;
};

/// Rows of 20 units, every tenth one 50, from one template.
class Rows final : public RecyclingDataSource {
public:
    int GetNumberOfCells(RecyclingScroller&) override { return count; }
    float GetCellViewSize(RecyclingScroller&, int dataIndex) override { return dataIndex % 10 == 0 ? 50.0F : 20.0F; }
    // A reused cell still carries its former row's text, so it is refreshed here. dataIndex has to
    // be set first, because RefreshCellView() reads it.
    Ref<CellView> GetCellView(RecyclingScroller& scroller, int dataIndex, int cellIndex) override {
        const Ref<CellView> cell = scroller.GetCellView(prefab);
        cell->dataIndex = dataIndex;
        cell->cellIndex = cellIndex;
        cell->RefreshCellView();
        return cell;
    }

    int count = 100000;
    Ref<CellView> prefab;
};

class Recycling : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const Ref<SceneObject> view = Child(canvasObject, "View", {}, {200, 200});
        view->AddComponent<UiImage>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->content = Child(view, "Content")->GetTransform().As<RectTransform>();
        scroller = view->AddComponent<RecyclingScroller>();
        scroller->spacing = 2;

        prefab = SceneObject::NewTemplate("Row");
        prefab->AddComponent<RectTransform>();
        prefab->AddComponent<Text>();
        const Ref<NumberCell> cell = prefab->AddComponent<NumberCell>();
        cell->cellIdentifier = "row";
        rows.prefab = cell;
        // The scroller gets the address of the fixture's rows, so a test can change rows.count and
        // then call ReloadData().
        scroller->SetDataSource(&rows);
        scroller->cellViewInstantiated = [this](RecyclingScroller&, CellView&) { ++made; };
        scroller->ReloadData();
        Frame();
    }
    void TearDown() override { DestroyImmediate(prefab); }

    /// Active cells by row, each checked to stand where its row starts.
    std::set<int> Shown() const {
        std::set<int> shown;
        for (const Ref<CellView>& cell : scroller->ActiveCellViews()) {
            // A set would hide a repeated row, so the result of insert() is tested: it is false if
            // another cell already shows that row.
            EXPECT_TRUE(shown.insert(cell->dataIndex).second) << "row " << cell->dataIndex << " twice";
            EXPECT_TRUE(cell->Owner()->ActiveSelf());
            // Fails if a cell was given a new row without being refreshed.
            EXPECT_EQ(cell->GetComponent<Text>()->GetText(), std::to_string(cell->dataIndex));
        }
        return shown;
    }

    Rows rows;
    Ref<SceneObject> prefab;
    Ref<ScrollRect> scroll;
    Ref<RecyclingScroller> scroller;
    int made = 0;
};

TEST_F(Recycling, AHundredThousandRowsKeepOnlyTheCellsInView) {
    EXPECT_EQ(scroller->NumberOfCells(), 100000);
    // Rows 0 (50 high), 1 to 7 (20 each) fill 200 units with their spacing.
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Each ten rows take 50 + 9 * 20 = 230, and there is one gap fewer than there are rows, which
    // gives 2499998.
    EXPECT_FLOAT_EQ(scroll->content->Size().y, 10000 * (50 + 9 * 20) + 100000 * 2 - 2);

    for (const float position : {1000.0F, 1001.0F, 550000.0F, 123456.0F, 0.0F, 2499998.0F - 200}) {
        scroller->SetScrollPosition(position);
        Frame();
        const std::set<int> shown = Shown();
        ASSERT_FALSE(shown.empty());
        // Nine small rows with their gaps take 196 units, which leaves room in 200 for part of one
        // tall neighbour, not two.
        EXPECT_LE(shown.size(), 10U) << position;
        EXPECT_LE(scroller->CellViewCount(), 12) << position;
    }
    EXPECT_EQ(*Shown().rbegin(), 99999);
    // Counted over all the jumps, so it shows that cells are reused and not made anew at each
    // position.
    EXPECT_LE(made, 12);
}

TEST_F(Recycling, DraggingTheListFastNeverShowsARowTwice) {
    Vector2 at = AtCentre({});
    Press(at);
    for (int i = 0; i < 40; ++i) {
        // A small row and its gap take 22 units, so each move can pass more than one row.
        at.y += 37;
        MoveTo(at);
        Shown();
    }
    Release(at);
    // The list may still be moving after the release, so the rows are checked on these frames too.
    for (int i = 0; i < 60; ++i) {
        Frame();
        Shown();
    }
    EXPECT_GT(scroller->ScrollPosition(), 1000);
    EXPECT_LE(scroller->CellViewCount(), 12);
}

TEST_F(Recycling, AReloadAsksAgainAndScrollsToTheFactorGiven) {
    rows.count = 30;
    scroller->ReloadData(1);
    const std::set<int> shown = Shown();
    EXPECT_EQ(*shown.rbegin(), 29);
    // Rows 0, 10 and 20 are the tall ones: 150 + 540 + 58 = 748, so the end of the list is at
    // position 548.
    const float total = 3 * 50 + 27 * 20 + 29 * 2;
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), total - 200);

    const Ref<CellView> first = scroller->ActiveCellViews().front();
    const int before = static_cast<NumberCell&>(*first).refreshes;
    scroller->RefreshActiveCellViews();
    // The refresh reaches the same cell object once, without fetching a new one.
    EXPECT_EQ(static_cast<NumberCell&>(*first).refreshes, before + 1);

    rows.count = 0;
    scroller->ReloadData();
    EXPECT_TRUE(Shown().empty());
}

} // namespace
} // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST_F(Recycling, AViewThatGrowsShowsTheRowsThatNowFitWithoutAScroll) {
    ASSERT_EQ(Shown(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Half as high again, as when a stretched view first gets its layout: 300 units end with row 10, 50 high.
    RectOf(*scroller->Owner())->SetSizeDelta({200, 300});
    Frame();
    // Row 9 ends at 248 and row 10 runs from 250 to 300, so it just fits.
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    RectOf(*scroller->Owner())->SetSizeDelta({200, 100});
    Frame();
    // Row 3 spans 96 to 116 and is partly in view; row 4 starts at 118, past the end.
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2, 3}));
}

} // namespace
} // namespace Engine::Testing
