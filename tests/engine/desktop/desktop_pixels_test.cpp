/*
 * Draws small scenes through the real OpenGL ES device and checks the pixels that come back, then
 * feeds window events in and checks the input that comes out. The fixture opens an offscreen
 * desktop for each test and closes it after, as a second one cannot be open beside it. A test
 * makes a camera, submits draws and steps a frame, mostly through Frame, which returns the
 * captured screen; At turns a point of the camera's view into a pixel. Images count their rows
 * from the bottom.
 */
#include "engine/desktop/desktop.h"

#include "engine/base/file.h"
#include "engine/desktop/gl_device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/post_render_hook.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/paths.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

namespace Engine {
namespace {

using Pixel = Image::Pixel;
using Testing::StepFrames;

// Three to two, so a camera with a half height of 1 sees 1.5 to each side, and one unit of the
// view is 64 pixels. Many expected columns and rows below rest on this size.
constexpr Vector2Int kSize{192, 128};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

/// Passes each call on to the real device and counts the draws.
class CountingDevice final : public Device {
public:
    explicit CountingDevice(Device& inner) : inner_(inner) {}
    const DeviceInfo& Info() const override { return inner_.Info(); }
    Vector2Int ScreenSize() const override { return inner_.ScreenSize(); }
    bool SupportsFormat(RenderTextureFormat format) const override { return inner_.SupportsFormat(format); }
    void BeginFrame() override { inner_.BeginFrame(); }
    void SetTarget(const RenderTexture* target, RectInt viewport) override { inner_.SetTarget(target, viewport); }
    void SetMatrices(const Matrix4& view, const Matrix4& projection) override { inner_.SetMatrices(view, projection); }
    void Clear(bool color, bool depth, Color background) override { inner_.Clear(color, depth, background); }
    void Draw(const DrawCommand& command) override {
        ++draws;
        inner_.Draw(command);
    }
    Image ReadPixels(const RenderTexture* source, RectInt rect) override { return inner_.ReadPixels(source, rect); }
    void EndFrame() override { inner_.EndFrame(); }

    int draws = 0;

private:
    // Not owned: the wrapped device must outlive this one.
    Device& inner_;
};

// Each instance brings its own matrix and tint as vertex inputs. The tint's name is the one under
// which the test sets the values in its property block.
const char* const kInstancedVertex = R"(#version 310 es
in vec3 tarn_Position;
in mat4 tarn_ObjectToWorld;
in vec4 _Tint;
uniform mat4 tarn_MatrixVP;
out vec4 tint;
void main() {
    tint = _Tint;
    gl_Position = tarn_MatrixVP * tarn_ObjectToWorld * vec4(tarn_Position, 1.0);
}
)";

// Takes no object matrix: the instance number picks a vector from the buffer, whose xyz is the
// centre and whose w is the size. With {1, 0, 0, 0.5} a corner at x 0.5 lands at 0.5 * 0.5 + 1 =
// 1.25.
const char* const kPlacedVertex = R"(#version 310 es
in vec3 tarn_Position;
layout(std430, binding = 2) readonly buffer Placement { vec4 placement[]; };
uniform mat4 tarn_MatrixVP;
out vec4 tint;
void main() {
    vec4 place = placement[gl_InstanceID];
    tint = vec4(0.0, 1.0, 0.0, 1.0);
    gl_Position = tarn_MatrixVP * vec4(tarn_Position * place.w + place.xyz, 1.0);
}
)";

const char* const kTintFragment = R"(#version 310 es
precision mediump float;
in vec4 tint;
out vec4 color;
void main() {
    color = tint;
}
)";

/// Pass 0 copies; pass 1 keeps only the red of "_MainTex" and adds "_Add".
const char* const kRedFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Add;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    color = vec4(texture(_MainTex, uv).r, 0.0, 0.0, 1.0) + _Add;
}
)";

