/*
 * Draws the sample's skinned figures on a real offscreen device and checks the captured pictures
 * and the number of draws. SetUp puts a counting wrapper in front of the device, opens the packed
 * content and places the camera. A test then makes a world with the drawing system it is about,
 * fills it with units and takes a picture with Frame. Pictures are compared pixel by pixel or
 * judged by how many pixels are blue or red.
 */
#include "battle/components/authoring_types.h"
#include "battle/components/components.h"
#include "battle/components/soldier_authoring.h"
#include "battle/render/draw_systems.h"
#include "battle/render/render_test_system.h"
#include "battle/render/skinning.h"
#include "engine/content/resources.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/gl_device.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/paths.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Image;
using Engine::Ref;
using Engine::RenderMesh;
using Engine::Vector3;
using Engine::Vector4;
using Engine::World;

constexpr Engine::Vector2Int kSize{640, 400};

/// Passes each call on to the real device and counts the draws.
class CountingDevice final : public Engine::Device {
public:
    // Only a reference is kept, so the inner device has to be alive for every call passed on.
    explicit CountingDevice(Engine::Device& inner) : inner_(inner) {}
    const Engine::DeviceInfo& Info() const override { return inner_.Info(); }
    Engine::Vector2Int ScreenSize() const override { return inner_.ScreenSize(); }
    bool SupportsFormat(Engine::RenderTextureFormat format) const override { return inner_.SupportsFormat(format); }
    void BeginFrame() override {
        // The count starts again with each frame, so a test reads the draws of the latest frame
        // and no running total.
        draws = 0;
        inner_.BeginFrame();
    }
    void SetTarget(const Engine::RenderTexture* target, Engine::RectInt viewport) override {
        inner_.SetTarget(target, viewport);
    }
    void SetMatrices(const Engine::Matrix4& view, const Engine::Matrix4& projection) override {
        inner_.SetMatrices(view, projection);
    }
    void Clear(bool color, bool depth, Engine::Color background) override { inner_.Clear(color, depth, background); }
    void Draw(const Engine::DrawCommand& command) override {
        ++draws;
        inner_.Draw(command);
    }
    Image ReadPixels(const Engine::RenderTexture* source, Engine::RectInt rect) override {
        return inner_.ReadPixels(source, rect);
    }
    void EndFrame() override { inner_.EndFrame(); }

    int draws = 0;

private:
    Engine::Device& inner_;
};

/// The sample's baked figures on the offscreen device, seen from above and in front by one camera.
class SkinnedDrawingPixels : public testing::Test {
protected:
    void SetUp() override {
        // The desktop comes first because the counter wraps its device; the counter then takes
        // that device's place in Graphics, so that draws pass through it.
        desktop = Engine::Desktop::Open({.title = "test", .size = kSize, .offscreen = true});
        counting = std::make_shared<CountingDevice>(*desktop->Device());
        Engine::Graphics::SetDevice(counting);
        RegisterSkinnedDrawing();
        RegisterAuthoringTypes();
        Tarn::Pack::WriteResourcesFolder(Testing::SourcePath("sample/content/Resources"), folder / "Resources.bundle");
        Engine::Resources::Open(folder / "Resources.bundle");
        const Ref<Engine::SceneObject> eye = Engine::SceneObject::New("camera");
        eye->GetTransform()->SetPosition({0, 5, 9});
        eye->GetTransform()->LookAt({0, 0.8F, 0});
        const Ref<Engine::Camera> camera = eye->AddComponent<Engine::Camera>();
        camera->fieldOfView = 45;
        camera->background = {0.1F, 0.12F, 0.1F, 1};
    }
    void TearDown() override {
        // The world goes while the desktop and its device still exist.
        world.reset();
        desktop.reset();
    }

    static Ref<GPUSkinningAnimation> Figure(const char* kind) {
        Ref<GPUSkinningAnimation> figure =
            Engine::Resources::Load<GPUSkinningAnimation>(std::string("Prefab/Battle/Skin/") + kind);
        // An expectation and no assertion: a kind that fails to load is named in the output, but
        // the test goes on.
        EXPECT_TRUE(figure && figure->HasFigure()) << kind;
        return figure;
    }

    /// A world that draws with `S` beside the stock renderer.
    template <class... S>
    void MakeWorld() {
        // Replaces the world of an earlier call together with its units, so a test can draw the
        // same scene again with another system. Entities of the old world must not be used
        // afterwards; loaded figures stay valid.
        world = std::make_unique<World>();
        world->CreateSystems<Engine::UpdatePresentationSystemGroup, Engine::RenderMeshSystem, S...>();
    }

