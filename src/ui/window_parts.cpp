/*
 * Holds small, mostly independent parts for windows: panel anchoring to the usable screen area,
 * effect scaling, prefab nesting, lookup of objects and sprites by name, and the settings list of
 * a code generator. SafeAreaPanel polls SafeAreaUtils each frame and applies the area when a new
 * landscape orientation appears. The two list components copy their serialized lists into
 * dictionaries on wake, and lookups read only those. UICodeGenerator keeps its list as long as the
 * element list of the UIFacade beside it.
 */
#include "ui/window_parts.h"

#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "ui/oskal_root.h"

#include <cmath>

namespace Tarn::Framework::UI {

using namespace Engine;

// The rectangle covers the whole screen, so the anchor ratios worked out from it are 0 and 1.
Rect SafeAreaUtils::Get() {
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

DeviceOrientation SafeAreaUtils::CurrentOrientation() {
    return Screen::IsLandscape() ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

void SafeAreaPanel::Describe(Description<SafeAreaPanel> panel) {
    panel.Base<SceneComponent>().Field("excludeTransform", &SafeAreaPanel::excludeTransform);
}

// Each landscape side insets only one end: LandscapeLeft moves the minimum anchors, LandscapeRight
// the maximum ones. Other orientations keep the anchors as they are.
void SafeAreaPanel::ApplySafeArea(DeviceOrientation orientation) {
    curDeviceOrientation = orientation;
    const Rect safe = SafeAreaUtils::Get();
    const Vector2 min{safe.x, safe.y};
    const Vector2 max = min + safe.Size();
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Vector2 anchorMin = target->AnchorMin();
    Vector2 anchorMax = target->AnchorMax();
    if (orientation == DeviceOrientation::LandscapeRight) {
        anchorMin = {0, 0};
        anchorMax = {max.x / screen.x, max.y / screen.y};
    } else if (orientation == DeviceOrientation::LandscapeLeft) {
        anchorMin = {min.x / screen.x, min.y / screen.y};
        anchorMax = {1, 1};
    }
    target->SetAnchorMin(anchorMin);
    target->SetAnchorMax(anchorMax);
    // The inverse of the anchored share lets excluded children cancel the panel's shrinkage:
    // anchors from 0.05 to 1 cover 0.95 of the width, so sx is about 1.053.
    const float sx = 1 / std::abs(anchorMax.x - anchorMin.x);
    const float sy = 1 / std::abs(anchorMax.y - anchorMin.y);
    if (!excludeTransform) return;
    const Vector3 local = target->LocalPosition();
    for (const Ref<RectTransform>& exclude : excludeTransform) {
        if (!exclude) continue;
        // The shift is added to the present position, so every call moves the excluded transforms
        // again.
        exclude->SetAnchoredPosition(exclude->AnchoredPosition() + Vector2{-local.x, -local.y});
        exclude->SetLocalScale({sx, sy, exclude->LocalScale().z});
    }
}

void SafeAreaPanel::OnUpdate() {
    const DeviceOrientation now = SafeAreaUtils::CurrentOrientation();
    const bool landscape = now == DeviceOrientation::LandscapeLeft || now == DeviceOrientation::LandscapeRight;
    // Portrait is neither applied nor remembered, so turning to portrait and back to the same
    // landscape side does not apply the area a second time.
    if (landscape && now != curDeviceOrientation) ApplySafeArea(now);
}

void UIEffectAutoModifyScale::Describe(Description<UIEffectAutoModifyScale> scale) {
    scale.Base<SceneComponent>().Field("localScaler", &UIEffectAutoModifyScale::localScaler);
}

// Replaces the transform's own scale rather than multiplying it, and reads the factor once, so
// later changes of the factor are not followed.
void UIEffectAutoModifyScale::OnStart() {
    GetTransform()->SetLocalScale(localScaler * OskalRoot::ScaleFactor());
}

void NestPrefab::Describe(Description<NestPrefab> nest) {
    nest.Base<SceneComponent>()
        .Field("nestPrefab", &NestPrefab::nestPrefab)
        .Field("InstantiatePrefab", &NestPrefab::InstantiatePrefab);
}

// Needs both the prefab and the flag. The copy is parented here first, so the zero position is
// relative to this object.
void NestPrefab::OnWake() {
    if (!nestPrefab || !InstantiatePrefab) return;
    instantiateKelmo = Instantiate(nestPrefab, GetTransform());
    instantiateKelmo->GetTransform()->SetLocalPosition({});
}

void UIObjectElement::Describe(Description<UIObjectElement> element) {
    element.Field("name", &UIObjectElement::name).Field("obj", &UIObjectElement::obj);
}

void UISpriteElement::Describe(Description<UISpriteElement> element) {
    element.Field("name", &UISpriteElement::name).Field("sprite", &UISpriteElement::sprite);
}

void UIObjectList::Describe(Description<UIObjectList> list) {
    list.Base<SceneComponent>()
        .Field("Count", &UIObjectList::Count)
        .Field("LastCount", &UIObjectList::LastCount)
        .Field("List", &UIObjectList::List);
}

// When a name occurs twice, the later entry wins. Changes made to List after this point stay
// unseen until it runs again.
void UIObjectList::OnWake() {
    elementsDict.clear();
    if (!List) return;
    for (const UIObjectElement& element : List) elementsDict[element.name] = element.obj;
}

// Null means either an unknown name or an entry stored without an object; before OnWake every name
// is unknown.
Ref<Object> UIObjectList::GetObject(const std::string& name) const {
    const auto found = elementsDict.find(name);
    return found == elementsDict.end() ? nullptr : found->second;
}

void UISpriteList::Describe(Description<UISpriteList> list) {
    list.Base<SceneComponent>()
        .Field("Count", &UISpriteList::Count)
        .Field("LastCount", &UISpriteList::LastCount)
        .Field("List", &UISpriteList::List);
}

// Follows the same rules as UIObjectList: the last duplicate wins, and a null List leaves the
// dictionary empty.
void UISpriteList::OnWake() {
    elementsDict.clear();
    if (!List) return;
    for (const UISpriteElement& element : List) elementsDict[element.name] = element.sprite;
}

Ref<Sprite> UISpriteList::GetSprite(const std::string& name) const {
    const auto found = elementsDict.find(name);
    return found == elementsDict.end() ? nullptr : found->second;
}

void LuaCodeParam::Describe(Description<LuaCodeParam> param) {
    param.Field("luaUIElement", &LuaCodeParam::luaUIElement).Field("theParams_str", &LuaCodeParam::theParams_str);
}

// "None" must stay first, because Align gives entry 0 to new parameters.
const List<std::string> UICodeGenerator::LuaUIElements{
    "None",
    "UIContainer",
    "Text",
    "Image",
    "Button",
    "Toggle",
    "MeshText",
    "Slider",
    "ProgressBar",
    "InputField",
    "MeshTextInputField",
    "StaticList",
    "NormalList",
    "RecycleList",
    "RecycleGrid",
    "UIParticle",
    "NormalListScroller",
};

void UICodeGenerator::Describe(Description<UICodeGenerator> generator) {
    generator.Base<SceneComponent>()
        .Field("moduleName", &UICodeGenerator::moduleName)
        .Field("uiName", &UICodeGenerator::uiName)
        .Field("windowLayer", &UICodeGenerator::windowLayer)
        .Field("exclusion", &UICodeGenerator::exclusion)
        .Field("isModal", &UICodeGenerator::isModal)
        .Field("outsideClickEvent", &UICodeGenerator::outsideClickEvent)
        .Field("blurBackground", &UICodeGenerator::blurBackground)
        .Field("blurColor", &UICodeGenerator::blurColor)
        .Field("listLuaCodes", &UICodeGenerator::listLuaCodes);
}

// Looked up on first use and then kept; while none is found, each call searches again.
Ref<UIFacade> UICodeGenerator::Facade() {
    if (!_uiFacade) _uiFacade = GetComponent<UIFacade>();
    return _uiFacade;
}

// Needs a UIFacade on the object. Entries are matched by position, not by name: with 3 elements
// and 2 entries, both entries stay and a "None" is added, while surplus entries at the end are
// dropped. Removing an element from the middle therefore pairs the later ones with their
// neighbours' settings.
void UICodeGenerator::Align() {
    const int elements = Facade()->uiElements.Count();
    // Equal counts leave the list untouched, even if the elements were reordered.
    if (listLuaCodes && elements == listLuaCodes.Count()) return;
    auto aligned = List<LuaCodeParam>::New();
    for (int i = 0; i < elements; ++i) {
        if (listLuaCodes && i < listLuaCodes.Count()) {
            aligned.Add(listLuaCodes[i]);
        } else {
            LuaCodeParam param;
            param.luaUIElement = LuaUIElements[0];
            aligned.Add(param);
        }
    }
    listLuaCodes = aligned;
}

} // namespace Tarn::Framework::UI
