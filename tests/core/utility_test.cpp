/*
 * Exercises small helpers for scene objects, colours, files, patterns and the frame rate display,
 * with input built inside each test. `Node` makes the object trees, the file test works in a
 * temporary folder, and the frame rate test moves time on with `StepFrames`. Malformed colours,
 * patterns and paths show up as exceptions, whereas a search that finds nothing or a file that
 * does not exist gives an empty result.
 */
#include "core/utility.h"
#include "core/fps.h"
#include "core/kelmo_extension.h"
#include "engine/base/errors.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using namespace Engine;

Ref<SceneObject> Node(const std::string& name, const Ref<SceneObject>& parent = nullptr) {
    const Ref<SceneObject> object = SceneObject::New(name);
    if (parent) object->GetTransform()->SetParent(parent->GetTransform());
    return object;
}

TEST(Utility, FindsTheFirstTransformOfANameDepthFirstFromTheParentItself) {
    const Ref<SceneObject> root = Node("Root");
    const Ref<SceneObject> a = Node("A", root);
    const Ref<SceneObject> underA = Node("B", a);
    const Ref<SceneObject> c = Node("C", root);
    Node("B", c);
    // Switching A off shows that the search also goes through inactive objects: the B below it
    // still comes before the one below C.
    a->SetActive(false);
    EXPECT_EQ(Utility::GetTransformInChildren(root->GetTransform(), "B"), underA->GetTransform());
    EXPECT_EQ(Utility::GetTransformInChildren(root->GetTransform(), "Root"), root->GetTransform());
    EXPECT_FALSE(Utility::GetTransformInChildren(root->GetTransform(), "D"));
    EXPECT_FALSE(Utility::GetTransformInChildren(root->GetTransform(), ""));
    EXPECT_FALSE(Utility::GetTransformInChildren(nullptr, "B"));
}

TEST(Utility, LayerMasksLeaveOutTheTwoInterfaceLayers) {
    EXPECT_EQ(Utility::UI_LAYER, 32);
    EXPECT_EQ(Utility::UI_SCENE, 65536);
    // Both constants are bit masks, not layer numbers: 32 is 1 << 5 and 65536 is 1 << 16. The
    // result is the complement of their sum, ~65568 = -65569.
    EXPECT_EQ(Utility::GetAllLayerExcludeUI(), -65569);
}

struct HexCase {
    const char* text;
    int r, g, b, a;
};

class HexColour : public testing::TestWithParam<HexCase> {};

TEST_P(HexColour, ReadsPairsOfEitherCase) {
    // No colour part can be -1, so an output left unwritten shows.
    int r = -1, g = -1, b = -1, a = -1;
    Utility::ColorHx16ToRGBA(GetParam().text, r, g, b, a);
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{GetParam().r, GetParam().g, GetParam().b, GetParam().a}));
}

// Six digits without alpha give an alpha of 255. Digits after the eighth are ignored, so the
// trailing 99 changes nothing.
INSTANTIATE_TEST_SUITE_P(Texts, HexColour,
                         testing::Values(HexCase{"FF8000", 255, 128, 0, 255}, HexCase{"ff800080", 255, 128, 0, 128},
                                         HexCase{"0a0B0c0D99", 10, 11, 12, 13}));

TEST(Utility, RefusesColoursOfTheWrongLengthOrDigits) {
    int r, g, b, a;
    // "-1FFFF" and "FF 000" have an accepted length, but a number parser that takes signs or
    // spaces would let them through.
    for (const char* bad : {"", "FF80", "FF8000F", "GG8000", "-1FFFF", "FF 000"}) {
        EXPECT_THROW(Utility::ColorHx16ToRGBA(bad, r, g, b, a), FormatError) << bad;
    }
    EXPECT_EQ(Utility::RGBAToColorHx16(255, 0, 8, 255), "ff0008ff");
    EXPECT_EQ(Utility::RGBAToColorHx16(0, 0, 0, 0), "00000000");
    EXPECT_EQ(Utility::RGBAToColorHx16(5, 5, 5, 5), "05050505");
}

