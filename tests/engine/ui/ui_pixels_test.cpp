/*
 * Renders interface elements in an offscreen window and checks the pixels that come out. Each test
 * places elements on the canvas, steps frames so that layout and scale settle, then takes a
 * picture with Frame and compares single pixels with exact colours. Pixel rows count upwards from
 * the bottom, so a positive y lies above the centre. The last test builds a whole window and also
 * saves two pictures of it.
 */
#include "engine/content/picture.h"
#include "engine/content/sprite.h"
#include "engine/desktop/desktop.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite_texture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "support/paths.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace Engine {
namespace {

using Pixel = Image::Pixel;

constexpr Vector2Int kSize{320, 240};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};

/// An offscreen window with an overlay canvas over a black background filling it.
class UiPixels : public testing::Test {
protected:
    void SetUp() override {
        // Mesa's software renderer draws on one thread: its own threads are not built for the thread checker.
        setenv("LP_NUM_THREADS", "0", 0);
        // The window opens after the variable is set, so that the renderer starts with it. The
        // last argument of setenv is 0, so a value already in the environment is kept.
        desktop = Desktop::Open({.title = "ui test", .size = kSize, .offscreen = true});
        RegisterUiTypes();
        canvas = SceneObject::New("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // Opaque and as large as the window, so a pixel that nothing else covers reads exactly
        // kBlack.
        const Ref<UiImage> background = Element<UiImage>(canvas, "Background", {}, Vector2(kSize));
        background->SetColor({0, 0, 0, 1});
    }
    void TearDown() override { desktop.reset(); }

    // The component comes back rather than the object, so that a test can set it up directly;
    // Owner() leads to the object when children or further components are to be added.
    template <class T>
    static Ref<T> Element(const Ref<SceneObject>& parent, const std::string& name, Vector2 position, Vector2 size) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent->GetTransform(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object->AddComponent<T>();
    }

    /// Draws one frame and gives the screen.
    static Image Frame() {
        // The callback writes to this local by reference, so the capture has to be delivered
        // during the step below, before the function returns.
        Image screen;
        Graphics::CaptureScreen([&](const Image& image) { screen = image; });
        ::Testing::StepFrames();
        return screen;
    }

    /// The pixel at a point from the screen's centre.
    static Pixel At(const Image& image, int x, int y) { return image.At(kSize.x / 2 + x, kSize.y / 2 + y); }

    std::unique_ptr<Desktop> desktop;
    Ref<SceneObject> canvas;
};

TEST_F(UiPixels, TextIsDrawnCrispOnWholePixelsAtEveryScale) {
    const Ref<CanvasScaler> scaler = canvas->AddComponent<CanvasScaler>();
    // The fractional position is on purpose: unless the glyph is moved to whole pixels, its edges
    // would fall between two rows and blend.
    const Ref<Text> text = Element<Text>(canvas, "Text", {0.3F, 0.4F}, {200, 100});
    text->SetText("H");
    text->SetFontSize(24);
    text->SetAlignment(TextAnchor::MiddleCenter);
    for (const float scale : {1.0F, 2.0F, 1.5F}) {
        // The new scale gets one frame to take effect before the picture is taken.
        scaler->scaleFactor = scale;
        ::Testing::StepFrames();
        const Image screen = Frame();
        // The bar of an H, seen down the column between its stems, is a run of fully lit pixels: the glyph's pixels
        // fall on the screen's, so none is blended with its neighbours above and below.
        int left = kSize.x;
        // The bounds start crossed, left at 320 and right at 0, so if no pixel is lit the
        // assertion after the loops fails instead of a meaningless column being measured.
        int right = 0;
        for (int x = 0; x < kSize.x; ++x) {
            for (int y = 0; y < kSize.y; ++y) {
                // The background has no red, so any red at all belongs to the text.
                if (screen.At(x, y).r == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_LT(left, right) << scale;
        // Halfway between the outermost lit columns lies the gap between the stems, where only the
        // bar crosses.
        const int column = (left + right) / 2;
        int lit = 0;
        int partial = 0;
        for (int y = 0; y < kSize.y; ++y) {
            const std::uint8_t value = screen.At(column, y).r;
            // Values from 250 up count as fully lit, which leaves room for slight rounding; 1 to
            // 249 count as a blended edge.
            lit += value >= 250 ? 1 : 0;
            partial += value > 0 && value < 250 ? 1 : 0;
        }
        // The bar must be at least as thick as the scale rounded down: 1, 2 and 1 pixels for
        // scales 1, 2 and 1.5.
        EXPECT_GE(lit, static_cast<int>(scale)) << scale;
        EXPECT_EQ(partial, 0) << "the bar's edges blur at " << scale;
    }
}

TEST_F(UiPixels, AMaskClipsWhatLiesOutsideIt) {
    // The mask spans -50 to 50 on both axes. The image is centred at x = 50 and 200 wide, so it
    // covers x from -50 to 150 and y from -100 to 100, filling the mask and reaching past it at
    // the right, top and bottom.
    const Ref<RectMask2D> mask = Element<RectMask2D>(canvas, "Mask", {}, {100, 100});
    const Ref<UiImage> red = Element<UiImage>(mask->Owner(), "Red", {50, 0}, {200, 200});
    red->SetColor({1, 0, 0, 1});
    ::Testing::StepFrames();
    const Image screen = Frame();
    EXPECT_EQ(At(screen, 0, 0), kRed);
    // The points sit two or three pixels on either side of the mask's edge, so a clip that is off
    // by more than that is noticed.
    EXPECT_EQ(At(screen, 48, 48), kRed);
    EXPECT_EQ(At(screen, -48, -48), kRed);
    EXPECT_EQ(At(screen, 52, 0), kBlack);
    EXPECT_EQ(At(screen, 0, 52), kBlack);
    EXPECT_EQ(At(screen, 0, -53), kBlack);
    EXPECT_EQ(At(screen, 100, 0), kBlack) << "clipped, though the image reaches there";
}

TEST_F(UiPixels, ASlicedImageKeepsItsCornersWhileItsMiddleStretches) {
    // Eight pixels square: a red border of two pixels around green.
    Bytes pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Columns and rows 0, 1, 6 and 7 form the border, which leaves a green square of four
            // by four.
            const bool edge = x < 2 || y < 2 || x >= 6 || y >= 6;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(edge ? 255 : 0),
                                         static_cast<std::uint8_t>(edge ? 0 : 255), 0, 255});
        }
    }
    const auto sprite = Make<Sprite>("Frame", Make<Picture>(8, 8, pixels), Rect{0, 0, 8, 8}, Vector2{0.5F, 0.5F});
    const Ref<UiImage> image = Element<UiImage>(canvas, "Frame", {}, {120, 80});
    image->SetSprite(sprite);
    // Two pixels on each side, matching the red border drawn above, so the corners keep their size
    // and only the green part stretches.
    image->SetBorder(Vector4(2));
    image->SetType(UiImage::ImageType::Sliced);
    // Sampled by nearest pixel, so that the colours stay exact where red meets green.
    SpriteTexture::Of(sprite.Get())->SetFilter(FilterMode::Point);
    ::Testing::StepFrames();
    const Image sliced = Frame();
    // From the lower left corner of the image: two red pixels, then green.
    const auto from = [](const Image& screen, int x, int y) {
        // The image is 120 by 80 and centred, so its lower left corner is 60 left of and 40 below
        // the middle of the screen.
        return screen.At(kSize.x / 2 - 60 + x, kSize.y / 2 - 40 + y);
    };
    EXPECT_EQ(from(sliced, 0, 40), kRed);
    EXPECT_EQ(from(sliced, 3, 40), kGreen);
    EXPECT_EQ(from(sliced, 10, 40), kGreen);
    // The right border starts at 120 - 2 = 118, so 116 is still green and 119 is red.
    EXPECT_EQ(from(sliced, 116, 40), kGreen);
    EXPECT_EQ(from(sliced, 119, 40), kRed);
    EXPECT_EQ(from(sliced, 60, 0), kRed);
    EXPECT_EQ(from(sliced, 60, 3), kGreen);
    EXPECT_EQ(from(sliced, 60, 79), kRed);

