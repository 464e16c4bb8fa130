/*
 * Builds panels, cells and a text under the test canvas, runs a frame so that layout takes place,
 * and compares the resulting sizes and places with sums worked out by hand. Cells have no content,
 * just a LayoutElement that states the sizes they ask for, so their numbers depend on no font or
 * picture. Tests that loop over cases destroy the panel after each one, so no case meets another's
 * children.
 */
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

class Layout : public UiTest {
protected:
    Ref<RectTransform> Panel(Vector2 size) {
        return Child(canvasObject, "Panel", {}, size)->GetTransform().As<RectTransform>();
    }

    // A flexible size of -1 asks for no share of the spare space, so by default a cell keeps its
    // preferred size unless the group forces it to expand.
    Ref<LayoutElement> Element(const Ref<RectTransform>& parent, Vector2 preferred, Vector2 flexible = {-1, -1}) {
        const Ref<LayoutElement> element = ChildWith<LayoutElement>(parent->Owner(), "Cell");
        element->preferredWidth = preferred.x;
        element->preferredHeight = preferred.y;
        element->flexibleWidth = flexible.x;
        element->flexibleHeight = flexible.y;
        return element;
    }

    // Gives the lower left corner and the size, with y growing upwards. It takes
    // AnchoredPosition() as the centre, which holds for a pivot in the middle: a 100 by 50 cell
    // centred at (60, -35) gives {10, -60, 100, 50}.
    static Rect PlaceOf(const Ref<SceneComponent>& component) {
        const Ref<RectTransform> rect = component->GetTransform().As<RectTransform>();
        const Vector2 centre = rect->AnchoredPosition();
        return {centre.x - rect->Size().x / 2, centre.y - rect->Size().y / 2, rect->Size().x, rect->Size().y};
    }
};

TEST_F(Layout, AVerticalGroupStacksItsChildrenWithPaddingAndSpacing) {
    struct Case {
        bool forceExpand;
        TextAnchor alignment;
        std::vector<Rect> expected; ///< From the panel's top left corner, y down being negative.
    };
    // The first cell spans -10 to -60 and, after 5 of spacing, the second -65 to -135. Aligned
    // right, the left edges are 200 - 10 - 100 = 90 and 200 - 10 - 150 = 40. When expanding, 380 -
    // 5 - 120 = 255 is spare, so each cell gains 127.5 in height.
    const std::vector<Case> cases = {
        {false, TextAnchor::UpperLeft, {{10, -60, 100, 50}, {10, -135, 150, 70}}},
        {false, TextAnchor::UpperRight, {{90, -60, 100, 50}, {40, -135, 150, 70}}},
        {true, TextAnchor::UpperLeft, {{10, -187.5F, 180, 177.5F}, {10, -390, 180, 197.5F}}},
    };
    for (const Case& c : cases) {
        const Ref<RectTransform> panel = Panel({200, 400});
        const Ref<VerticalLayoutGroup> group = panel->Owner()->AddComponent<VerticalLayoutGroup>();
        group->padding = {10, 10, 10, 10};
        group->spacing = 5;
        group->childForceExpandWidth = group->childForceExpandHeight = c.forceExpand;
        group->childAlignment = c.alignment;
        const std::vector<Ref<LayoutElement>> cells = {Element(panel, {100, 50}), Element(panel, {150, 70})};
        Frame();
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(PlaceOf(cells[i]), c.expected[i]) << i;
        EXPECT_FLOAT_EQ(group->PreferredHeight(), 10 + 50 + 5 + 70 + 10);
        // The widest cell plus the padding, 150 + 20. Neither preferred size changes when the
        // group expands its children.
        EXPECT_FLOAT_EQ(group->PreferredWidth(), 170);
        DestroyImmediate(panel->Owner());
    }
}