class DesktopPixels : public testing::Test {
protected:
    void SetUp() override {
        desktop = Desktop::Open({.title = "test", .size = kSize, .offscreen = true});
        quad = Mesh::Quad();
    }
    void TearDown() override { desktop.reset(); }

    /// An orthographic camera at the origin that sees from (-1.5, -1) to (1.5, 1).
    Ref<Camera> NewCamera(Color background = {0, 0, 0, 1}) {
        const Ref<SceneObject> object = SceneObject::New("camera");
        object->GetTransform()->SetPosition({0, 0, -5});
        const Ref<Camera> camera = object->AddComponent<Camera>();
        camera->orthographic = true;
        camera->halfHeight = 1;
        camera->background = background;
        return camera;
    }

    /// Draws one frame and gives the screen.
    Image Frame() {
        Image screen;
        // The capture is requested before the frame is stepped. The callback writes to a local by
        // reference, so it has to run inside StepFrames, before this method returns.
        Graphics::CaptureScreen([&](const Image& image) { screen = image; });
        StepFrames();
        EXPECT_EQ(screen.width, kSize.x);
        return screen;
    }

    /// The pixel at the point of the camera's view, from -1.5 to 1.5 across and -1 to 1 up.
    static Pixel At(const Image& image, float x, float y) {
        // For example x 0.5 gives (0.5 + 1.5) / 3 * 192 = column 128, and y -0.5 gives 0.5 / 2 *
        // 128 = row 32 from the bottom. The right and upper edges themselves, 1.5 and 1, fall one
        // past the last pixel.
        return image.At(ToInt((x + 1.5F) / 3 * static_cast<float>(image.width)),
                        ToInt((y + 1) / 2 * static_cast<float>(image.height)));
    }

    std::unique_ptr<Desktop> desktop;
    Ref<Mesh> quad;
};

TEST_F(DesktopPixels, OpensAnOffscreenContextThatCanRunTheInstancedDrawing) {
    const DeviceInfo& info = Graphics::Info();
    EXPECT_THAT(info.name, testing::HasSubstr("OpenGL ES 3."));
    EXPECT_TRUE(info.supportsComputeShaders);
    EXPECT_GE(info.maxVertexStorageBuffers, 4);
    EXPECT_GE(info.maxComputeStorageBuffers, 5);
    EXPECT_EQ(Screen::Width(), kSize.x);
    EXPECT_EQ(Screen::Height(), kSize.y);
    EXPECT_TRUE(Graphics::GetDevice().SupportsFormat(RenderTextureFormat::R11G11B10Float));
    EXPECT_EQ(info.defaultHdrFormat, RenderTextureFormat::R11G11B10Float);
    EXPECT_THROW(Desktop::Open({.offscreen = true}), InvalidOperationError);
}

TEST_F(DesktopPixels, CameraClearsItsRectangleToItsColour) {
    const Ref<Camera> left = NewCamera({1, 0, 0, 1});
    // Viewports are fractions of the screen: half of 192 is 96, so column 95 is the last red one
    // and column 96 the first blue one.
    left->viewport = {0, 0, 0.5F, 1};
    const Ref<Camera> right = NewCamera({0, 0, 1, 1});
    right->viewport = {0.5F, 0, 0.5F, 1};
    const Image screen = Frame();
    EXPECT_EQ(screen.At(0, 0), kRed);
    EXPECT_EQ(screen.At(95, 127), kRed);
    EXPECT_EQ(screen.At(96, 0), kBlue);
    EXPECT_EQ(screen.At(191, 127), kBlue);
}

