/*
 * Checks the UI canvas from layout to drawing and clicks: where rectangles land, how the canvas
 * scales to the screen, how elements merge into batches, and how groups, templates, cameras and
 * fill settings change the result. Most tests build a small tree under the fixture's canvas, call
 * Frame to lay it out and draw it, and then read the recorded draws, the batch meshes or a click
 * counter. Where one element's own mesh is of interest, the test calls Rebuild on it instead of
 * drawing a frame.
 */
#include "engine/content/picture.h"
#include "engine/content/sprite.h"
#include "engine/render/mesh.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_texture.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

using Canvases = UiTest;

TEST_F(Canvases, RectanglesArePlacedByAnchorsPivotAndSize) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector2 lowerLeft, upperRight; ///< World corners, on a parent of 400 × 200 at the origin.
    };
    // The size is the anchors' span of the parent plus sizeDelta, and the pivot lies at the anchor
    // point plus the position. In the second case the anchor is the parent's corner (-200, -100),
    // so position (10, 20) puts the lower left at (-190, -80). In the fourth the anchors span the
    // full top edge: width 400 + 0, height 0 + 30, and the top at 100 - 10 = 90. In the last the
    // right edge is at 200 - 5 = 195.
    const std::vector<Case> cases = {
        {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {100, 50}, {-50, -25}, {50, 25}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {-190, -80}, {-90, -30}},
        {{0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-20, -20}, {-190, -90}, {190, 90}},
        {{0, 1}, {1, 1}, {0.5F, 1}, {0, -10}, {0, 30}, {-200, 60}, {200, 90}},
        {{1, 0.5F}, {1, 0.5F}, {1, 0}, {-5, 0}, {40, 40}, {155, 0}, {195, 40}},
    };
    // The parent stands outside the canvas, so no scale factor enters the world corners.
    const Ref<SceneObject> parent = SceneObject::New("Parent");
    const Ref<RectTransform> parentRect = parent->AddComponent<RectTransform>();
    parentRect->SetSizeDelta({400, 200});
    for (const Case& c : cases) {
        const Ref<RectTransform> rect = Child(parent, "Rect")->GetTransform().As<RectTransform>();
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.position);
        // Corner 0 is the lower left and corner 2, opposite to it, the upper right.
        const auto corners = rect->GetWorldCorners();
        EXPECT_EQ(Vector2(corners[0]), c.lowerLeft) << c.anchorMin.x << " " << c.pivot.x;
        EXPECT_EQ(Vector2(corners[2]), c.upperRight) << c.anchorMin.x << " " << c.pivot.x;
        DestroyImmediate(rect->Owner());
    }
}

TEST_F(Canvases, TheScalerFitsTheReferenceResolutionToTheScreen) {
    struct Case {
        ScaleMode mode;
        ScreenMatchMode match;
        float matchWidthOrHeight;
        Vector2 screen;
        float factor;
    };
    // Against the reference of 1280 × 720 a screen of 2560 × 720 has a width ratio of 2 and a
    // height ratio of 1. Matching at 0 takes the width's, at 1 the height's, and at 0.5 the
    // geometric mean, √(2 × 1). Expand takes the smaller ratio and Shrink the larger. The constant
    // mode ignores the screen and returns scaleFactor, which is 2 here.
    const std::vector<Case> cases = {
        {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {2340, 1080}, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {2560, 720}, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, {2560, 720}, 1},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5F, {2560, 720}, std::sqrt(2.0F)},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {2560, 720}, 1},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {2560, 720}, 2},
    };
    const Ref<CanvasScaler> scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->scaleFactor = 2;
    for (const Case& c : cases) {
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_FLOAT_EQ(scaler->FactorFor(c.screen), c.factor) << c.screen.x << " " << c.matchWidthOrHeight;
    }

    // The loop leaves Shrink in place, but both ratios of the screen to 400 × 300 are 2, so the
    // match setting does not affect the factor.
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 1;
    scaler->referenceResolution = {400, 300};
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // The canvas measures itself in reference units, while its world corners span the screen in
    // pixels: 400 × 300 at factor 2 covers 800 × 600.
    EXPECT_EQ(canvas->GetRectTransform()->Size(), Vector2(400, 300));
    const auto corners = canvas->GetRectTransform()->GetWorldCorners();
    EXPECT_EQ(Vector2(corners[0]), Vector2(0, 0));
    EXPECT_EQ(Vector2(corners[2]), Vector2(kScreen));
}

