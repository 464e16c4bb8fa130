#include "asset/asset_fixture.h"
#include "engine/desktop/desktop.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/frames.h"
#include "ui/emoji_text.h"
#include "ui/ui_blur_layer.h"
#include "ui/ui_content.h"

#include <gmock/gmock.h>

#include <cstdlib>

// The framework's shaders on the real device: what the blur backdrop and the emoji text put on the screen.

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Pixel = Image::Pixel;

constexpr Vector2Int kSize{320, 240};

/// An offscreen window with the framework's content registered.
class UiContentPixels : public testing::Test {
protected:
    void SetUp() override {
        // Mesa's software renderer draws on one thread: its own threads are not built for the thread checker.
        setenv("LP_NUM_THREADS", "0", 0);
        desktop = Desktop::Open({.title = "ui content test", .size = kSize, .offscreen = true});
        RegisterUiContent();
    }
    void TearDown() override { desktop.reset(); }

    /// A root canvas over the screen: an overlay, or drawn by `camera`.
    static Ref<SceneObject> NewCanvas(const std::string& name, const Ref<Camera>& camera, int order) {
        const Ref<SceneObject> object = SceneObject::New(name);
        object->AddComponent<RectTransform>();
        const Ref<Canvas> canvas = object->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        if (camera) {
            canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
            canvas->SetWorldCamera(camera);
        }
        return object;
    }

    template <class T>
    static Ref<T> Element(const Ref<SceneObject>& parent, const std::string& name, Vector2 position, Vector2 size) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent->GetTransform(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object->AddComponent<T>();
    }

    static Image Frame() {
        Image screen;
        Graphics::CaptureScreen([&](const Image& image) { screen = image; });
        ::Testing::StepFrames();
        return screen;
    }

    std::unique_ptr<Desktop> desktop;
};

TEST_F(UiContentPixels, TheBlurSoftensAnEdgeOfItsSnapshotAndKeepsTheFlatPartsFlat) {
    // What the blur's camera sees: white on the left half, black on the right.
    const Ref<SceneObject> eye = SceneObject::New("Eye");
    eye->SetActive(false);
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->background = {0, 0, 0, 1};
    const Ref<SceneObject> scene = NewCanvas("Scene", camera, 0);
    Element<UiImage>(scene, "White", {-kSize.x / 4.0F, 0}, {kSize.x / 2.0F, static_cast<float>(kSize.y)});

    // The backdrop that shows the blurred snapshot over everything.
    const Ref<SceneObject> overlay = NewCanvas("Overlay", nullptr, 10);
    const Ref<RawImage> backdrop = Element<RawImage>(overlay, "Backdrop", {}, Vector2(kSize));
    const Ref<UIBlurLayer> blur = eye->AddComponent<UIBlurLayer>();
    blur->_rawImage = backdrop;
    blur->blurColor = {1, 1, 1, 1};
    blur->blurIterations = 2;
    eye->SetActive(true);
    ::Testing::StepFrames(3);
    ASSERT_FALSE(blur->Enabled()) << "the snapshot is taken";

    const Image screen = Frame();
    const int row = kSize.y / 2;
    EXPECT_GE(screen.At(20, row).r, 250) << "far from the edge the white stays white";
    EXPECT_LE(screen.At(kSize.x - 20, row).r, 5) << "and the black black";
    int between = 0;
    for (int x = 0; x < kSize.x; ++x) {
        const std::uint8_t value = screen.At(x, row).r;
        between += value > 20 && value < 235 ? 1 : 0;
    }
    // A sharp edge has no pixel in between; the reduced and blurred one spreads over many.
    EXPECT_GE(between, 12);
    EXPECT_LE(between, kSize.x / 3);
    const std::uint8_t left = screen.At(kSize.x / 2 - 6, row).r;
    const std::uint8_t right = screen.At(kSize.x / 2 + 6, row).r;
    EXPECT_GT(left, right) << "the blur falls off from the white side to the black";
}

TEST_F(UiContentPixels, AnEmojiSquareShowsItsPictureAndTheLettersBesideItKeepTheirColour) {
    ::Testing::AssetPackage package;
    // The picture's lower half is red, its upper half blue; the tag shows the blue half.
    package.Write("Bundles/emoji/Other/TextAsset/Emoji/emoji_txt.txt",
                  "id\ttag\tname\tx\ty\tsize\n1\t[b]\tb\t0\t0.5\t0.5\n");
    package.Start();
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) picture.Set(x, y, y < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255});
    }
    const Ref<Material> material = Make<Material>(Shader::Find("UI/EmojiText"));
    material->SetTexture("_EmojiTex", Make<Texture2D>(picture));

    const Ref<SceneObject> canvas = NewCanvas("Canvas", nullptr, 0);
    Element<UiImage>(canvas, "Background", {}, Vector2(kSize))->SetColor({0, 0, 0, 1});
    const Ref<EmojiText> text = Element<EmojiText>(canvas, "Text", {}, {300, 80});
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetColor({0, 1, 0, 1});
    text->SetMaterial(material);
    text->SetText("W[b]W");
    ::Testing::StepFrames(2);
    const Image screen = Frame();

    int blue = 0, red = 0, green = 0;
    for (int y = 0; y < kSize.y; ++y) {
        for (int x = 0; x < kSize.x; ++x) {
            const Pixel p = screen.At(x, y);
            blue += p.b > 200 && p.r < 40 && p.g < 40 ? 1 : 0;
            red += p.r > 200 && p.g < 40 && p.b < 40 ? 1 : 0;
            green += p.g > 200 && p.r < 40 && p.b < 40 ? 1 : 0;
        }
    }
    // A square of the line's height, some 40 pixels a side, in the picture's blue; letters in the text's green.
    EXPECT_GT(blue, 900);
    EXPECT_EQ(red, 0) << "only the tagged half of the picture shows";
    EXPECT_GT(green, 200);
}

} // namespace
} // namespace Tarn::Framework::UI
