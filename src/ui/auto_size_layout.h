#pragma once

#include "engine/base/delegate.h"
#include "engine/base/list.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>
#include <map>

namespace Tarn::Framework::UI {

/// Gives `needCopyRectTransform` this rectangle's size plus margins whenever this one changes: a bubble behind a text.
/// Needs a content-size fitter on its object. Main thread only.
class CopySize : public Engine::SceneComponent, public Engine::RectDimensionsListener {
public:
    static void Describe(Engine::Description<CopySize> copy);

    Engine::Ref<Engine::RectTransform> needCopyRectTransform;
    float appendWidth = 10;
    float appendHeight = 11;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::ContentSizeFitter> contentSizeFitter;

    void OnRectTransformDimensionsChange() override;

protected:
    void OnEnable() override;
};

/// A content-size fitter with two modes of the game's own: a chat box at most 350 units wide, and a grid of city
/// icons of at most three columns with room below. After every change it calls
/// `OnRectTransformDimensionsChangeAction`. Main thread only.
class Custom_ContentSizeFilter : public Engine::ContentSizeFitter {
public:
    enum class UseType : std::int32_t { None = 0, ChatBoxWidth = 1, CityIconList = 2 };

    static void Describe(Engine::Description<Custom_ContentSizeFilter> filter);

    static constexpr float CHATBOXWIDTH_MAXWIDTH = 350;
    std::int32_t CITYICONLIST_HEIGHT_OFFSET = 20;
    std::int32_t CITYICONLIST_COLUMN_MAX = 3;
    UseType useType = UseType::None;
    Engine::Action OnRectTransformDimensionsChangeAction;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::GridLayoutGroup> gridLayoutGroup;
    FitMode oldHorizontalFit = FitMode::PreferredSize;

    void OnRectTransformDimensionsChange() override;

    /// Direct children whose objects are active in the hierarchy.
    int GetActiveChildCount() const;

private:
    void ClampChatBox();
    void LayOutCityIcons();
};

/// The base of the panels that add up the heights of their child panels. Main thread only.
class UI_CalculateBoundingBox : public Engine::SceneComponent {
public:
    enum class NeedCalcType : std::int32_t { Horizontal = 0, Vertical = 1, All = 2 };

    static void Describe(Engine::Description<UI_CalculateBoundingBox> box);

    Engine::Vector2 StandardValue{};
    NeedCalcType needCalcType = NeedCalcType::Vertical;
    Engine::Ref<Engine::RectTransform> rectTransform;

protected:
    void OnWake() override;
};

/// A parent panel as high as the sizes its child panels report, added up. Main thread only.
class UI_AutoCalculateBoundingBox : public UI_CalculateBoundingBox {
public:
    static void Describe(Engine::Description<UI_AutoCalculateBoundingBox> box);

    bool BottomAlign = false;
    std::map<int, Engine::Vector2> cacheChildSize; ///< By the child's scene-object instance identifier.

    /// Records a child's size and recomputes the panel; the same size again changes nothing.
    void CalculateBoundingBox(int instanceid, Engine::Vector2 addChildSize);
    void ReleaseCalculateBoundingBox(int instanceid) { cacheChildSize.erase(instanceid); }
};

/// A child panel as high as its rectangles, with borders and spacing; it follows the fitters of `changesRectList`
/// and reports its size to the nearest parent panel. Main thread only.
class UI_AutoCalculateBoundingBoxByChild : public UI_CalculateBoundingBox {
public:
    static void Describe(Engine::Description<UI_AutoCalculateBoundingBoxByChild> box);

    float H_Boder = 0;
    float V_Boder = 0;
    float CellSpace = 0;
    Engine::List<Engine::Ref<Engine::RectTransform>> needCalcRectList =
        Engine::List<Engine::Ref<Engine::RectTransform>>::New();
    Engine::List<Engine::Ref<Custom_ContentSizeFilter>> changesRectList =
        Engine::List<Engine::Ref<Custom_ContentSizeFilter>>::New();
    Engine::Ref<UI_AutoCalculateBoundingBox> ui_AutoCalculateBoundingBox;

    void OnRectTransformDimensionsChanges();

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    int ownerId_ = 0; ///< Kept, as the owner is gone by the time this is torn down.
};

} // namespace Tarn::Framework::UI
