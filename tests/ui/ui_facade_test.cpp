/*
 * Tests the registry through which a window finds its UI elements and sprites by name, and the
 * root object that holds screen-wide settings. A window's elements are listed while it is inactive
 * and indexed by name when it wakes, so the list and the name lookup are separate and can differ.
 * The tests check that difference for repeated, empty and destroyed entries. The root test works
 * on shared static state and expects no root to be alive when it starts.
 */
#include "ui/ui_facade.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "support/log_capture.h"
#include "ui/oskal_root.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using testing::ElementsAre;

class Registry : public testing::Test {
protected:
    void SetUp() override {
        // The screen size is fixed at 2340 by 1080 because the scale factor expected in the root
        // test is derived from it.
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int{2340, 1080}));
        RegisterUiTypes();
    }

    /// A window whose template lists the given elements; its facade wakes when the window is made active.
    static Ref<UIFacade> Window(const std::string& name, const std::vector<UIElement>& elements) {
        const Ref<SceneObject> window = SceneObject::New(name);
        window->SetActive(false);
        // The component is added while the window is inactive, so it does not wake before its
        // elements are listed.
        const Ref<UIFacade> facade = window->AddComponent<UIFacade>();
        for (const UIElement& element : elements) facade->uiElements.Add(element);
        window->SetActive(true);
        return facade;
    }

    static UIElement Element(const std::string& name, Ref<Object> reference,
                             UIElement::ElementType type = UIElement::ElementType::TEXT) {
        UIElement element(name, type);
        // The reference may be null or already destroyed. It is stored as given, and the facade
        // decides at wake-up whether it can be found by name.
        element.reference = std::move(reference);
        return element;
    }

    static Ref<Text> NewText(const std::string& name) { return SceneObject::New(name)->AddComponent<Text>(); }
};

// Both windows use the name "title" for different objects, which shows that names are kept per
// window. An unknown or an empty name gives null and does not throw.
TEST_F(Registry, EachWindowFindsItsOwnElementsByName) {
    const Ref<Text> titleA = NewText("TitleA");
    const Ref<Text> titleB = NewText("TitleB");
    const Ref<UiImage> icon = SceneObject::New("Icon")->AddComponent<UiImage>();
    const Ref<UIFacade> a = Window("A", {Element("title", titleA), Element("icon", icon)});
    const Ref<UIFacade> b = Window("B", {Element("title", titleB)});

    EXPECT_EQ(a->GetReferenceByName("title"), Ref<Object>(titleA));
    EXPECT_EQ(b->GetReferenceByName("title"), Ref<Object>(titleB));
    EXPECT_EQ(a->GetReferenceByName("icon"), Ref<Object>(icon));
    EXPECT_FALSE(b->GetReferenceByName("icon"));
    EXPECT_FALSE(a->GetReferenceByName(""));
    EXPECT_TRUE(a->init);
}

TEST_F(Registry, TheFirstElementOfANameWinsAndRemovingTheNameRemovesThemAll) {
    const Ref<Text> first = NewText("First");
    const Ref<Text> second = NewText("Second");
    const Ref<UIFacade> window = Window("W", {Element("label", first), Element("label", second)});
    EXPECT_EQ(window->GetReferenceByName("label"), Ref<Object>(first));

    window->RemoveElement("label");
    // Both entries go, not just the one that held the name. If the second stayed listed, it could
    // take over the name at a later indexing.
    EXPECT_EQ(window->uiElements.Count(), 0);
    EXPECT_FALSE(window->GetReferenceByName("label"));
}

TEST_F(Registry, EmptyNamesAndDestroyedReferencesStayListedButAreNotNamed) {
    const Ref<Text> gone = NewText("Gone");
    // The owner is destroyed before the window wakes, so the facade meets a reference that is set
    // but dead.
    DestroyImmediate(gone->Owner());
    const Ref<Text> kept = NewText("Kept");
    const Ref<UIFacade> window = Window("W", {Element("", kept), Element("gone", gone)});
    EXPECT_EQ(window->uiElements.Count(), 2);
    EXPECT_FALSE(window->GetReferenceByName("gone"));
    // Neither entry is indexed: one has a live object but no name, the other a name but no live
    // object.
    EXPECT_TRUE(window->elementsDict.empty());
}