TEST_F(Layout, AHorizontalGroupSharesTheFreeSpaceByFlexibleWidth) {
    const Ref<RectTransform> panel = Panel({400, 100});
    const Ref<HorizontalLayoutGroup> group = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
    // Forced expansion would give the fixed cell a share too. Without it the spare 400 - 200 = 200
    // units go to the flexible cells, split 1 to 3.
    group->childForceExpandWidth = false;
    const Ref<LayoutElement> fixed = Element(panel, {100, 40});
    const Ref<LayoutElement> one = Element(panel, {50, 40}, {1, -1});
    const Ref<LayoutElement> three = Element(panel, {50, 40}, {3, -1});
    Frame();
    EXPECT_FLOAT_EQ(PlaceOf(fixed).width, 100);
    EXPECT_FLOAT_EQ(PlaceOf(one).width, 50 + 200 * 0.25F);
    EXPECT_FLOAT_EQ(PlaceOf(three).width, 50 + 200 * 0.75F);
    EXPECT_FLOAT_EQ(PlaceOf(three).x + PlaceOf(three).width, 400);
}

TEST_F(Layout, AGridFillsLinesFromItsStartCorner) {
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        Vector2 fourth; ///< The top left corner of the fourth cell.
    };
    using Grid = GridLayoutGroup;
    // Three columns fit, as 3 * 100 + 2 * 10 = 320 is within 330, and three rows, as 3 * 50 + 2 *
    // 10 = 170 is within 200, so the fourth cell opens the second line. From the right it takes
    // the column at 220. With two columns it is the second cell of the second row.
    const std::vector<Case> cases = {
        {Grid::Corner::UpperLeft, Grid::Axis::Horizontal, Grid::Constraint::Flexible, {0, -60}},
        {Grid::Corner::UpperLeft, Grid::Axis::Vertical, Grid::Constraint::Flexible, {110, 0}},
        {Grid::Corner::UpperRight, Grid::Axis::Horizontal, Grid::Constraint::Flexible, {220, -60}},
        {Grid::Corner::UpperLeft, Grid::Axis::Horizontal, Grid::Constraint::FixedColumnCount, {110, -60}},
    };
    for (const Case& c : cases) {
        const Ref<RectTransform> panel = Panel({330, 200});
        const Ref<GridLayoutGroup> grid = panel->Owner()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->constraint = c.constraint;
        grid->constraintCount = 2;
        std::vector<Ref<LayoutElement>> cells;
        // The elements ask for 1 by 1, but the grid gives them cellSize.
        for (int i = 0; i < 5; ++i) cells.push_back(Element(panel, {1, 1}));
        Frame();
        const Rect fourth = PlaceOf(cells[3]);
        // PlaceOf() gives the lower edge, so the height is added to reach the top corner.
        EXPECT_EQ(Vector2(fourth.x, fourth.y + fourth.height), c.fourth) << static_cast<int>(c.corner);
        EXPECT_EQ(fourth.Size(), Vector2(100, 50));
        DestroyImmediate(panel->Owner());
    }
}

TEST_F(Layout, AFitterSizesAWrappedTextToItsLinesAndAGroupToItsChildren) {
    const Ref<Text> text = ChildWith<Text>(canvasObject, "Text", {}, {120, 10});
    text->SetText("one two three four five six");
    const Ref<ContentSizeFitter> fitter = text->Owner()->AddComponent<ContentSizeFitter>();
    // With the height alone fitted, the width stays at 120 and the text has to wrap.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    const float lines = static_cast<float>(text->cachedTextGenerator().LineCount());
    EXPECT_GT(lines, 1);
    EXPECT_FLOAT_EQ(text->GetRectTransform()->Size().y, text->PreferredHeight());
    EXPECT_FLOAT_EQ(text->GetRectTransform()->Size().x, 120);

    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    EXPECT_FLOAT_EQ(text->GetRectTransform()->Size().x, text->PreferredWidth());
    EXPECT_EQ(text->cachedTextGenerator().LineCount(), 1);

    const Ref<RectTransform> panel = Panel({10, 10});
    panel->Owner()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    panel->Owner()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    const Ref<LayoutElement> first = Element(panel, {10, 30});
    Element(panel, {10, 40});
    Frame();
    EXPECT_FLOAT_EQ(panel->Size().y, 74);
    first->preferredHeight = 50;
    // preferredHeight is a plain field, so assigning it does not start a new layout by itself.
    first->SetDirty();
    Frame();
    EXPECT_FLOAT_EQ(panel->Size().y, 94);
    first->Owner()->SetActive(false);
    Frame();
    // An inactive child loses its spacing as well as its height: 40, not 44.
    EXPECT_FLOAT_EQ(panel->Size().y, 40);
}

} // namespace
} // namespace Engine::Testing