TEST_F(DesktopPixels, TexturedQuadShowsItsPictureTheRightWayUp) {
    const Ref<Camera> camera = NewCamera();
    Image picture(2, 2);
    picture.Set(0, 0, kRed);   // Lower left.
    picture.Set(1, 0, kGreen); // Lower right.
    picture.Set(0, 1, kBlue);  // Upper left.
    picture.Set(1, 1, kWhite);
    const Ref<Texture2D> texture = Make<Texture2D>(picture);
    // Point filtering gives each pixel one whole texel, which the exact comparisons below need.
    texture->SetFilter(FilterMode::Point);
    const Ref<Material> material = Make<Material>(Shader::Find("Engine/Unlit"));
    material->SetMainTexture(texture);
    // The quad is one unit wide, so scaled by 2 it covers -1 to 1. The four samples below sit in
    // the middle of a texel each, and x -1.3 lies outside, on the background.
    Graphics::Draw(quad, ComposeMatrix({0, 0, 0}, kNoRotation, {2, 2, 1}), material);

    const Image screen = Frame();
    EXPECT_EQ(At(screen, -0.5F, -0.5F), kRed);
    EXPECT_EQ(At(screen, 0.5F, -0.5F), kGreen);
    EXPECT_EQ(At(screen, -0.5F, 0.5F), kBlue);
    EXPECT_EQ(At(screen, 0.5F, 0.5F), kWhite);
    EXPECT_EQ(At(screen, -1.3F, 0), (Pixel{0, 0, 0, 255}));

    // A tint halves the green; the draw's own values win over the material's.
    PropertyBlock block;
    block.SetColor("_Color", {1, 0.5F, 1, 1});
    Graphics::Draw(quad, ComposeMatrix({0, 0, 0}, kNoRotation, {2, 2, 1}), material, {}, 0, &block);
    // Full green times 0.5 is 127.5, hence the tolerance of one.
    EXPECT_NEAR(At(Frame(), 0.5F, -0.5F).g, 128, 1);
}