TEST_F(Registry, AddingATakenNameListsTheElementLogsAndKeepsTheFirstHolder) {
    const Ref<Text> first = NewText("First");
    const Ref<Text> later = NewText("Later");
    const Ref<UIFacade> window = Window("W", {Element("label", first)});
    // Capturing starts once the window is awake, so the list below holds nothing but the messages
    // of the two AddElement calls.
    Testing::LogCapture log;
    window->AddElement(later, UIElement::ElementType::TEXT, "label");
    window->AddElement(later, UIElement::ElementType::BUTTON, "other");

    EXPECT_THAT(log.Infos(), ElementsAre("AddElement repeated: label"));
    // One element from the template and two added later make 3. The repeated one is listed as
    // well, although its name still leads to the first holder.
    EXPECT_EQ(window->uiElements.Count(), 3);
    EXPECT_EQ(window->GetReferenceByName("label"), Ref<Object>(first));
    EXPECT_EQ(window->GetReferenceByName("other"), Ref<Object>(later));
}

TEST_F(Registry, SpritesComeFromTheFirstAtlasThatHasThem) {
    const auto picture = Make<Picture>(4, 4, Bytes(64, 0));
    const auto icons = Make<SpriteAtlas>("icons", picture, std::vector<SpriteAtlas::Frame>{{"coin", Rect{0, 0, 2, 2}}});
    const auto more = Make<SpriteAtlas>(
        "more", picture, std::vector<SpriteAtlas::Frame>{{"coin", Rect{2, 2, 2, 2}}, {"gem", Rect{0, 2, 2, 2}}});
    const Ref<UIFacade> window = Window("W", {});
    // An atlas entry without a reference stands first, so each lookup has to pass over it before
    // it reaches a real atlas.
    window->uiAtlasElements.Add(UIAtlasElement("unset"));
    for (const auto& atlas : {icons, more}) {
        UIAtlasElement element(atlas->Name());
        element.reference = atlas;
        window->uiAtlasElements.Add(element);
    }
    ASSERT_TRUE(window->GetSprite("coin"));
    // Both atlases have a "coin", and the one listed first supplies it. "gem" is in the second
    // alone, so the search goes on after a miss, and "star" is in neither.
    EXPECT_TRUE(icons->Holds(window->GetSprite("coin")));
    EXPECT_TRUE(more->Holds(window->GetSprite("gem")));
    EXPECT_FALSE(window->GetSprite("star"));
}

// Pins the numeric values, so inserting or reordering enumerators before these fails here. A
// default element is a TRANSFORM, which is 12 and not the zero value.
TEST(ElementType, KeepsItsNumbers) {
    EXPECT_EQ(static_cast<int>(UIElement::ElementType::TEXT), 0);
    EXPECT_EQ(static_cast<int>(UIElement::ElementType::TRANSFORM), 12);
    EXPECT_EQ(static_cast<int>(UIElement::ElementType::PARTICLESYSTEM), 18);
    EXPECT_EQ(static_cast<int>(UIWindowLayer::CommonLayer), 10);
    EXPECT_EQ(static_cast<int>(UIWindowLayer::TopLayer1), 21);
    EXPECT_EQ(UIElement().type, UIElement::ElementType::TRANSFORM);
}

TEST_F(Registry, TheRootThatWokeLastIsTheInstanceAndAWideScreenScalesByItsAspect) {
    // Without a root the safe width falls back to 70, but the scale factor needs an instance and
    // throws.
    EXPECT_EQ(OskalRoot::SafeWidth(), 70);
    EXPECT_THROW(OskalRoot::ScaleFactor(), NullReferenceError);

    Testing::LogCapture log;
    const Ref<OskalRoot> first = SceneObject::New("Root1")->AddComponent<OskalRoot>();
    EXPECT_TRUE(log.Warnings().empty());
    const Ref<SceneObject> second = SceneObject::New("Root2");
    const Ref<CanvasScaler> scaler = second->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    // The root must not wake before its scaler is assigned, so it is added to an inactive object.
    second->SetActive(false);
    const Ref<OskalRoot> root = second->AddComponent<OskalRoot>();
    root->m_CanvasScaler = scaler;
    second->SetActive(true);

    // The first root raised no warning. The second does, and it then replaces the first as the
    // instance without destroying it.
    EXPECT_THAT(log.Warnings(), ElementsAre("OskalRoot should be singleton, instance will set to the lastest"));
    EXPECT_EQ(OskalRoot::Instance, root);
    // The screen is wider in proportion than the 1920 by 1080 reference, so the factor is the
    // ratio of the widths: 2340 / 1920 = 1.21875.
    EXPECT_FLOAT_EQ(OskalRoot::ScaleFactor(), 1.21875F);
    OskalRoot::SetSafeWidth(90);
    EXPECT_EQ(OskalRoot::SafeWidth(), 90);
    // The setter changed the current instance alone; the earlier root keeps its own 70.
    EXPECT_EQ(first->safeWidth, 70);
}

} // namespace
} // namespace Tarn::Framework::UI