    /// A unit of a figure at a place, turned to the camera, showing frame `frame` of clip `clip`.
    Entity Unit(const Ref<GPUSkinningAnimation>& figure, bool monster, Vector3 at, int clip, int frame,
                const Ref<Engine::Material>& material = nullptr) {
        const GPUSkinningClip& shown = figure->clips.at(static_cast<std::size_t>(clip));
        // Clip 0 is given as four zeros whatever the frame. For other clips x is the frame and y
        // the clip's own offset, so frame 5 of clip 1 becomes (5, clips[1].pixelSegmentation, 0,
        // 0).
        const Vector4 value = clip == 0 ? Vector4{} : Vector4(static_cast<float>(frame), shown.pixelSegmentation, 0, 0);
        return world->CreateEntity(
            RenderMesh{figure->SkinnedMesh(), material ? material : figure->SkinMaterial(monster), 0, 0,
                       Engine::Shadows::Off, false},
            Engine::LocalToWorld{
                Engine::ComposeMatrix(at, Engine::FromEuler({0, monster ? 200.0F : 160.0F, 0}), Vector3{1})},
            GPUSkinMaterialProperty{value});
    }

    /// A small scene of every kind: blue walkers and strikers, red riders, one falling.
    void Populate(const Ref<Engine::Material>& only = nullptr) {
        const char* const kinds[] = {"ShortInfantry", "LongInfantry", "RemotelyInfantry", "LightCavalry",
                                     "HeavyCavalry"};
        // Two rows of five, at x = -4, -2, 0, 2 and 4. The front row shows clip 1 at frames 0, 3,
        // 6, 9 and 12; the monsters behind show clip 2 at frames 4, 7, 10 and 13, and the last one
        // clip 3 at frame 16.
        for (int i = 0; i < 5; ++i) {
            const float x = -4.0F + 2.0F * static_cast<float>(i);
            Unit(Figure(kinds[i]), false, {x, 0, 1.5F}, 1, 3 * i, only);
            Unit(Figure(kinds[i]), true, {x, 0, -1.5F}, i == 4 ? 3 : 2, 4 + 3 * i, only);
        }
    }

    Image Frame() {
        Image screen;
        // The capture has to be asked for before the frame is drawn. The callback writes to a
        // local variable, so the picture is returned only after StepFrames.
        Engine::Graphics::CaptureScreen([&](const Image& image) { screen = image; });
        world->Update(Testing::kFrame);
        world->UpdatePresentation();
        Testing::StepFrames();
        return screen;
    }

    // Counts pixels, not channels: the first channel that is off by more than the tolerance
    // settles a pixel. With tolerance 8, 100 against 108 passes and 100 against 109 differs. Alpha
    // is left out. The loop follows the size of the first picture, so both must be equally large.
    static int Differing(const Image& a, const Image& b, int tolerance) {
        int differing = 0;
        for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(a.pixels[i + c] - b.pixels[i + c]) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
        return differing;
    }

    /// Pixels that are not the background, and those that are mostly blue or mostly red.
    struct Census {
        int figure = 0;
        int blue = 0;
        int red = 0;
    };
    static Census Count(const Image& image) {
        Census census;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            const int r = image.pixels[i];
            const int g = image.pixels[i + 1];
            const int b = image.pixels[i + 2];
            // The camera's background (0.1, 0.12, 0.1) is (26, 31, 26) in bytes. A pixel belongs
            // to a figure when its three distances from that add up to more than 6.
            if (std::abs(r - 26) + std::abs(g - 31) + std::abs(b - 26) > 6) ++census.figure;
            // For example (20, 60, 100) is blue, as 100 is over 80 and over 90, while (50, 60,
            // 100) is not, as 100 is under 110.
            if (b > r + 60 && b > g + 30) ++census.blue;
            if (r > b + 60 && r > g + 60) ++census.red;
        }
        return census;
    }

    static void Keep(const Image& image, const char* name) {
        Engine::SavePng(Testing::BuildPath(std::string(name) + ".png"), image);
    }

    Testing::TempFolder folder;
    std::unique_ptr<Engine::Desktop> desktop;
    std::shared_ptr<CountingDevice> counting;
    std::unique_ptr<World> world;
};

