/*
 * Binds the interface's script API in two groups: `BindGlobalUi` puts helpers and static libraries
 * into the global module, and `BindFrameworkUi` fills `Tarn.Framework.UI` with component classes.
 * Types that members hand over but that have no script table are registered first, as hidden
 * classes. Where a native method needs such a type, the bound member takes a plain `Object` and
 * casts it with `As` or `Scroller`, which throw on a wrong type. `EnumToNum` is the one function
 * that works on the Lua stack directly.
 */
#include "luabind/ui_api.h"

#include "core/kelmo_extension.h"
#include "core/utility.h"
#include "engine/script/binding.h"
#include "engine/script/enums.h"
#include "ui/emoji_text.h"
#include "ui/oskal_root.h"
#include "ui/tarn_animator.h"
#include "ui/tarn_recycle_scroll_list.h"
#include "ui/ui_block_panel.h"
#include "ui/ui_blur_layer.h"
#include "ui/ui_event_trigger.h"
#include "ui/ui_facade.h"
#include "ui/ui_scroller.h"

#include <map>
#include <string>
#include <vector>

namespace Tarn::LuaBind {

namespace {

using namespace Engine;
using Engine::Script::ClassInfo;
using Engine::Script::Module;
using Engine::Script::Out;
using Framework::UI::TarnRecycleScrollList;
using Framework::UI::TarnScrollerCellView;
using Framework::UI::UIAtlasElement;
using Framework::UI::UIBlockPanel;
using Framework::UI::UIBlurLayer;
using Framework::UI::UIElement;
using Framework::UI::UIEventTrigger;
using Framework::UI::UIFacade;
using Framework::UI::UIScroller;
using Elements = std::vector<Ref<SceneObject>>;

/// A framework object whose class has no table: scripts hold it under its nearest bound base and give it back.
template <class T, class Base = SceneComponent>
void BindObjectWithoutTable(lua_State* state, std::string_view fullName) {
    // The class is registered under its full name and C++ type, but with no module to hold it, so
    // scripts meet it only as a value that some member returns.
    ClassInfo& info =
        Engine::Script::Detail::NewHiddenClass(state, fullName, typeid(T), Engine::Script::Holding::Object);
    // The cast checks the object's real class and gives null when it is not a `T`.
    info.fromObject = [](Object* object) -> void* { return dynamic_cast<T*>(object); };
    info.engineType = &TypeOf<T>();
    info.baseType = typeid(Base);
    // The untyped pointer must first become the exact `T*` it was made from; only then can the
    // compiler adjust it to `Base`, whose address may differ from that of `T` when a class has
    // several bases. Casting straight from `void*` to `Base*` would skip that adjustment.
    info.toBase = [](void* instance) -> void* { return static_cast<Base*>(static_cast<T*>(instance)); };
}

// The counterpart for values: there is no base to name and no cast to supply, only the type and
// its full name.
template <class T>
void BindValueWithoutTable(lua_State* state, std::string_view fullName) {
    Engine::Script::Detail::NewHiddenValueClass<T>(state, fullName);
}

/// What the interface's members hand over without a table of their own.
void BindValuesWithoutTables(lua_State* state) {
    // Each of these is registered under a full dotted name, although no module gets an entry for
    // it.
    Engine::Script::BindEnumWithoutTable<UIElement::ElementType>(state, "Tarn.Framework.UI.UIElement.ElementType");
    Engine::Script::BindEnumWithoutTable<UIScroller::ScrollDirection>(state,
                                                                      "Tarn.Framework.UI.UIScroller.ScrollDirection");
    // With no second argument the base is `SceneComponent`, so scripts see a cell view as a plain
    // component.
    BindObjectWithoutTable<TarnScrollerCellView>(state, "Tarn.Framework.UI.TarnScrollerCellView");
    // A window's texts may be emoji texts; scripts reach them as texts.
    BindObjectWithoutTable<EmojiText, Text>(state, "EmojiText");
    // Container names follow the same rule as the lists in `Std.Collections.Generic`, with
    // underscores in the element's path. The dictionary's name carries its key first and then its
    // value.
    BindValueWithoutTable<List<UIElement>>(state, "Std.Collections.Generic.List_Tarn_Framework_UI_UIElement");
    BindValueWithoutTable<List<UIAtlasElement>>(state, "Std.Collections.Generic.List_Tarn_Framework_UI_UIAtlasElement");
    BindValueWithoutTable<std::map<std::string, UIElement>>(
        state, "Std.Collections.Generic.Dictionary_string_Tarn_Framework_UI_UIElement");
    BindValueWithoutTable<TarnRecycleScrollList::Templates>(
        state, "Std.Collections.Generic.List_Tarn_Framework_UI_TarnScrollerCellView");
}

/// An engine object whose class has no table, which scripts hold under the nearest class that has one, as the one it
/// must be; none stays none.
template <class T>
Ref<T> As(const Ref<Object>& component, std::string_view expected) {
    // None is let through before the cast, so a null result of the cast below can only mean a
    // wrong class. Callers that need an object must test the result themselves.
    if (!component) return nullptr;
    auto* own = dynamic_cast<T*>(component.Get());
    // `typeid` on the object itself, not on the reference to it, yields its runtime class, so the
    // message names what the script really passed.
    if (!own) throw ArgumentError("{} expected, got {}", expected, FullTypeName(typeid(*component)));
    return Ref<T>(own);
}

// For methods that cannot do without a scroller: a nil throws here, while `As` alone would return
// none. The local `Ref` ends with this function, so the returned reference relies on the caller's
// `component` to keep the object alive for the length of the call.
RecyclingScroller& Scroller(const Ref<Object>& component) {
    const Ref<RecyclingScroller> scroller = As<RecyclingScroller>(component, "Engine.UI.RecyclingScroller");
    if (!scroller) throw NullReferenceError("The recycling scroll view is nil.");
    return *scroller;
}

/// `Utility.EnumToNum`: the number of any enum object.
int EnumToNum(lua_State* state) {
    // It is written against the raw stack because its argument may be any enum type, which no
    // single C++ parameter type can express. The conversion is left to the `ToInt` member of the
    // enum's own table.
    return Engine::Script::Guarded(state, [state] {
        // A raw function gets no argument matching from the binder, so it counts for itself: a
        // call with 0 or 2 arguments throws.
        if (lua_gettop(state) != 1) {
            throw ArgumentError("no overload for method takes '{}' arguments", lua_gettop(state));
        }
        // The box is null when the argument is not a bound object, so it is tested before its type
        // is read.
        const Engine::Script::Detail::Box* box = Engine::Script::Detail::ToBox(state, 1);
        bool isEnum = false;
        if (box && box->type->holding == Engine::Script::Holding::Value) {
            Engine::Script::Detail::PushReference(state, box->type->members);
            // An enum is recognised by having a function `IntToEnum` among its members. That probe
            // is popped at once; only the answer is kept.
            lua_getfield(state, -1, "IntToEnum");
            isEnum = lua_isfunction(state, -1);
            lua_pop(state, 1);
            // The stack is now the argument and the members table. Fetching `ToInt` and removing
            // the table beneath it leaves the argument and `ToInt`, ready for the call.
            lua_getfield(state, -1, "ToInt");
            lua_remove(state, -2);
        }
        // This has to come before the call: for a nil or a number no `ToInt` was pushed, and for
        // another value type the field may not be a function.
        if (!isEnum) Engine::Script::Detail::ThrowExpected(state, 1, "enum");
        // The stack goes from argument, `ToInt` to argument, `ToInt`, argument. The call consumes
        // the upper two and leaves one number on top, which is the single result returned.
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return 1;
    });
}

// A library and not a class: scripts call these four functions on the table and get no animator
// type from it.
void BindTarnAnimator(const Module& globals) {
    globals.Library("TarnAnimator")
        .Function("SetOnEnterState", &TarnAnimator::SetOnEnterState)
        .Function("ClearOnEnterState", &TarnAnimator::ClearOnEnterState)
        .Function("SetOnExitState", &TarnAnimator::SetOnExitState)
        .Function("ClearOnExitState", &TarnAnimator::ClearOnExitState);
}

// `Instance` is a function that scripts call, while the others are read like fields. `SafeWidth`
// is the only one bound with a setter.
void BindOskalRoot(const Module& globals) {
    globals.Class<OskalRoot, SceneComponent>("OskalRoot")
        .Static("Instance", &OskalRoot::Instance)
        .StaticProperty("UICamera", &OskalRoot::UICamera)
        .StaticProperty("Canvas", &OskalRoot::Canvas)
        .StaticProperty("CanvasScaler", &OskalRoot::CanvasScaler)
        .StaticProperty("DesignAspectRatio", &OskalRoot::DesignAspectRatio)
        .StaticProperty("ScreenAspectRatio", &OskalRoot::ScreenAspectRatio)
        .StaticProperty("ScaleFactor", &OskalRoot::ScaleFactor)
        .StaticProperty("SafeWidth", &OskalRoot::SafeWidth, &OskalRoot::SetSafeWidth);
}

void BindUtility(const Module& globals) {
    // Unlike the libraries in this group, this is a class with a constructor, so scripts can also
    // make an instance, though each function here is static.
    globals.Class<Utility>("Utility")
        .Function("GetTransformInChildren", &Utility::GetTransformInChildren)
        .Function("AddMaterialsToEnd", &Utility::AddMaterialsToEnd)
        .Function("RemoveMaterialsInEnd", &Utility::RemoveMaterialsInEnd)
        .Function("GetWorldCorners", &Utility::GetWorldCorners)
        .Function("RemoveMaterial", &Utility::RemoveMaterial)
        .Function("RemoveMaterials", &Utility::RemoveMaterials)
        .Function("GetAllLayerExcludeUI", &Utility::GetAllLayerExcludeUI)
        .Function("IsKelmoNull", &Utility::IsKelmoNull)
        .Function("IsTransformNull", &Utility::IsTransformNull)
        .Function("IsObjectNull", &Utility::IsObjectNull)
        .Raw("EnumToNum", &EnumToNum)
        .Function("Object2String", &Utility::Object2String)
        .Function("SetMaterialUniqueName", &Utility::SetMaterialUniqueName)
        .Function("GetMaterialByName", &Utility::GetMaterialByName)
        .Function("Regex_IsMatch", &Utility::Regex_IsMatch)
        .Function("FileReadAllText", &Utility::FileReadAllText)
        .Function("FileWriteAllText", &Utility::FileWriteAllText)
        .Function("ColorHx16ToRGBA",
                  [](const std::string& text, Out<int>& r, Out<int>& g, Out<int>& b, Out<int>& a) {
                      // The native function fills four integers by reference. The `Out` parameters
                      // supply that storage and mark the values as results, in the order red,
                      // green, blue, alpha.
                      Utility::ColorHx16ToRGBA(text, r.value, g.value, b.value, a.value);
                  })
        .Function("RGBAToColorHx16", &Utility::RGBAToColorHx16)
        .Constructor<>()
        .StaticProperty("UI_LAYER", [] { return Utility::UI_LAYER; })
        .StaticProperty("UI_SCENE", [] { return Utility::UI_SCENE; })
        .StaticProperty("EVERYTHING_LAYER", [] { return Utility::EVERYTHING_LAYER; });
}

// The lambdas give scripts the shorter call forms and separate the overloads. `DestroyChildren`
// accepts a scene object or a transform, so each form needs a lambda whose parameter type picks
// the native function.
void BindKelmoExtension(const Module& globals) {
    using KelmoExtension::DestroyChildren;
    globals.Library("KelmoExtension")
        .Function(
            "SetLayer",
            [](const Ref<SceneObject>& object, const std::string& name) {
                // The form with two arguments passes false as the third; a script that wants true
                // must use the full form below. `SetLayerInt` works the same way.
                KelmoExtension::SetLayer(object, name, false);
            },
            &KelmoExtension::SetLayer)
        .Function(
            "SetLayerInt",
            [](const Ref<SceneObject>& object, int layer) { KelmoExtension::SetLayerInt(object, layer, false); },
            &KelmoExtension::SetLayerInt)
        .Function("SetOrderInLayer", &KelmoExtension::SetOrderInLayer)
        .Function("DumpShaderKeywords", &KelmoExtension::DumpShaderKeywords)
        .Function("SetReceiveShadows", &KelmoExtension::SetReceiveShadows)
        .Function("SetCastShadows", &KelmoExtension::SetCastShadows)
        .Function(
            "DestroyChildren", [](const Ref<SceneObject>& object) { DestroyChildren(object); },
            [](const Ref<Transform>& transform) { DestroyChildren(transform); });
}

// Beside its methods, the class exposes its fields through member pointers, so scripts reach the
// component's own data without a getter between.
void BindUIFacade(const Module& ui) {
    ui.Class<UIFacade, SceneComponent>("UIFacade")
        .Method("GetReferenceByName", &UIFacade::GetReferenceByName)
        .Method("AddElement", &UIFacade::AddElement)
        .Method("RemoveElement", &UIFacade::RemoveElement)
        .Method("GetSprite", &UIFacade::GetSprite)
        .Field("lineTags", &UIFacade::lineTags)
        .Field("lineAnchors", &UIFacade::lineAnchors)
        .Field("uiElements", &UIFacade::uiElements)
        .Field("elementsDict", &UIFacade::elementsDict)
        .Field("uiAtlasElements", &UIFacade::uiAtlasElements);
}

// The pointer handlers are bound as ordinary methods, so a script can call them itself.
// `EVENT_ID_TEMPLATE` is turned into a `std::string` on each read.
void BindUIBlockPanel(const Module& ui) {
    ui.Class<UIBlockPanel, SceneComponent>("UIBlockPanel")
        .Method("BlockUI", &UIBlockPanel::BlockUI)
        .Method("OnPointerDown", &UIBlockPanel::OnPointerDown)
        .Method("OnPointerUp", &UIBlockPanel::OnPointerUp)
        .Method("OnPointerClick", &UIBlockPanel::OnPointerClick)
        .StaticProperty("EVENT_ID_TEMPLATE", [] { return std::string(UIBlockPanel::EVENT_ID_TEMPLATE); })
        .Field("blockEvent", &UIBlockPanel::blockEvent)
        .Field("onClickOutside", &UIBlockPanel::onClickOutside)
        .Field("image", &UIBlockPanel::image);
}

// The base is `EventTrigger`, not `SceneComponent` as for the other component classes of this
// module. The long press and double click callbacks are bound as events, the hold and click
// settings as fields.
void BindUIEventTrigger(const Module& ui) {
    ui.Class<UIEventTrigger, EventTrigger>("UIEventTrigger")
        .Method("OnPointerExit", &UIEventTrigger::OnPointerExit)
        .Method("OnPointerDown", &UIEventTrigger::OnPointerDown)
        .Method("OnPointerUp", &UIEventTrigger::OnPointerUp)
        .Field("Hold", &UIEventTrigger::Hold)
        .Field("ClickedInterval", &UIEventTrigger::ClickedInterval)
        .Field("ClickedCount", &UIEventTrigger::ClickedCount)
        .Event("onBeginLongPress", &UIEventTrigger::onBeginLongPress)
        .Event("onEndLongPress", &UIEventTrigger::onEndLongPress)
        .Event("onDoubleClick", &UIEventTrigger::onDoubleClick);
}

void BindUIBlurLayer(const Module& ui) {
    ui.Class<UIBlurLayer, SceneComponent>("UIBlurLayer")
        .Field("shaderName", &UIBlurLayer::shaderName)
        .Field("downSampleNum", &UIBlurLayer::downSampleNum)
        .Field("blurSpreadSize", &UIBlurLayer::blurSpreadSize)
        .Field("blurIterations", &UIBlurLayer::blurIterations)
        .Field("blurColor", &UIBlurLayer::blurColor);
}

// Inside this function `List` means the scroll list and hides the engine's `List` template, which
// is used further up. The scroller has no table, so methods that take one accept an `Object` and
// pass it through `Scroller`, which throws on nil or a wrong class before the native method runs.
void BindTarnRecycleScrollList(const Module& ui) {
    using List = TarnRecycleScrollList;
    ui.Class<List, SceneComponent>("TarnRecycleScrollList")
        .Method("Refresh", &List::Refresh)
        .Method("RefreshActiveCellViews", &List::RefreshActiveCellViews)
        .Method("GetNumberOfCells",
                [](List& self, const Ref<Object>& scroller) { return self.GetNumberOfCells(Scroller(scroller)); })
        .Method("GetCellViewSize", [](List& self, const Ref<Object>& scroller,
                                      int dataIndex) { return self.GetCellViewSize(Scroller(scroller), dataIndex); })
        .Method("GetCellView", [](List& self, const Ref<Object>& scroller, int dataIndex,
                                  int cellIndex) { return self.GetCellView(Scroller(scroller), dataIndex, cellIndex); })
        .Method("GetCellViewPrefab", &List::GetCellViewPrefab)
        .Method("DefaultGetCellViewSize", &List::DefaultGetCellViewSize)
        .Method("CellViewInstantiated",
                [](List& self, const Ref<Object>& scroller, const Ref<Object>& cell) {
                    // The cell is checked before the scroller, so when both are nil the error
                    // speaks of the cell view. The local reference also keeps the view alive
                    // through the call.
                    const Ref<CellView> view = As<CellView>(cell, "Engine.UI.CellView");
                    if (!view) throw NullReferenceError("The cell view is nil.");
                    self.CellViewInstantiated(Scroller(scroller), *view);
                })
        .Property(
            "scroller", [](const List& self) { return Ref<Object>(self.scroller.Get()); },
            [](List& self, const Ref<Object>& scroller) {
                // Here nil is a valid value and clears the field, because `As` passes none
                // through. An object of a wrong class throws before the assignment, so the old
                // scroller stays in place.
                self.scroller = As<RecyclingScroller>(scroller, "Engine.UI.RecyclingScroller");
            })
        .Field("cellViewPrefabs", &List::cellViewPrefabs)
        .Field("onInitCell", &List::onInitCell)
        .Field("onRefreshCellView", &List::onRefreshCellView)
        .Field("getNumberOfCellsFunc", &List::getNumberOfCellsFunc)
        .Field("getCellViewSizeFunc", &List::getCellViewSizeFunc)
        .Field("getCellPrefabFunc", &List::getCellPrefabFunc);
}

// `updateChildren` has three forms, told apart by argument count, that all reach one native
// function. Without an index the script's call becomes -1, and without a list the pointer is null.
void BindUIScroller(const Module& ui) {
    ui.Class<UIScroller, SceneComponent>("UIScroller")
        .Method(
            "updateChildren", [](UIScroller& self) { self.updateChildren(-1, nullptr); },
            [](UIScroller& self, int startingIndex) { self.updateChildren(startingIndex, nullptr); },
            [](UIScroller& self, int startingIndex, const Elements& elements) {
                // The native side receives a pointer to the script call's own list, and null is
                // reserved for the shorter forms. An empty list is therefore not the same as no
                // list.
                self.updateChildren(startingIndex, &elements);
            })
        .Method("SnapToElement", &UIScroller::SnapToElement)
        .Field("moveToCenterSpeed", &UIScroller::moveToCenterSpeed)
        .Field("openAlphaChange", &UIScroller::openAlphaChange)
        .Field("direction", &UIScroller::direction)
        .Field("scrollRect", &UIScroller::scrollRect)
        .Field("center", &UIScroller::center)
        .Field("elementShrinkage", &UIScroller::elementShrinkage)
        .Field("minScale", &UIScroller::minScale)
        .Field("startingIndex", &UIScroller::startingIndex)
        .Field("stopMomentumOnEnd", &UIScroller::stopMomentumOnEnd)
        .Field("disableUnfocused", &UIScroller::disableUnfocused)
        .Event("OnFocusChanged", &UIScroller::OnFocusChanged)
        .Field("_arrayOfElements", &UIScroller::_arrayOfElements)
        .Property("focusedElementIndex", &UIScroller::focusedElementIndex)
        .Property("result", [](const UIScroller& self) { return self.result; })
        .Property("scrollingPanel", &UIScroller::scrollingPanel);
}

} // namespace

// These four go straight into the global module, so their names are top-level names for scripts.
void BindGlobalUi(const Module& globals) {
    BindTarnAnimator(globals);
    BindOskalRoot(globals);
    BindUtility(globals);
    BindKelmoExtension(globals);
}

void BindFrameworkUi(const Module& framework) {
    // This takes the Lua state and not a module, since none of its types gets an entry in the
    // tree. It runs first, so the types without tables are known before the classes whose members
    // hand them over are bound.
    BindValuesWithoutTables(framework.State());
    const Module ui = framework.Sub("UI");
    BindUIFacade(ui);
    BindUIBlockPanel(ui);
    BindUIEventTrigger(ui);
    BindUIBlurLayer(ui);
    BindTarnRecycleScrollList(ui);
    BindUIScroller(ui);
}

} // namespace Tarn::LuaBind
