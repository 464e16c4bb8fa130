#pragma once

#include "engine/base/list.h"
#include "engine/content/sprite.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_facade.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tarn::Framework::UI {

/// Which way up the device is held.
enum class DeviceOrientation : std::int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
};

/// The rectangle that a safe-area panel keeps clear, in screen pixels: the whole screen.
namespace SafeAreaUtils {
Engine::Rect Get();
/// A desktop screen is held landscape when it is wider than high, else portrait.
DeviceOrientation CurrentOrientation();
} // namespace SafeAreaUtils

/// Fits its rectangle to the safe area of a landscape screen, and keeps `excludeTransform` at the full-screen frame.
/// Main thread only.
class SafeAreaPanel : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<SafeAreaPanel> panel);

    DeviceOrientation curDeviceOrientation = DeviceOrientation::Unknown;
    Engine::Ref<Engine::RectTransform> target;
    Engine::List<Engine::Ref<Engine::RectTransform>> excludeTransform =
        Engine::List<Engine::Ref<Engine::RectTransform>>::New();

    void ApplySafeArea(DeviceOrientation orientation);

protected:
    void OnWake() override { target = Engine::RectOf(*Owner()); }
    void OnStart() override { ApplySafeArea(DeviceOrientation::LandscapeLeft); }
    void OnUpdate() override;
};

/// Scales an effect by the screen's aspect against the design's, on its first frame.
class UIEffectAutoModifyScale : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UIEffectAutoModifyScale> scale);

    Engine::Vector3 localScaler{1, 1, 1};

protected:
    void OnStart() override;
};

/// Puts an instance of another template under its object when it wakes.
class NestPrefab : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<NestPrefab> nest);

    Engine::Ref<Engine::SceneObject> nestPrefab;
    bool InstantiatePrefab = true;
    Engine::Ref<Engine::SceneObject> instantiateKelmo;

protected:
    void OnWake() override;
};

struct UIObjectElement {
    static void Describe(Engine::Description<UIObjectElement> element);
    std::string name;
    Engine::Ref<Engine::Object> obj;
    bool operator==(const UIObjectElement&) const = default;
};

struct UISpriteElement {
    static void Describe(Engine::Description<UISpriteElement> element);
    std::string name;
    Engine::Ref<Engine::Sprite> sprite;
    bool operator==(const UISpriteElement&) const = default;
};

/// Engine objects of a window by name; a later entry of a name replaces an earlier one. Main thread only.
class UIObjectList : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UIObjectList> list);

    std::int32_t Count = 0;
    std::int32_t LastCount = 0;
    Engine::List<UIObjectElement> List = Engine::List<UIObjectElement>::New();
    std::map<std::string, Engine::Ref<Engine::Object>> elementsDict;

    Engine::Ref<Engine::Object> GetObject(const std::string& name) const;

protected:
    void OnWake() override;
};

/// Sprites of a window by name; a later entry of a name replaces an earlier one. Main thread only.
class UISpriteList : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UISpriteList> list);

    std::int32_t Count = 0;
    std::int32_t LastCount = 0;
    Engine::List<UISpriteElement> List = Engine::List<UISpriteElement>::New();
    std::map<std::string, Engine::Ref<Engine::Sprite>> elementsDict;

    Engine::Ref<Engine::Sprite> GetSprite(const std::string& name) const;

protected:
    void OnWake() override;
};

/// What the window code generator writes for one element of the window's registry.
struct LuaCodeParam {
    static void Describe(Engine::Description<LuaCodeParam> param);
    std::string luaUIElement;
    Engine::List<std::string> theParams_str = Engine::List<std::string>::New();
    bool operator==(const LuaCodeParam&) const = default;
};

/// Authoring data of the window code generator, kept on a window; no run-time code reads it.
class UICodeGenerator : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<UICodeGenerator> generator);

    static const Engine::List<std::string> LuaUIElements;

    std::string moduleName;
    std::string uiName;
    UIWindowLayer windowLayer = UIWindowLayer::CommonLayer;
    bool exclusion = false;
    bool isModal = false;
    bool outsideClickEvent = false;
    bool blurBackground = false;
    Engine::Color blurColor{140.0F / 255, 140.0F / 255, 140.0F / 255, 1};
    Engine::List<LuaCodeParam> listLuaCodes = Engine::List<LuaCodeParam>::New();

    Engine::Ref<UIFacade> Facade();

    /// One parameter entry per element of the window's registry, keeping those there are.
    void Align();

private:
    Engine::Ref<UIFacade> _uiFacade;
};

/// A marker that window templates carry; it does nothing.
class RawImageAspectRatio : public Engine::SceneComponent {};

} // namespace Tarn::Framework::UI