TEST_F(Canvases, ElementsThatShareAMaterialAndATextureAreDrawnInOneBatch) {
    // Sixteen pixels of four bytes each, 64 bytes in all.
    const auto picture = Make<Picture>(4, 4, Bytes(64, 255));
    const auto sprite = Make<Sprite>("Dot", picture, Rect{0, 0, 2, 2}, Vector2{0.5F, 0.5F});
    struct Case {
        std::vector<const char*> elements; ///< "white", "sprite" or "text", in drawing order.
        int batches;
    };
    // Only neighbours in drawing order can merge. In the third case both white images have the
    // same material and texture, but the text between them has to be drawn after the first and
    // before the second, which makes three batches.
    const std::vector<Case> cases = {
        {{"white", "white", "white"}, 1},
        {{"sprite", "sprite", "white"}, 2},
        {{"white", "text", "white"}, 3},
        {{"text", "text", "sprite", "sprite"}, 2},
    };
    for (const Case& c : cases) {
        const Ref<SceneObject> panel = Child(canvasObject, "Panel", {}, {400, 400});
        for (const char* kind : c.elements) {
            const std::string name = kind;
            if (name == "text") {
                ChildWith<Text>(panel, "Text")->SetText("Hi");
            } else {
                const Ref<UiImage> image = ChildWith<UiImage>(panel, "Image");
                if (name == "sprite") image->SetSprite(sprite);
            }
        }
        Frame();
        EXPECT_EQ(static_cast<int>(device->Draws().size()), c.batches) << c.elements.size();
        EXPECT_EQ(canvas->BatchCount(), c.batches);
        // Empties the canvas, or this case's elements would add to the batches of the next.
        DestroyImmediate(panel);
    }
}

TEST_F(Canvases, ABatchIsSentToTheDeviceAgainOnlyWhenWhatItDrawsChanges) {
    const Ref<UiImage> image = ChildWith<UiImage>(canvasObject, "Image");
    Frame();
    const unsigned version = canvas->BatchMesh(0)->Version();
    // Two frames without a change must leave the version alone, which shows that the mesh was not
    // sent again.
    Frame();
    Frame();
    EXPECT_EQ(canvas->BatchMesh(0)->Version(), version);
    image->SetColor({1, 0, 0, 1});
    Frame();
    // The colour is stored in the vertices, so changing it means a new version of the batch's
    // mesh.
    EXPECT_GT(canvas->BatchMesh(0)->Version(), version);
    EXPECT_EQ(canvas->BatchMesh(0)->Colors().front(), (Color{1, 0, 0, 1}));
    // A single image makes a single batch, so index 1 is already out of range.
    EXPECT_THROW(canvas->BatchMesh(1), IndexError);
}

TEST_F(Canvases, NestedCanvasesDrawWithTheirParentUnlessTheyOverrideTheSorting) {
    ChildWith<UiImage>(canvasObject, "Under");
    const Ref<SceneObject> nested = Child(canvasObject, "Nested");
    const Ref<Canvas> inner = nested->AddComponent<Canvas>();
    ChildWith<UiImage>(nested, "Inner");
    ChildWith<UiImage>(canvasObject, "Over");
    Frame();
    // All three images are plain white, so they merge across the nested canvas's border into one
    // draw.
    EXPECT_EQ(device->Draws().size(), 1U);
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_EQ(inner->ScaleFactor(), canvas->ScaleFactor());

    // With its own sorting the inner canvas leaves the parent's order. Its image becomes one
    // batch, and Under and Over, now neighbours, merge into the other.
    inner->SetOverrideSorting(true);
    inner->SetSortingOrder(-1);
    Frame();
    EXPECT_EQ(device->Draws().size(), 2U);
    EXPECT_EQ(inner->BatchCount(), 1);
    EXPECT_EQ(canvas->BatchCount(), 1);
}