TEST_F(SkinnedDrawingPixels, TheInstancedDrawingAndTheFallbackGiveTheSamePicture) {
    MakeWorld<DrawGpuSkinMeshSystem>();
    Populate();
    const Image instanced = Frame();
    // Five kinds with two materials each make ten different render meshes, so nothing can be drawn
    // together here and the count equals that of the fallback.
    EXPECT_EQ(counting->draws, 10) << "ten render meshes, one draw each";
    Keep(instanced, "skinned_units");

    MakeWorld<SimpleDrawMeshSystem>();
    Populate();
    const Image simple = Frame();
    EXPECT_EQ(counting->draws, 10) << "one draw per unit";

    // Two empty pictures would be equal too, so the census first shows that figures of both
    // colours are in view.
    const Census census = Count(instanced);
    EXPECT_GT(census.figure, 3000);
    EXPECT_GT(census.blue, 300);
    EXPECT_GT(census.red, 300);
    // With tolerance 0 no colour channel of a pixel may be off even by one.
    EXPECT_EQ(Differing(instanced, simple, 0), 0);
}

TEST_F(SkinnedDrawingPixels, TheFrameValueMovesTheFigure) {
    MakeWorld<DrawGpuSkinMeshSystem>();
    const Ref<GPUSkinningAnimation> figure = Figure("ShortInfantry");
    // The three pictures share figure, place and camera; only the clip and frame differ, so a
    // change in the picture comes from the skinning value.
    Unit(figure, false, {0, 0, 0}, 1, 0);
    const Image first = Frame();
    MakeWorld<DrawGpuSkinMeshSystem>();
    Unit(figure, false, {0, 0, 0}, 1, 5);
    const Image stride = Frame();
    MakeWorld<DrawGpuSkinMeshSystem>();
    Unit(figure, false, {0, 0, 0}, 3, 19);
    const Image fallen = Frame();
    EXPECT_GT(Differing(first, stride, 8), 100) << "a quarter of the walk swings legs and arms";
    EXPECT_GT(Differing(first, fallen, 8), 1000) << "the dead lie on their backs";
}

TEST_F(SkinnedDrawingPixels, TwoThousandUnitsOfOneKindTakeOneDrawCallOnTheRealDevice) {
    // On a device with a lower limit the units would be split over several draws and the count of
    // 1 could not hold.
    ASSERT_GE(Engine::Graphics::Info().maxInstancesPerDraw, 2000);
    MakeWorld<DrawGpuSkinMeshSystem>();
    const Ref<GPUSkinningAnimation> figure = Figure("LightCavalry");
    for (int i = 0; i < 2000; ++i) {
        // A grid of 50 columns and 40 rows running away from the camera. Unit 73 stands in column
        // 23 of row 1, at x = -0.8 and z = -0.8, and shows frame 13, so units in one draw have
        // different values.
        Unit(figure, true, {static_cast<float>(i % 50) * 0.4F - 10, 0, static_cast<float>(i / 50) * -0.8F}, 1, i % 20);
    }
    const Image screen = Frame();
    EXPECT_EQ(counting->draws, 1);
    EXPECT_GT(Count(screen).red, 2000);
}

TEST_F(SkinnedDrawingPixels, TheTestRendererPlacesItsInstancesFromTheBuffers) {
    const Ref<GPUSkinningAnimation> figure = Figure("HeavyCavalry");
    MakeWorld<DrawGpuSkinMeshSystem>();
    Unit(figure, true, {-2, 0, 0}, 0, 0);
    Unit(figure, true, {2, 0, 0}, 0, 0);
    const Image instanced = Frame();

    MakeWorld<RenderSystem>();
    // The same figure and side with the test shader in place of the usual one.
    const Ref<Engine::Material> test = figure->SkinMaterial(true, kSkinningTestShader);
    for (const Entity unit : {Unit(figure, true, {-2, 0, 0}, 0, 0, test), Unit(figure, true, {2, 0, 0}, 0, 0, test)}) {
        world->AddComponent<RenderTest>(unit);
    }
    const Image tested = Frame();
    // This world has no skinned drawing system, so a single draw also means that the stock
    // renderer left both units alone.
    EXPECT_EQ(counting->draws, 1) << "one indirect draw for both";
    EXPECT_GT(Count(tested).red, 300);
    // Looser than the comparison with the fallback: channels may be off by 2, and up to 19 pixels
    // by more.
    EXPECT_LT(Differing(instanced, tested, 2), 20) << "the same pose in the same places";
}

} // namespace
} // namespace pell::ruk::systems