    image->SetType(UiImage::ImageType::Simple);
    const Image simple = Frame();
    // Without slicing, each of the 8 source pixels covers 120 / 8 = 15 on the screen, so x = 10
    // falls in the first red column.
    EXPECT_NE(from(simple, 10, 40), kGreen) << "stretched, the border is 30 pixels wide";
}

TEST_F(UiPixels, AScreenshotOfASmallWindow) {
    const Ref<UiImage> panel = Element<UiImage>(canvas, "Panel", {}, {300, 220});
    panel->SetColor({0.16F, 0.18F, 0.22F, 1});
    const Ref<Text> title = Element<Text>(panel->Owner(), "Title", {0, 90}, {280, 30});
    title->SetText("Levels");
    title->SetFontSize(22);
    title->SetAlignment(TextAnchor::MiddleCenter);

    for (int i = 0; i < 2; ++i) {
        // The two buttons stand at x = -70 and x = 70, level with each other near the bottom of
        // the panel.
        const Ref<Button> button =
            Element<Button>(panel->Owner(), i == 0 ? "Play" : "Quit", {-70.0F + 140 * i, -85}, {120, 36});
        // The image goes on the button's own object, so the coloured area and the button share one
        // rectangle.
        button->Owner()->AddComponent<UiImage>()->SetColor(i == 0 ? Color{0.2F, 0.55F, 0.3F, 1}
                                                                  : Color{0.6F, 0.2F, 0.2F, 1});
        const Ref<Text> label = Element<Text>(button->Owner(), "Label", {}, {120, 36});
        label->SetText(i == 0 ? "Play" : "Quit");
        label->SetFontSize(18);
        label->SetAlignment(TextAnchor::MiddleCenter);
    }

    const Ref<UiImage> view = Element<UiImage>(panel->Owner(), "List", {0, 5}, {280, 130});
    view->SetColor({0.1F, 0.1F, 0.12F, 1});
    view->Owner()->AddComponent<RectMask2D>();
    const Ref<ScrollRect> scroll = view->Owner()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The size starts at zero in both directions: the anchors set below stretch the width to the
    // view, and the fitter supplies the height from the rows.
    const Ref<RectTransform> content = Element<RectTransform>(view->Owner(), "Content", {}, {0, 0});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5F, 1});
    content->SetAnchoredPosition({});
    const Ref<VerticalLayoutGroup> rows = content->Owner()->AddComponent<VerticalLayoutGroup>();
    rows->spacing = 4;
    rows->padding = {6, 6, 6, 6};
    content->Owner()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->content = content;
    for (int i = 0; i < 8; ++i) {
        const Ref<UiImage> row = Element<UiImage>(content->Owner(), "Row", {}, {0, 28});
        row->SetColor(i % 2 ? Color{0.24F, 0.26F, 0.32F, 1} : Color{0.3F, 0.32F, 0.4F, 1});
        // This height is what the layout group adds up and the fitter then applies to the content;
        // the row's own size is not what counts.
        row->Owner()->AddComponent<LayoutElement>()->preferredHeight = 28;
        const Ref<Text> label = Element<Text>(row->Owner(), "Label", {}, {250, 28});
        // Only the third row gets a long label, to show how a wider text sits in its row.
        label->SetText("Level " + std::to_string(i + 1) + (i == 2 ? ": the long road past the hills" : ""));
        label->SetFontSize(15);
        label->SetAlignment(TextAnchor::MiddleLeft);
    }
    ::Testing::StepFrames(2);
    const Image screen = Frame();
    // Saved for looking at, not compared with a stored picture.
    SavePng(::Testing::BuildPath("ui_window.png"), screen);
    EXPECT_NE(At(screen, -70, -85), kBlack);
    // Padding, eight rows, seven gaps and padding again make 6 + 224 + 28 + 6 = 264. The view is
    // 130 high, so 134 remain to scroll.
    EXPECT_FLOAT_EQ(content->Size().y, 6 + 8 * 28 + 7 * 4 + 6);

    // Scrolled to the end, the last row stands at the bottom of the view.
    scroll->SetVerticalNormalizedPosition(0);
    ::Testing::StepFrames();
    SavePng(::Testing::BuildPath("ui_window_scrolled.png"), Frame());
}

} // namespace
} // namespace Engine