TEST_F(DesktopPixels, TextureSamplingFollowsItsFilterAndWrapModes) {
    const Ref<Camera> camera = NewCamera();
    Image picture(2, 1);
    picture.Set(0, 0, kRed);
    picture.Set(1, 0, kBlue);
    const Ref<Texture2D> texture = Make<Texture2D>(picture);
    const Ref<Material> material = Make<Material>(Shader::Find("Engine/Unlit"));
    material->SetMainTexture(texture);

    // A quad over the whole view whose texture coordinates run across the picture twice.
    const Ref<Mesh> twice = Mesh::Quad();
    // u runs from 0 to 2 over the width, so each quarter of the view shows one texel.
    twice->SetUvs(0, std::vector<Vector2>{{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    const Matrix4 full = ComposeMatrix({}, kNoRotation, {3, 2, 1});
    struct Case {
        FilterMode filter;
        WrapMode wrap;
        Pixel quarters[4];
    };
    const Case cases[] = {
        {FilterMode::Point, WrapMode::Repeat, {kRed, kBlue, kRed, kBlue}},
        {FilterMode::Point, WrapMode::Clamp, {kRed, kBlue, kBlue, kBlue}},
        {FilterMode::Point, WrapMode::Mirror, {kRed, kBlue, kBlue, kRed}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(EnumName(each.wrap));
        texture->SetFilter(each.filter);
        texture->SetWrap(each.wrap);
        Graphics::Draw(twice, full, material);
        const Image screen = Frame();
        for (int quarter = 0; quarter < 4; ++quarter) {
            // The middles of the quarters, x -1.125, -0.375, 0.375 and 1.125, have u 0.25, 0.75,
            // 1.25 and 1.75. Past 1, Repeat starts again from 0, Clamp stays on the last texel,
            // and Mirror runs back, so 1.25 reads at 0.75, blue, and 1.75 at 0.25, red.
            EXPECT_EQ(At(screen, -1.5F + 0.375F + 0.75F * static_cast<float>(quarter), 0), each.quarters[quarter]);
        }
    }

    // Bilinear filtering blends the two texels half way.
    texture->SetFilter(FilterMode::Bilinear);
    texture->SetWrap(WrapMode::Clamp);
    Graphics::Draw(quad, full, material);
    // The view's centre has u 0.5, midway between the texel centres at 0.25 and 0.75. Pixel column
    // 96 has its own centre a little to the right, so the two shares are not quite equal.
    const Pixel middle = At(Frame(), 0, 0);
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_NEAR(middle.b, 128, 3);
}

TEST_F(DesktopPixels, CameraDrawsIntoARenderTextureThatIsCopiedThroughANumberedPass) {
    const ShaderPass copy = Shader::Find("Engine/Copy")->Pass(0);
    // Pass 1 borrows the vertex shader and state of the built-in copy, so the two passes differ in
    // the fragment shader alone.
    const Ref<Shader> shader = Shader::Register("Test/Red", {copy, {copy.vertex, kRedFragment, copy.state}});
    const Ref<Material> material = Make<Material>(shader);
    material->SetVector("_Add", {0, 0, 0.5F, 0});
    const Ref<Camera> camera = NewCamera({0.8F, 0.6F, 0.4F, 1});

    for (const RenderTextureFormat format :
         {RenderTextureFormat::Rgba8, RenderTextureFormat::RgbaHalf, RenderTextureFormat::R11G11B10Float}) {
        SCOPED_TRACE(EnumName(format));
        const Ref<RenderTexture> picture = Make<RenderTexture>(32, 16, 24, format);
        // From here the camera fills the texture instead of the screen. The check below reads the
        // texture's last pixel, where 0.6 of green is 153.
        camera->target = picture;
        StepFrames();
        // The packed format keeps six bits of a green channel's fraction.
        EXPECT_NEAR(Graphics::GetDevice().ReadPixels(picture.Get(), {0, 0, 32, 16}).At(31, 15).g, 153, 3);

        const Ref<RenderTexture> result = RenderTexture::Temporary(16, 8);
        // Pass 1 keeps red, 0.8 * 255 = 204, drops green, and takes blue from _Add alone, 0.5 *
        // 255 = 127.5. The target is half as large each way, which does not matter for a picture
        // of one colour.
        Graphics::Copy(picture, result, material, 1);
        const Image image = Graphics::GetDevice().ReadPixels(result.Get(), {0, 0, 16, 8});
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(15, 7), std::pair(8, 4)}) {
            const Pixel pixel = image.At(x, y);
            EXPECT_NEAR(pixel.r, 204, 3);
            EXPECT_EQ(pixel.g, 0);
            EXPECT_NEAR(pixel.b, 128, 1);
        }
        // The texture is borrowed, so each round gives it back before the next one asks.
        RenderTexture::ReleaseTemporary(result);
    }
}

/// Inverts the camera's picture on its way to the screen.
struct Inverter : SceneComponent, PostRenderHook {
    void OnPicture(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override {
        Graphics::Copy(source, destination, material);
    }
    Ref<Material> material;
};

TEST_F(DesktopPixels, PostRenderHookReplacesTheCameraPictureOnTheScreen) {
    const char* const invert = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    // The texel size proves the picture is the camera's rectangle: 96 × 128 pixels.
    color = vec4(1.0 - texture(_MainTex, uv).rgb, 1.0) * vec4(1.0, _MainTex_TexelSize.z / 96.0, _MainTex_TexelSize.w / 128.0, 1.0);
}
)";
    const ShaderPass copy = Shader::Find("Engine/Copy")->Pass(0);
    // Cyan, whose inverse is red: 1 - 0, 1 - 1, 1 - 1.
    const Ref<Camera> camera = NewCamera({0, 1, 1, 1});
    camera->viewport = {0.5F, 0, 0.5F, 1};
    const Ref<Inverter> inverter = camera->Owner()->AddComponent<Inverter>();
    inverter->material = Make<Material>(Shader::Register("Test/Invert", {{copy.vertex, invert, copy.state}}));
    const Ref<Camera> background = NewCamera({0, 0, 1, 1});
    // The lower order draws first. This camera covers the whole screen, so drawn later it would
    // wipe out the inverted half.
    background->order = -1;

    const Image screen = Frame();
    EXPECT_EQ(screen.At(180, 60), kRed);
    EXPECT_EQ(screen.At(20, 60), kBlue);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
}

TEST_F(DesktopPixels, ManyQuadsTakeOneInstancedDrawWithAVectorEach) {
    auto counting = std::make_shared<CountingDevice>(*desktop->Device());
    // The counter stands between Graphics and the real device from here on. It only refers to the
    // desktop's device, so the test's last line puts that one back before TearDown closes the
    // desktop.
    Graphics::SetDevice(counting);
    const Ref<Camera> camera = NewCamera();
    const Ref<Material> material = Make<Material>(Shader::Register(
        "Test/Instanced", {{kInstancedVertex, kTintFragment, {BlendMode::Opaque, true, true, CullMode::Back}}}));

    // A grid of 12 × 8 quads, each a quarter wide, coloured by its column.
    std::vector<Matrix4> matrices;
    std::vector<Vector4> tints;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 12; ++column) {
            const Vector3 center(-1.5F + 0.125F + 0.25F * static_cast<float>(column),
                                 -1 + 0.125F + 0.25F * static_cast<float>(row), 0);
            // The centres are 0.25 apart but the quads 0.2 wide, which leaves a gap of 0.05, about
            // three pixels, for the background check below.
            matrices.push_back(ComposeMatrix(center, kNoRotation, {0.2F, 0.2F, 1}));
            // Filled in step with the matrices: entry n of both lists belongs to instance n. Red
            // grows by column and green by row, so a tint given to the wrong instance shows.
            tints.emplace_back(static_cast<float>(column) / 11, static_cast<float>(row) / 7, 1, 1);
        }
    }
    PropertyBlock block;
    block.SetVectorArray("_Tint", tints);
    Graphics::DrawInstanced(quad, 0, material, matrices, &block);
    const Image screen = Frame();
    EXPECT_EQ(counting->draws, 1);

    for (const auto& [column, row] : {std::pair(0, 0), std::pair(11, 0), std::pair(5, 3), std::pair(11, 7)}) {
        const Pixel pixel = At(screen, -1.5F + 0.125F + 0.25F * static_cast<float>(column),
                               -1 + 0.125F + 0.25F * static_cast<float>(row));
        // Integer division rounds down: column 5 expects 1275 / 11 = 115 where the exact value is
        // 115.9. The tolerance covers this and the rounding of the colour.
        EXPECT_NEAR(pixel.r, column * 255 / 11, 2) << column << "," << row;
        EXPECT_NEAR(pixel.g, row * 255 / 7, 2) << column << "," << row;
        EXPECT_EQ(pixel.b, 255);
    }
    // Between the quads lies the background.
    EXPECT_EQ(At(screen, -1.5F + 0.25F, -1 + 0.25F), (Pixel{0, 0, 0, 255}));

    // One object drawn on its own takes the one vector of its block, by the same name.
    block.Clear();
    block.SetVector("_Tint", {1, 1, 0, 1});
    Graphics::Draw(quad, Matrix4(1), material, {}, 0, &block);
    EXPECT_EQ(At(Frame(), 0, 0), (Pixel{255, 255, 0, 255}));
    Graphics::SetDevice(desktop->Device());
}