TEST(Utility, FilesStayWithinThePersistentDataDirectory) {
    const Testing::TempFolder folder;
    // The data directory lies one level inside the temporary folder, so "../outside.txt" would
    // land in `folder`, where the last check looks for it.
    Application::Current().persistentDataPath = folder / "data";
    EXPECT_EQ(Utility::FileReadAllText("save.txt"), "");
    Utility::FileWriteAllText("save/slot1.txt", "level 3 ✓");
    EXPECT_EQ(Utility::FileReadAllText("save/slot1.txt"), "level 3 ✓");
    Utility::FileWriteAllText("save/slot1.txt", "level 4");
    EXPECT_EQ(folder.Read("data/save/slot1.txt"), "level 4");

    // "save/../../outside.txt" begins inside the directory and leaves it only once its dots are
    // resolved, so looking at the start of a path is not enough.
    for (const char* escape : {"../outside.txt", "/etc/passwd", "save/../../outside.txt", ""}) {
        EXPECT_THROW(Utility::FileWriteAllText(escape, "x"), ArgumentError) << escape;
        EXPECT_THROW(Utility::FileReadAllText(escape), ArgumentError) << escape;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "outside.txt"));
}

TEST(Utility, MatchesPatternsAnywhereAndRefusesBrokenOnes) {
    EXPECT_TRUE(Utility::Regex_IsMatch("player_042", "[0-9]{3}$"));
    EXPECT_FALSE(Utility::Regex_IsMatch("player_42", "^[0-9]+"));
    EXPECT_THROW(Utility::Regex_IsMatch("x", "("), ArgumentError);
    EXPECT_EQ(Utility::Object2String(Value()), "");
    EXPECT_EQ(Utility::Object2String(Value(std::string("hi"))), "hi");
    EXPECT_EQ(Utility::Object2String(Value(true)), "True");
}

TEST(KelmoExtension, SetsLayersDownTheTreeAndDestroysChildrenLastFirst) {
    const Ref<SceneObject> root = Node("Root");
    const Ref<SceneObject> child = Node("Child", root);
    const Ref<SceneObject> grandchild = Node("Grandchild", child);
    child->SetActive(false);
    KelmoExtension::SetLayer(root, "UI", false);
    EXPECT_EQ(root->Layer(), kUiLayer);
    EXPECT_EQ(grandchild->Layer(), kDefaultLayer);
    // With `true` the layer goes down the whole tree, and the inactive child does not stop it from
    // reaching the grandchild.
    KelmoExtension::SetLayerInt(root, 9, true);
    EXPECT_EQ(grandchild->Layer(), 9);
    EXPECT_THROW(KelmoExtension::SetLayer(root, "Nowhere", true), ArgumentError);

    KelmoExtension::DestroyChildren(grandchild);
    KelmoExtension::DestroyChildren(root->GetTransform());
    EXPECT_TRUE(root);
    // The references held here turn false as soon as their objects are destroyed; no frame has to
    // pass.
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandchild);
}

TEST(RectTransformExtension, MakesARectangleFillItsParent) {
    RegisterUiTypes();
    const Ref<SceneObject> parent = SceneObject::New("Parent");
    parent->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
    const Ref<SceneObject> child = SceneObject::New("Child");
    const Ref<RectTransform> rect = child->AddComponent<RectTransform>();
    rect->SetParent(parent->GetTransform(), false);
    // The offset gives the call something to undo; equal world corners then prove position as well
    // as size.
    rect->SetAnchoredPosition({12, -7});
    RectTransformExtension::NormalizeRectTransform(rect);
    EXPECT_EQ(rect->GetRect().Size(), (Vector2{300, 200}));
    EXPECT_EQ(rect->GetWorldCorners(), parent->GetComponent<RectTransform>()->GetWorldCorners());
    const List<Vector3> corners = Utility::GetWorldCorners(rect);
    ASSERT_EQ(corners.Count(), 4);
    EXPECT_FALSE(Utility::GetWorldCorners(nullptr));
}

TEST(FPS, ShowsTheRateOfTheLastIntervalInGreenAboveThirty) {
    const Ref<FPS> fps = SceneObject::New("FPS")->AddComponent<FPS>();
    Testing::StepFrames(1, 1.0F / 60);
    EXPECT_EQ(fps->Text(), "") << "no rate before a frame was counted";
    Testing::StepFrames(29, 1.0F / 60);
    EXPECT_EQ(fps->Text(), "60.0");
    EXPECT_EQ(fps->TextColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(fps->Style().fontSize, 20);
    EXPECT_EQ(fps->Style().alignment, TextAnchor::MiddleCenter);
    // Thirty frames of 1/20 s last 1.5 s, against 0.5 s for the thirty of 1/60 s before, so the
    // last interval holds slow frames only.
    Testing::StepFrames(30, 1.0F / 20);
    EXPECT_EQ(fps->Text(), "20.0");
    EXPECT_EQ(fps->TextColor(), (Color{1, 1, 1, 1}));
}

} // namespace
