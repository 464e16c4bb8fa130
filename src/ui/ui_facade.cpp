/*
 * Keeps a window's named components in a list and in a map built from it, and finds sprites in its
 * atlases. Init fills the map once, from OnWake or from the first lookup if that comes sooner.
 * AddElement and RemoveElement change both collections together, while direct changes to
 * uiElements after Init do not reach the map.
 */
#include "ui/ui_facade.h"

#include "engine/base/log.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIElement::Describe(Description<UIElement> element) {
    element.Field("type", &UIElement::type).Field("name", &UIElement::name).Field("reference", &UIElement::reference);
}

void UIAtlasElement::Describe(Description<UIAtlasElement> element) {
    element.Field("name", &UIAtlasElement::name).Field("reference", &UIAtlasElement::reference);
}

void UIFacade::Describe(Description<UIFacade> facade) {
    facade.Base<SceneComponent>()
        .Field("lineTags", &UIFacade::lineTags)
        .Field("lineAnchors", &UIFacade::lineAnchors)
        .Field("uiElements", &UIFacade::uiElements)
        .Field("uiAtlasElements", &UIFacade::uiAtlasElements);
}

void UIFacade::Init() {
    if (init) return;
    // Set before the list is looked at, so a missing list counts as built too and is not tried
    // again.
    init = true;
    if (!uiElements) return;
    for (const UIElement& element : uiElements) {
        if (element.name.empty() || !element.reference) continue;
        // An existing entry is left alone by try_emplace, which is what makes the first of two
        // equal names win.
        elementsDict.try_emplace(element.name, element);
    }
}

Ref<Object> UIFacade::GetReferenceByName(const std::string& name) {
    Init();
    if (name.empty()) return nullptr;
    const auto found = elementsDict.find(name);
    return found == elementsDict.end() ? nullptr : found->second.reference;
}

void UIFacade::AddElement(const Ref<Object>& elementRef, UIElement::ElementType elementType,
                          const std::string& elementName) {
    UIElement element(elementName, elementType);
    element.reference = elementRef;
    uiElements.Add(element);
    if (!elementsDict.try_emplace(elementName, element).second) Log::Info("AddElement repeated: {}", elementName);
}

void UIFacade::RemoveElement(const std::string& elementName) {
    std::vector<UIElement>& elements = uiElements.Items();
    // Going from the back keeps the indexes still to be visited valid when an element is erased.
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        if (elements[static_cast<std::size_t>(i)].name == elementName) elements.erase(elements.begin() + i);
    }
    elementsDict.erase(elementName);
}

Ref<Sprite> UIFacade::GetSprite(const std::string& spriteName) const {
    if (!uiAtlasElements) return nullptr;
    // Atlases are asked in list order, so that order decides when two hold a sprite of the same
    // name.
    for (const UIAtlasElement& atlas : uiAtlasElements) {
        if (!atlas.reference) continue;
        if (Ref<Sprite> sprite = atlas.reference->MakeSprite(spriteName)) return sprite;
    }
    return nullptr;
}

} // namespace Tarn::Framework::UI