TEST_F(Canvases, ACanvasGroupFadesWhatItHoldsAndHidesItAtZero) {
    const Ref<SceneObject> panel = Child(canvasObject, "Panel");
    const Ref<CanvasGroup> outer = panel->AddComponent<CanvasGroup>();
    const Ref<CanvasGroup> inner = Child(panel, "Inner")->AddComponent<CanvasGroup>();
    const Ref<UiImage> image = ChildWith<UiImage>(inner->Owner(), "Image");
    outer->alpha = 0.5F;
    inner->alpha = 0.5F;
    // Alphas multiply up the tree, 0.5 × 0.5 = 0.25, until a group that ignores its parents stops
    // the climb and leaves its own 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*image->Owner()), 0.25F);
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*image->Owner()), 0.5F);
    inner->alpha = 0;
    Frame();
    // At zero the image is left out of the draws altogether, not drawn transparent.
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(Canvases, ComponentsLoadFromATemplate) {
    const Json json = Json::Parse(R"({"name": "Window", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
      "children": [
        {"name": "Ok", "components": [
          {"type": "RectTransform", "anchoredPosition": [10, 20], "sizeDelta": [120, 40], "pivot": [0, 1]},
          {"type": "UiImage", "color": "#FF000080", "imageType": "Sliced", "border": [4, 4, 4, 4]},
          {"type": "Button", "colors": {"pressedColor": [0, 1, 0, 1]}}],
         "children": [{"name": "Label", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "text": "OK", "fontSize": 20, "alignment": "MiddleCenter"}]}]}]})",
                                  "window");
    const Ref<SceneObject> original = LoadTemplate(json);
    const Ref<SceneObject> window = Instantiate(original, canvasObject->GetTransform());
    // The template goes before the checks, so the copy must not lean on anything the original
    // owned.
    DestroyImmediate(original);
    const Ref<SceneObject> ok = window->FindChild("Ok");
    const Ref<UiImage> image = ok->GetComponent<UiImage>();
    EXPECT_EQ(image->Type(), UiImage::ImageType::Sliced);
    EXPECT_EQ(image->Border(), Vector4(4));
    // The last two hex digits of "#FF000080" are the alpha, and 80 in hex is 128.
    EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 128.0F / 255}));
    EXPECT_EQ(ok->GetComponent<Button>()->colors.pressedColor, (Color{0, 1, 0, 1}));
    // The template sets only pressedColor, so the other colours must keep their defaults.
    EXPECT_EQ(ok->GetComponent<Button>()->colors.normalColor, ColorBlock{}.normalColor);
    const Ref<Text> label = ok->FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "OK");
    EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(RectOf(*ok)->AnchoredPosition(), Vector2(10, 20));

    int clicks = 0;
    ok->GetComponent<Button>()->onClick += [&] { ++clicks; };
    Frame();
    // Anchors from (0, 0) to (1, 1) with no size difference stretch the window over the whole
    // canvas.
    EXPECT_EQ(RectOf(*window)->Size(), Vector2(kScreen));
    // With its pivot at the upper left, position (10, 20) and size 120 × 40, the button covers x
    // from 10 to 130 and y from -20 to 20 around the centre, so (70, 0) is its middle. The click
    // fails only because the window's group is not interactable; the same click counts once that
    // is switched on.
    Click(AtCentre({70, 0}));
    EXPECT_EQ(clicks, 0);
    window->GetComponent<CanvasGroup>()->interactable = true;
    Click(AtCentre({70, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Canvases, ImmediateLabelsAndBoxesDrawOnceInTheFrameOfTheCall) {
    Gui::Box({10, 10, 200, 40}, "60 fps");
    Gui::Label({10, 60, 200, 20}, "frame 1");
    // The box takes two draws, its background and its text, and the label takes one.
    EXPECT_EQ(Gui::DrawsThisFrame(), 3);
    Frame();
    EXPECT_EQ(device->Draws().size(), 3U);
    // Nothing is kept between frames: a label that should stay visible has to be called for again
    // in each one.
    Frame();
    EXPECT_TRUE(device->Draws().empty());
}

} // namespace
} // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST_F(Canvases, ACameraCanvasStandsBeforeItsCameraAndIsHitThroughIt) {
    const Ref<SceneObject> eye = SceneObject::New("Eye");
    eye->GetTransform()->SetPosition({10, 0, -20});
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->halfHeight = 3;
    // The canvas is now placed in the camera's view instead of in screen pixels. The camera is at
    // z = -20 and the plane 5 in front of it, hence z = -15 below. A half height of 3 makes the
    // canvas 6 units high, centred on the camera's x of 10.
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(5);
    const Ref<Button> button = ChildWith<Button>(canvasObject, "Button", {100, 0}, {100, 100});
    button->Owner()->AddComponent<UiImage>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Frame();

    const auto corners = canvas->GetRectTransform()->GetWorldCorners();
    EXPECT_NEAR(corners[0].z, -15, 1e-4F);
    EXPECT_NEAR(corners[2].y - corners[0].y, 6, 1e-4F) << "the canvas fills the view's height";
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 10, 1e-4F);
    ASSERT_EQ(device->Draws().size(), 1U);
    EXPECT_EQ(device->Draws().front().layer, canvasObject->Layer());

    Click(AtCentre({100, 0}));
    // The button spans x from 50 to 150 around the centre, so this second click misses it and the
    // count stays at 1.
    Click(AtCentre({-100, 0}));
    EXPECT_EQ(clicks, 1);
    Vector2 local{};
    // The result is measured from the button's pivot in canvas units, not world units: (120, 30)
    // less the button's centre (100, 0) gives (20, 30).
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*button->Owner()->GetTransform().As<RectTransform>(),
                                                   AtCentre({120, 30}), canvas->EventCamera(), local));
    EXPECT_NEAR(local.x, 20, 1e-3F);
    EXPECT_NEAR(local.y, 30, 1e-3F);
}

