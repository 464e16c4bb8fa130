#pragma once

#include "engine/base/list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_scroller.h"

namespace Tarn::Framework::UI {

/// A cell of a script-fed recycling list: it hands its rectangle, data index and cell index to `onRefreshCellView`
/// whenever it is given a row. Main thread only.
class TarnScrollerCellView : public Engine::CellView {
public:
    using RefreshCallback = Engine::Delegate<void(Engine::Ref<Engine::RectTransform>, int dataIndex, int cellIndex)>;

    static void Describe(Engine::Description<TarnScrollerCellView> cell);

    RefreshCallback onRefreshCellView;

    void RefreshCellView() override;
};

/// The data source of a recycling scroller whose answers come from script callbacks: the number of rows, the size of
/// a row, the template of a row and the filling of a cell. On its first frame it installs itself in `scroller`, and
/// takes itself out again when destroyed. Main thread only.
class TarnRecycleScrollList : public Engine::SceneComponent, public Engine::RecyclingDataSource {
public:
    using Templates = Engine::List<Engine::Ref<TarnScrollerCellView>>;

    static void Describe(Engine::Description<TarnRecycleScrollList> list);

    Engine::Ref<Engine::RecyclingScroller> scroller;
    Templates cellViewPrefabs = Templates::New();
    Engine::Delegate<void(Engine::Ref<Engine::RectTransform>)> onInitCell;
    TarnScrollerCellView::RefreshCallback onRefreshCellView;
    Engine::Delegate<int()> getNumberOfCellsFunc;
    Engine::Delegate<float(int dataIndex)> getCellViewSizeFunc;
    Engine::Delegate<Engine::Ref<TarnScrollerCellView>(Templates, int dataIndex)> getCellPrefabFunc;

    /// Reloads from the first row.
    void Refresh();
    void RefreshActiveCellViews();

    int GetNumberOfCells(Engine::RecyclingScroller& scroller) override;
    float GetCellViewSize(Engine::RecyclingScroller& scroller, int dataIndex) override;
    Engine::Ref<Engine::CellView> GetCellView(Engine::RecyclingScroller& scroller, int dataIndex,
                                              int cellIndex) override;

    /// The chosen template's width for a horizontal list, its height for a vertical one.
    float DefaultGetCellViewSize(int dataIndex);

    /// The template callback's choice, or the first template; none is an `IndexError`.
    Engine::Ref<TarnScrollerCellView> GetCellViewPrefab(int dataIndex);

    void CellViewInstantiated(Engine::RecyclingScroller& scroller, Engine::CellView& cellView);

protected:
    void OnStart() override;
    void OnDestroy() override;
};

} // namespace Tarn::Framework::UI
