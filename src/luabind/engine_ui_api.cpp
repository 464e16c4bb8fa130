/*
 * Binds the interface in two places: rectangles, canvases and canvas groups go into `Engine`
 * itself, and graphics and controls into its `UI` submodule. BindEngineUi creates the submodule
 * and passes it to the binders, which register base classes ahead of those derived from them.
 * Properties with setters let the C++ class react to a change, whereas fields give scripts the
 * data member directly. Controls report changes through events that belong to the instance; the
 * rectangle and canvas events are static and shared.
 */
#include "engine/content/sprite.h"
#include "engine/script/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "luabind/modules.h"

#include <vector>

// `Engine` and `Engine.UI`: rectangles, canvases and the interface's graphics and controls.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::BindEnum;
using Engine::Script::Module;

namespace {

// RectTransform extends Transform, so scripts also keep position, parent and the other members
// bound there. Its size property has no setter; a script changes the size through sizeDelta or
// SetSizeWithCurrentAnchors.
void BindLayout(const Module& engine) {
    engine.Class<RectTransform, Transform>("RectTransform")
        .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
        .Property("size", &RectTransform::Size)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .StaticEvent("ReapplyDrivenProperties", &RectTransform::ReapplyDrivenProperties())
        .Method("GetWorldCorners", [](const RectTransform& rectangle) {
            // The four corners come as a fixed array and are copied into a vector, the form in
            // which lists pass to scripts elsewhere in these bindings. The result has four entries
            // whatever the rectangle's size.
            const std::array<Vector3, 4> corners = rectangle.GetWorldCorners();
            return std::vector<Vector3>(corners.begin(), corners.end());
        });
    // Bound before Canvas, whose renderMode property reads and takes this enum. A script can test
    // isRootCanvas or go straight to rootCanvas, but can assign neither.
    BindEnum<RenderMode>(engine, "RenderMode");
    engine.Class<Canvas, SceneComponent>("Canvas")
        .Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode)
        .Property("worldCamera", &Canvas::WorldCamera, &Canvas::SetWorldCamera)
        .Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance)
        .Property("scaleFactor", &Canvas::ScaleFactor, &Canvas::SetScaleFactor)
        .Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder)
        .Property("isRootCanvas", &Canvas::IsRootCanvas)
        .Property("rootCanvas", &Canvas::RootCanvas)
        .Function("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases)
        .StaticEvent("WillRenderCanvases", &Canvas::WillRenderCanvases());
    // These are bare data members, so a write from a script runs no setter of CanvasGroup. Code
    // that depends on alpha or interactable has to read the member again and cannot count on being
    // told of a change.
    engine.Class<CanvasGroup, SceneComponent>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// Graphic carries the members that Image, RawImage and Text share, so a script can tint or hide
// from raycasts whichever of them it holds. Its rectTransform, canvas and depth are results of
// getters and cannot be assigned.
void BindGraphics(const Module& ui) {
    ui.Class<Graphic, SceneComponent>("Graphic")
        .Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Property("material", &Graphic::GetMaterial, &Graphic::SetMaterial)
        .Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget)
        .Property("rectTransform", &Graphic::GetRectTransform)
        .Property("canvas", &Graphic::GetCanvas)
        .Property("depth", &Graphic::Depth);
    // Scripts know UiImage as Image. SetNativeSize is a method because it is an action on the
    // rectangle with no value to read back.
    ui.Class<UiImage, Graphic>("Image")
        .Property("sprite", &UiImage::GetSprite, &UiImage::SetSprite)
        .Property("fillCenter", &UiImage::FillCenter, &UiImage::SetFillCenter)
        .Property("fillAmount", &UiImage::FillAmount, &UiImage::SetFillAmount)
        .Property("fillOrigin", &UiImage::FillOrigin, &UiImage::SetFillOrigin)
        .Method("SetNativeSize", &UiImage::SetNativeSize);
    // Takes a texture directly, where Image takes a sprite.
    ui.Class<RawImage, Graphic>("RawImage").Property("texture", &RawImage::GetTexture, &RawImage::SetTexture);
    // The font can be set in two ways: by assigning a font object to the property, or by name
    // through SetFontName, which has no matching getter.
    ui.Class<Text, Graphic>("Text")
        .Property("text", &Text::GetText, &Text::SetText)
        .Property("font", &Text::GetFont, &Text::SetFont)
        .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
        .Property("lineSpacing", &Text::LineSpacing, &Text::SetLineSpacing)
        .Property("supportRichText", &Text::SupportRichText, &Text::SetSupportRichText)
        .Method("SetFontName", &Text::SetFontName);
}

// Selectable is the base of Button, Toggle and Slider, which all inherit both of its members. The
// interactable property and the IsInteractable method call different C++ functions, so do not
// replace one with the other.
void BindControls(const Module& ui) {
    ui.Class<Selectable, SceneComponent>("Selectable")
        .Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
        .Method("IsInteractable", &Selectable::IsInteractable);
    // The event is given as a member pointer, so listeners attach to one button and not to all of
    // them.
    ui.Class<Button, Selectable>("Button").Event("onClick", &Button::onClick);
    // A property has a single setter, so assigning isOn goes through SetIsOn and the variant
    // without notification is a method of its own. The slider's value follows the same pattern.
    ui.Class<Toggle, Selectable>("Toggle")
        .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        .Event("onValueChanged", &Toggle::onValueChanged);
    // value and normalizedValue are two writable views with separate setters.
    // SetValueWithoutNotify has no normalized counterpart here, so a script that wants it must
    // pass a plain value.
    ui.Class<Slider, Selectable>("Slider")
        .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::Value, &Slider::SetValue)
        .Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .Event("onValueChanged", &Slider::onValueChanged);
    // Derives from SceneComponent and not from Selectable, so it has no interactable property.
    // Settings such as inertia and elasticity are plain fields, while velocity and the scroll
    // positions go through setters. The normalizedPosition setter is wrapped in a lambda that
    // calls it with the position alone.
    ui.Class<ScrollRect, SceneComponent>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Property("velocity", &ScrollRect::Velocity, &ScrollRect::SetVelocity)
        .Property("normalizedPosition", &ScrollRect::NormalizedPosition,
                  [](ScrollRect& scroll, Vector2 position) { scroll.SetNormalizedPosition(position); })
        .Property("horizontalNormalizedPosition", &ScrollRect::HorizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::VerticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .Event("onValueChanged", &ScrollRect::onValueChanged);
}

} // namespace

// RectTransform and Canvas are bound first, since Graphic hands them out through rectTransform and
// canvas.
void BindEngineUi(const Module& engine) {
    BindLayout(engine);
    // Sub opens `Engine.UI`, so BindGraphics and BindControls need no knowledge of where their
    // classes end up.
    const Module ui = engine.Sub("UI");
    BindGraphics(ui);
    BindControls(ui);
    // A library and not a class: scripts call GetLayoutProperty on it directly and there is no
    // instance to make.
    ui.Library("LayoutUtility").Function("GetLayoutProperty", &LayoutUtility::GetLayoutProperty);
    // The pointer-event trigger, the base of the framework's own trigger.
    engine.Sub("EventSystems").Class<EventTrigger, SceneComponent>("EventTrigger");
}

} // namespace Tarn::LuaBind