TEST_F(DesktopPixels, IndirectDrawPlacesItsInstancesFromAStorageBuffer) {
    const Ref<Camera> camera = NewCamera();
    const Ref<Material> material = Make<Material>(Shader::Register(
        "Test/Placed", {{kPlacedVertex, kTintFragment, {BlendMode::Opaque, true, true, CullMode::Back}}}));
    const Ref<GraphicsBuffer> placement = Make<GraphicsBuffer>(GraphicsBuffer::Kind::Storage, 3, 16);
    placement->SetData(std::vector<Vector4>{{-1, 0, 0, 0.5F}, {0, 0, 0, 0.5F}, {1, 0, 0, 0.5F}});
    // The name is that of the shader's buffer block, not of the array inside it.
    material->SetBuffer("Placement", placement);
    const Ref<GraphicsBuffer> arguments = Make<GraphicsBuffer>(GraphicsBuffer::Kind::IndirectArguments, 5, 4);
    // The layout OpenGL reads for an indexed indirect draw: index count, instance count, first
    // index, base vertex and a last word that stays zero. Six indices make the quad's two
    // triangles, and two instances use only the first two of the three places.
    arguments->SetData(std::vector<std::uint32_t>{6, 2, 0, 0, 0});
    Graphics::DrawIndirect(quad, 0, material, arguments);

    Image screen = Frame();
    EXPECT_EQ(At(screen, -1, 0), kGreen);
    EXPECT_EQ(At(screen, 0, 0), kGreen);
    EXPECT_EQ(At(screen, 1, 0), (Pixel{0, 0, 0, 255}));

    // The counts are read when drawing, so a new count draws the third.
    arguments->SetData(std::vector<std::uint32_t>{3}, 1);
    // Only the second word was overwritten, at offset 1; the index count of 6 is still in the
    // buffer.
    Graphics::DrawIndirect(quad, 0, material, arguments);
    EXPECT_EQ(At(Frame(), 1, 0), kGreen);
}

