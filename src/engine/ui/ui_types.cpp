#include "engine/ui/ui_types.h"

#include "engine/base/type.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/recycling_scroller.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/vertical_scroller.h"

namespace Engine {

void RegisterUiTypes() {
    RegisterTypes<RectTransform, Canvas, CellView, RecyclingScroller, CanvasScaler, CanvasGroup, RectMask2D, UiImage,
                  RawImage, Text, Button, Toggle, ToggleGroup, Slider, ScrollRect, HorizontalLayoutGroup,
                  VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter, LayoutElement, GraphicRaycaster, EventSystem,
                  EventTrigger, VerticalScroller>();
}

} // namespace Engine