TEST_F(Canvases, AFilledImageShowsAPartOfItsRectangleAndARawImageItsTexturePartOrItsPicture) {
    const Ref<UiImage> bar = ChildWith<UiImage>(canvasObject, "Bar", {}, {200, 20});
    bar->SetType(UiImage::ImageType::Filled);
    bar->SetFillAmount(0.25F);
    bar->Rebuild();
    // A quarter of the width of 200 is 50, so the upper right vertex moves from 100 to -100 + 50 =
    // -50.
    EXPECT_FLOAT_EQ(bar->Mesh().GetVertex(2).position.x, -100 + 50);
    // Origin 1 with a vertical fill starts at the top. A quarter of the height of 20 is 5, so the
    // lower edge rises to 10 - 5 = 5, and the texture coordinate is cut with it, starting at 0.75
    // so that the picture is cropped and not squeezed.
    bar->SetFillOrigin(1);
    bar->SetFillMethod(UiImage::FillMethod::Vertical);
    bar->Rebuild();
    EXPECT_FLOAT_EQ(bar->Mesh().GetVertex(0).position.y, 10 - 5);
    EXPECT_FLOAT_EQ(bar->Mesh().GetVertex(0).uv0.y, 0.75F);
    bar->SetFillAmount(0);
    bar->Rebuild();
    // An empty fill yields no vertices at all rather than a rectangle without area.
    EXPECT_EQ(bar->Mesh().CurrentVertCount(), 0);

    const Ref<RawImage> raw = ChildWith<RawImage>(canvasObject, "Raw", {}, {64, 64});
    raw->SetTexture(Make<Texture2D>(8, 8));
    // The rectangle gives a corner and a size, so the upper right coordinate is (0.5 + 0.5, 0 +
    // 0.25) = (1, 0.25).
    raw->SetUvRect({0.5F, 0, 0.5F, 0.25F});
    raw->Rebuild();
    EXPECT_EQ(raw->Mesh().GetVertex(0).uv0, Vector2(0.5F, 0));
    EXPECT_EQ(raw->Mesh().GetVertex(2).uv0, Vector2(1, 0.25F));
    EXPECT_EQ(raw->MainTexture(), raw->GetTexture());

    const auto picture = Make<Picture>(4, 4, Bytes(64, 255));
    raw->SetPicture(picture);
    EXPECT_EQ(raw->MainTexture(), raw->GetTexture()) << "a texture goes before a picture";
    // The picture set earlier was kept and takes over once the texture is gone.
    raw->SetTexture(nullptr);
    EXPECT_EQ(raw->MainTexture(), SpriteTexture::Of(*picture));
    EXPECT_EQ(raw->MainTexture()->Width(), 4);
}

} // namespace
} // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST_F(Canvases, OnACameraCanvasAPointOnThePixelGridStaysAndOneBetweenPixelsSnaps) {
    const Ref<SceneObject> eye = SceneObject::New("Eye");
    eye->GetTransform()->SetPosition({10, 0, -20});
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->halfHeight = 3;
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(5);
    // The rectangle has a whole position and an even size, so its pivot lies on the pixel grid and
    // whole local points do too.
    const Ref<UiImage> image = ChildWith<UiImage>(canvasObject, "Image", {37, -12}, {100, 40});
    Frame();
    // The camera's matrices take a point there and back with an error of a ten-thousandth of a pixel or so.
    for (const Vector2 point : {Vector2{0, 0}, Vector2{-50, 20}, Vector2{13, 7}}) {
        // A point already on the grid must come back as it went in, without the small error of the
        // trip through the camera.
        EXPECT_EQ(image->PixelAdjustPoint(point), point) << point.x << " " << point.y;
    }
    // Both offsets are less than half a pixel from 0, so each coordinate snaps there. The
    // tolerance allows for the way back through the matrices, which a moved point does take.
    const Vector2 between = image->PixelAdjustPoint({0.4F, -0.3F});
    EXPECT_NEAR(between.x, 0, 1e-3F);
    EXPECT_NEAR(between.y, 0, 1e-3F);
}

} // namespace
} // namespace Engine::Testing