TEST_F(DesktopPixels, ScreenshotOfATestSceneIsAPngFileTheRightWayUp) {
    const Ref<Camera> camera = NewCamera({0.1F, 0.1F, 0.2F, 1});
    Image picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 pixels: at (8, 0) the sum 1 + 0 is odd and blue is 64, at (8, 8) it is
            // 2 and blue is 255. Red and green rise with x and y to 63 * 4 = 252 at most, so they
            // fit a byte.
            const bool check = (x / 8 + y / 8) % 2 == 0;
            picture.Set(x, y,
                        {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                         check ? std::uint8_t{255} : std::uint8_t{64}, 255});
        }
    }
    const Ref<Material> material = Make<Material>(Shader::Find("Engine/Unlit"));
    material->SetMainTexture(Make<Texture2D>(picture));
    Graphics::Draw(quad, ComposeMatrix({-0.7F, 0, 1}, AngleAxis(15, kForward), {1.4F, 1.4F, 1}), material);
    const Ref<Material> red = Make<Material>(Shader::Find("Engine/Unlit"));
    red->SetColor({1, 0, 0, 1});
    // Covers x 0.6 to 1.2 and y 0.4 to 0.8. The file's pixel (170, 28) is screen row 127 - 28 =
    // 99, about x 1.16 and y 0.55, inside it; in a file written upside down it would fall outside.
    Graphics::Draw(quad, ComposeMatrix({0.9F, 0.6F, 1}, kNoRotation, {0.6F, 0.4F, 1}), red);

    const std::string path = Testing::BuildPath("screenshots/desktop_pixels_scene.png");
    // The folder has to be there before StepFrames, since the file is written from the capture
    // callback during that frame.
    CreateFolders(std::filesystem::path(path).parent_path());
    Image screen;
    Graphics::CaptureScreen([&](const Image& image) {
        screen = image;
        SavePng(path, image);
    });
    StepFrames();

    int width = 0, height = 0, channels = 0;
    // The 4 asks for four channels whatever the file holds, which the steps of 4 bytes in fileAt
    // count on.
    stbi_uc* decoded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, kSize.x);
    EXPECT_EQ(height, kSize.y);
    // The file's first row is the screen's top row; the red rectangle sits in the upper right.
    const auto fileAt = [&](int x, int y) {
        const stbi_uc* p = decoded + (y * width + x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(fileAt(0, 0), screen.At(0, height - 1));
    EXPECT_EQ(fileAt(170, 28), kRed);
    // The buffer came from stbi_load and fileAt reads from it, so it is freed only after the last
    // look.
    stbi_image_free(decoded);
    EXPECT_THROW(SavePng(path, Image()), ArgumentError);
}

/// Notes what the application is told.
struct Listener : SceneComponent {
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> events;
};

// SDL copies the event into its queue, so callers may change and reuse theirs. The result is 1
// only when the event was queued; a failed ASSERT leaves this function, not the test that called
// it.
void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(DesktopPixels, WindowEventsBecomeTouchesInPixelsFromTheLowerLeft) {
    SDL_Event down{SDL_FINGERDOWN};
    down.tfinger.fingerId = 77;
    // SDL gives fingers as fractions from the top left: 0.25 * 192 = 48 across and 128 - 0.25 *
    // 128 = 96 up. The mouse comes in pixels from the top, so 20 becomes 128 - 20 = 108.
    down.tfinger.x = 0.25F;
    down.tfinger.y = 0.25F;
    Push(down);
    SDL_Event click{SDL_MOUSEBUTTONDOWN};
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 20;
    Push(click);
    SDL_Event wheel{SDL_MOUSEWHEEL};
    wheel.wheel.preciseY = 1;
    Push(wheel);
    StepFrames();
    // One for the finger, one for the click, and two more that come from the wheel.
    ASSERT_EQ(Input::TouchCount(), 4);
    EXPECT_EQ(Input::TouchAt(0).position, Vector2(48, 96));
    EXPECT_EQ(Input::TouchAt(1).position, Vector2(10, 108));
    EXPECT_TRUE(Input::WasButtonPressed(0));
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Began);

    // Losing the focus cancels the touches and tells the application; minimising pauses it.
    const Ref<Listener> listener = SceneObject::New("listener")->AddComponent<Listener>();
    SDL_Event window{SDL_WINDOWEVENT};
    // All four wait in the queue until the StepFrames below, which has to report them in the order
    // pushed.
    for (const Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                               SDL_WINDOWEVENT_FOCUS_GAINED}) {
        window.window.event = change;
        Push(window);
    }
    StepFrames();
    EXPECT_THAT(listener->events, testing::ElementsAre("blur", "pause", "resume", "focus"));
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Cancelled);

    // Asks the application to quit with code 0; the process itself goes on.
    Push(SDL_Event{SDL_QUIT});
    StepFrames();
    EXPECT_EQ(Application::RequestedExitCode(), 0);
}

