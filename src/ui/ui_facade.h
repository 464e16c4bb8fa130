#pragma once

#include "engine/base/list.h"
#include "engine/content/sprite.h"
#include "engine/scene/scene_component.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tarn::Framework::UI {

/// The layers that scripts stack their windows on.
enum class UIWindowLayer : std::int32_t {
    BaseLayer0 = 1,
    BaseLayer1 = 2,
    CommonLayer = 10,
    TopLayer0 = 20,
    TopLayer1 = 21,
};

/// One named component of a window, as the window's template lists it.
struct UIElement {
    /// The kind of component an element refers to: stored for the scripts, never interpreted here.
    enum class ElementType : std::int32_t {
        TEXT = 0,
        BUTTON = 1,
        IMAGE = 2,
        RAWIMAGE = 3,
        CANVAS = 4,
        SLIDER = 5,
        DROPDOWN = 6,
        GRID = 7,
        INPUTFIELD = 8,
        TOGGLE = 9,
        TOGGLEGROUP = 10,
        ANIMATION = 11,
        TRANSFORM = 12,
        ANIMATOR = 13,
        CAMERA = 14,
        NESTPREFAB = 15,
        TEXTMESH = 16,
        RECTTRANSFORM = 17,
        PARTICLESYSTEM = 18,
    };

    static void Describe(Engine::Description<UIElement> element);

    UIElement() = default;
    UIElement(std::string name, ElementType type) : type(type), name(std::move(name)) {}

    ElementType type = ElementType::TRANSFORM;
    std::string name;
    Engine::Ref<Engine::Object> reference;

    bool operator==(const UIElement& other) const = default;
};

/// A sprite atlas that a window takes its sprites from.
struct UIAtlasElement {
    static void Describe(Engine::Description<UIAtlasElement> element);

    UIAtlasElement() = default;
    explicit UIAtlasElement(std::string name) : name(std::move(name)) {}

    std::string name;
    Engine::Ref<Engine::SpriteAtlas> reference;

    bool operator==(const UIAtlasElement& other) const = default;
};

/// The registry of a window: the components that its scripts look up by name, and the atlases of its sprites. It sits
/// on the root of every window template. The first element of a name wins. Scripts may read and replace every
/// collection. Main thread only.
class UIFacade : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UIFacade> facade);

    Engine::List<std::string> lineTags = Engine::List<std::string>::New();
    Engine::List<std::int32_t> lineAnchors = Engine::List<std::int32_t>::New();
    Engine::List<UIElement> uiElements = Engine::List<UIElement>::New();
    std::map<std::string, UIElement> elementsDict;
    Engine::List<UIAtlasElement> uiAtlasElements = Engine::List<UIAtlasElement>::New();
    bool init = false;

    /// The component registered under the name; null for an empty or unknown name. Builds the name table first.
    Engine::Ref<Engine::Object> GetReferenceByName(const std::string& name);

    /// Appends an element and names it, unless the name is taken: then it logs "AddElement repeated: " and the first
    /// holder keeps the name.
    void AddElement(const Engine::Ref<Engine::Object>& elementRef, UIElement::ElementType elementType,
                    const std::string& elementName);

    /// Removes every element of the name, and the name.
    void RemoveElement(const std::string& elementName);

    /// The sprite of that name from the first atlas that has it, or null.
    Engine::Ref<Engine::Sprite> GetSprite(const std::string& spriteName) const;

    /// Builds the name table from `uiElements`, once.
    void Init();

protected:
    void OnWake() override { Init(); }
};

} // namespace Tarn::Framework::UI
