/*
 * Draws a black mask over a green ground offscreen, lets its hole close to a fixed radius and
 * reads single pixels inside and outside it. Green means that the ground shows through, black that
 * the shade covers it. Canvas and screen have the same size, so canvas units are used as pixels.
 */
#include "battle/presentation/guide_mask.h"
#include "engine/content/picture.h"
#include "engine/desktop/desktop.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "ui/oskal_root.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace pell::ruk {
namespace {

using Engine::Image;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;

constexpr Engine::Vector2Int kSize{320, 240};
constexpr Image::Pixel kBlack{0, 0, 0, 255};
constexpr Image::Pixel kGreen{0, 255, 0, 255};

TEST(GuideMaskPixels, TheShadeCoversTheScreenButForTheHole) {
    // Mesa's software renderer draws on one thread: its own threads are not built for the thread checker.
    setenv("LP_NUM_THREADS", "0", 0);
    const std::unique_ptr<Engine::Desktop> desktop =
        Engine::Desktop::Open({.title = "mask test", .size = kSize, .offscreen = true});
    Engine::RegisterUiTypes();
    const Ref<SceneObject> canvas = SceneObject::New("Canvas");
    canvas->AddComponent<Engine::RectTransform>();
    canvas->AddComponent<OskalRoot>()->m_Canvas = canvas->AddComponent<Engine::Canvas>();
    const auto element = [&](const std::string& name, Engine::Color color) {
        const Ref<SceneObject> object = SceneObject::New(name);
        const Ref<Engine::RectTransform> rect = object->AddComponent<Engine::RectTransform>();
        rect->SetParent(canvas->GetTransform(), false);
        rect->SetSizeDelta(Vector2(kSize));
        object->AddComponent<Engine::UiImage>()->SetColor(color);
        return object;
    };
    // The ground is made before the mask, so the mask is drawn over it.
    element("Ground", {0, 1, 0, 1});
    // The mask is opaque black, so shaded pixels can be compared exactly.
    const Ref<GuideMask> mask = element("Mask", {0, 0, 0, 1})->AddComponent<GuideMask>();
    mask->descTrans = SceneObject::New("Description")->AddComponent<Engine::RectTransform>();
    ::Testing::StepFrames(1);

    // The hole starts wide and closes over time. The 240 frames that follow let it settle at 30
    // before the capture.
    mask->SetMaskCenterSilder({60, -20, 0, 0}, 30, nullptr);
    ::Testing::StepFrames(240);
    Image screen;
    Engine::Graphics::CaptureScreen([&](const Image& image) { screen = image; });
    ::Testing::StepFrames(1);
    // Offsets count from the middle of the screen: (60, -20) is pixel (220, 100).
    const auto at = [&](int x, int y) { return screen.At(kSize.x / 2 + x, kSize.y / 2 + y); };
    EXPECT_EQ(at(60, -20), kGreen);
    // Probes 25 and 35 units from the centre bracket the radius of 30 with 5 pixels to spare on
    // either side, so a soft edge does not matter.
    EXPECT_EQ(at(60 + 25, -20), kGreen);
    EXPECT_EQ(at(60 + 35, -20), kBlack);
    EXPECT_EQ(at(-100, 50), kBlack);
}

} // namespace
} // namespace pell::ruk