TEST(DesktopWithoutGraphics, FailsWithAMessageThatSaysWhy) {
    // A plain TEST, since the fixture would already have opened a desktop. SDL reads the variable
    // when its video system starts, so it is set before Open.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    try {
        Desktop::Open({});
        FAIL() << "opened";
    } catch (const GraphicsUnavailableError& error) {
        EXPECT_THAT(error.what(),
                    testing::StartsWith("No OpenGL ES 3.1 to draw with: the video system does not start"));
    }
    EXPECT_EQ(Graphics::Info().name, "Recording");
}

TEST(DesktopWindow, OpensAWindowOnTheDisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::unique_ptr<Desktop> desktop = Desktop::Open({.title = "window test", .size = {200, 100}});
    EXPECT_EQ(desktop->Size(), Vector2Int(200, 100));
    const Ref<Camera> camera = SceneObject::New("camera")->AddComponent<Camera>();
    camera->background = {0, 1, 0, 1};
    Image screen;
    Graphics::CaptureScreen([&](const Image& image) { screen = image; });
    StepFrames();
    EXPECT_EQ(screen.At(100, 50), kGreen);

    // A click of the system's pointer, 50 points from the left and 25 from the top, is a touch counted from below.
    ASSERT_EQ(std::system("xdotool search --sync --name '^window test$' mousemove --window %1 50 25 click 1"), 0);
    std::vector<Touch> seen;
    // Press and release may reach the program in different frames, so the touches of each frame
    // are collected until the newest has ended. The first is then the press, at 100 - 25 = 75 from
    // the bottom.
    ASSERT_TRUE(Testing::StepUntil([&] {
        for (const Touch& touch : Input::Touches()) seen.push_back(touch);
        return !seen.empty() && seen.back().phase == TouchPhase::Ended;
    }));
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_EQ(seen.front().position, Vector2(50, 75));
}

} // namespace
} // namespace Engine
