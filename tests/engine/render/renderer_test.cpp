/*
 * Checks how queued draws become device commands: which camera takes them, in what order, in how
 * many batches and into which target. Tests queue work through Graphics, step a frame, and read
 * the recorded commands of that frame from the device. The queue empties with each frame, so a
 * test that steps again has to queue again. Further tests cover post-render hooks with their
 * pooled textures, screen output and capture, and the checks that Mesh makes on its input. The
 * recording device draws no pixels, so expectations rest on names, counts, sizes and matrices.
 */
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/post_render_hook.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using Command = RecordingDevice::Command;
using testing::ElementsAre;
using testing::Field;
using Testing::StepFrames;

class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceInfo info = RecordingDevice::DefaultInfo();
        // Draws split above 100 instances, and viewport sizes below are worked out from a screen
        // of 320 × 240.
        info.maxInstancesPerDraw = 100;
        device = std::make_shared<RecordingDevice>(info, Vector2Int(320, 240));
        Graphics::SetDevice(device);
        quad = Mesh::Quad();
        material = Make<Material>(Shader::Find("Engine/Unlit"));
        material->SetName("unlit");
    }

    // Looks along +z from z = -10 at the quads drawn at the origin. The order decides which camera
    // draws first, the lower value earlier.
    Ref<Camera> NewCamera(const char* name, float order = 0) {
        const Ref<SceneObject> object = SceneObject::New(name);
        object->GetTransform()->SetPosition({0, 0, -10});
        const Ref<Camera> camera = object->AddComponent<Camera>();
        camera->order = order;
        return camera;
    }

    // Picks the target changes out of the last frame, in order. A name comes twice when two
    // cameras draw into the same target, so the list also shows which cameras ran.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const Command& command : device->LastFrame()) {
            if (command.kind == Command::Kind::SetTarget) targets.push_back(command.target);
        }
        return targets;
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<Mesh> quad;
    Ref<Material> material;
};

TEST_F(RendererTest, EachCameraDrawsTheQueuedDrawsOfItsLayersOnceAFrame) {
    const Ref<Camera> world = NewCamera("world");
    // The mask has one bit for each layer: bit 0 here, bit 5 for the second camera.
    world->layerMask = 1 << 0;
    const Ref<Camera> ui = NewCamera("ui", 1);
    ui->layerMask = 1 << 5;
    // Clears depth alone, so that the colours drawn by the first camera stay.
    ui->clear = CameraClear::Depth;

    Graphics::Draw(quad, Matrix4(1), material, {.layer = 0});
    Graphics::Draw(quad, Matrix4(1), material, {.layer = 5});
    Graphics::Draw(quad, Matrix4(1), material, {.layer = 5});
    // Naming a camera overrides the masks: this draw goes to ui, whose mask lacks layer 0, and not
    // to world, whose mask has it.
    Graphics::Draw(quad, Matrix4(1), material, {.layer = 0, .camera = ui.Get()});
    StepFrames();

    const std::vector<Command>& frame = device->LastFrame();
    // The first camera gives three commands (target, clear, one draw) and the second five (target,
    // clear, three draws).
    ASSERT_EQ(frame.size(), 8U);
    EXPECT_EQ(frame[0].kind, Command::Kind::SetTarget);
    EXPECT_TRUE(frame[1].clearColor && frame[1].clearDepth);
    EXPECT_EQ(frame[2].layer, 0);
    EXPECT_EQ(frame[3].kind, Command::Kind::SetTarget);
    EXPECT_TRUE(!frame[4].clearColor && frame[4].clearDepth);
    EXPECT_EQ(frame[5].layer, 5);
    EXPECT_EQ(frame[6].layer, 5);
    EXPECT_EQ(frame[7].layer, 0);

    // The queue empties with the frame.
    StepFrames();
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(RendererTest, InstancedDrawIsOneBatchUpToTheDeviceLimitAndSplitsItsVectorsWithIt) {
    const Ref<Camera> camera = NewCamera("camera");
    std::vector<Matrix4> matrices(250, Matrix4(1));
    std::vector<Vector4> values;
    for (int i = 0; i < 250; ++i) values.emplace_back(static_cast<float>(i), 0, 0, 0);
    PropertyBlock block;
    block.SetVectorArray("_Values", values);

    // Exactly the limit, so it stays one draw, and the block may hold more vectors (250) than the
    // draw has instances. The 250 below become 100 + 100 + 50.
    Graphics::DrawInstanced(quad, 0, material, std::span(matrices).first(100), &block);
    StepFrames();
    EXPECT_THAT(device->Draws(), ElementsAre(Field(&Command::instances, 100)));

    Graphics::DrawInstanced(quad, 0, material, matrices, &block);
    StepFrames();
    EXPECT_THAT(device->Draws(), ElementsAre(Field(&Command::instances, 100), Field(&Command::instances, 100),
                                             Field(&Command::instances, 50)));
}

/// Sees the property values that reach the device.
class PeekingDevice : public RecordingDevice {
public:
    // The base class records as usual, then the values are copied out, as the command is only lent
    // for the call. A draw without the property adds an empty list, which keeps the entries in
    // step with the draws.
    void Draw(const DrawCommand& command) override {
        RecordingDevice::Draw(command);
        const auto* values = command.properties ? command.properties->Find("_Values") : nullptr;
        seen.push_back(values ? std::get<std::vector<Vector4>>(*values) : std::vector<Vector4>{});
    }
    std::vector<std::vector<Vector4>> seen;
};

TEST_F(RendererTest, DrawsKeepThePropertiesTheyWereQueuedWith) {
    auto peeking = std::make_shared<PeekingDevice>();
    Graphics::SetDevice(peeking);
    const Ref<Camera> camera = NewCamera("camera");
    PropertyBlock block;
    // The same block is refilled between the draws and once more before the frame, so 1 and 2 can
    // arrive only if queuing copies the values.
    for (float value : {1.0F, 2.0F}) {
        block.Clear();
        block.SetVectorArray("_Values", {Vector4(value)});
        Graphics::Draw(quad, Matrix4(1), material, {}, 0, &block);
    }
    block.SetVectorArray("_Values", {Vector4(9)});
    StepFrames();
    EXPECT_THAT(peeking->seen, ElementsAre(ElementsAre(Vector4(1)), ElementsAre(Vector4(2))));
}

TEST_F(RendererTest, IndirectDrawReadsItsInstanceCountFromTheArguments) {
    const Ref<Camera> camera = NewCamera("camera");
    const Ref<GraphicsBuffer> arguments = Make<GraphicsBuffer>(GraphicsBuffer::Kind::IndirectArguments, 5, 4);
    // Indices per instance come first and the instance count second; the first index, base vertex
    // and first instance follow as 0.
    arguments->SetData(std::vector<std::uint32_t>{6, 4000, 0, 0, 0});
    Graphics::DrawIndirect(quad, 0, material, arguments);
    StepFrames();
    // 4000 is far above the limit of 100, yet the indirect draw stays whole, as its count is read
    // from the buffer.
    EXPECT_THAT(device->Draws(),
                ElementsAre(testing::AllOf(Field(&Command::instances, 4000), Field(&Command::indirect, true))));

    const Ref<GraphicsBuffer> structured = Make<GraphicsBuffer>(GraphicsBuffer::Kind::Storage, 5, 4);
    // The call itself refuses both, before any frame: a buffer of the wrong kind, and a start at 4
    // in a buffer that holds just one set of five words.
    EXPECT_THROW(Graphics::DrawIndirect(quad, 0, material, structured), ArgumentError);
    EXPECT_THROW(Graphics::DrawIndirect(quad, 0, material, arguments, 4), ArgumentError);
}

TEST_F(RendererTest, OpaqueQueueDrawsBeforeTransparentWhateverTheOrderOfQueuing) {
    const Ref<Camera> camera = NewCamera("camera");
    // This shader belongs to the opaque queue and the unlit one to the transparent queue, so the
    // material queued second has to be drawn first.
    const Ref<Material> opaque = Make<Material>(Shader::Find("Engine/Copy"));
    opaque->SetName("opaque");
    Graphics::Draw(quad, Matrix4(1), material);
    Graphics::Draw(quad, Matrix4(1), opaque);
    StepFrames();
    EXPECT_THAT(device->Draws(), ElementsAre(Field(&Command::material, "opaque"), Field(&Command::material, "unlit")));
}

TEST_F(RendererTest, OverlayCamerasDrawOnlyInTheStackOfABaseCameraAfterIt) {
    const Ref<Camera> base = NewCamera("base");
    base->layerMask = 1;
    base->target = Make<RenderTexture>(64, 64, 24);
    base->target->SetName("picture");
    const Ref<Camera> overlay = NewCamera("overlay");
    // An overlay in no stack does not draw, not even to the screen, so the first frame shows the
    // base camera's target alone.
    overlay->role = CameraRole::Overlay;
    overlay->layerMask = 1 << 5;
    overlay->orthographic = true;
    Graphics::Draw(quad, Matrix4(1), material, {.layer = 5});
    StepFrames();
    EXPECT_THAT(Targets(), ElementsAre("picture"));
    EXPECT_TRUE(device->Draws().empty());

    base->AddOverlay(overlay);
    // Queued again, since the first frame emptied the queue although no camera drew from it.
    Graphics::Draw(quad, Matrix4(1), material, {.layer = 5});
    StepFrames();
    EXPECT_THAT(Targets(), ElementsAre("picture", "picture"));
    ASSERT_EQ(device->Draws().size(), 1U);
    // The overlay draws with its own projection over the base camera's target, whose aspect is 1.
    const Matrix4 projection = device->Draws()[0].projection;
    // Element [3][3] is 1 in an orthographic projection and 0 in a perspective one.
    EXPECT_FLOAT_EQ(projection[3][3], 1);
    // Equal scales mean an aspect of 1, from the 64 × 64 texture; on the 320 × 240 screen they
    // would differ by a factor of 4/3.
    EXPECT_FLOAT_EQ(projection[0][0], projection[1][1]);
}

/// Copies the camera's picture through every pass of its material, as a blur would.
struct Effect : SceneComponent, PostRenderHook {
    void OnPicture(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override {
        sizes.emplace_back(source->Width(), source->Height());
        Graphics::Copy(source, destination, effect);
    }
    Ref<Material> effect;
    std::vector<Vector2Int> sizes;
};

TEST_F(RendererTest, PostRenderHookTakesTheCameraPictureAndCopiesItThroughItsPasses) {
    // Uses the copy shader's pass twice, so that the two draws differ by pass index alone.
    const Ref<Shader> twoPasses = Shader::Register(
        "Test/TwoPasses", {Shader::Find("Engine/Copy")->Pass(0), Shader::Find("Engine/Copy")->Pass(0)});
    const Ref<Camera> camera = NewCamera("camera");
    // Half the width of 320 × 240 leaves 160 × 240, which is the size of the picture that the hook
    // has to get.
    camera->viewport = {0, 0, 0.5F, 1};
    const Ref<Effect> effect = camera->Owner()->AddComponent<Effect>();
    effect->effect = Make<Material>(twoPasses);
    effect->effect->SetName("effect");
    Graphics::Draw(quad, Matrix4(1), material);
    StepFrames();

    EXPECT_THAT(effect->sizes, ElementsAre(Vector2Int(160, 240)));
    // With a hook, the camera draws into a pooled texture first. Both effect passes then go to the
    // screen, so no third target appears.
    EXPECT_THAT(Targets(), ElementsAre("Temporary", "screen"));
    EXPECT_THAT(device->Draws(),
                ElementsAre(Field(&Command::material, "unlit"),
                            testing::AllOf(Field(&Command::material, "effect"), Field(&Command::pass, 0)),
                            testing::AllOf(Field(&Command::material, "effect"), Field(&Command::pass, 1))));
    // The copy to the screen covers the camera's part of it.
    EXPECT_EQ(device->LastFrame()[3].viewport, (RectInt{0, 0, 160, 240}));
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);

    effect->SetEnabled(false);
    // A hook that is switched off is left out, and the camera draws straight to the screen again.
    StepFrames();
    EXPECT_THAT(Targets(), ElementsAre("screen"));
}

// Throws before it touches either picture, so the renderer has to catch the error, log it and
// return the textures itself.
struct FailingEffect : SceneComponent, PostRenderHook {
    void OnPicture(const Ref<RenderTexture>&, const Ref<RenderTexture>&) override {
        throw InvalidOperationError("no effect today");
    }
};

TEST_F(RendererTest, HookThatFailsIsLoggedAndItsPicturesGoBackToThePool) {
    const Ref<Camera> camera = NewCamera("camera");
    camera->Owner()->AddComponent<FailingEffect>();
    // The second hook makes a chain: camera to texture, texture to texture, texture to screen.
    // That takes two temporary textures where a single hook takes one.
    camera->Owner()->AddComponent<Effect>()->effect = material;
    Testing::LogCapture log;
    StepFrames(2);
    EXPECT_THAT(log.Errors(), ElementsAre("no effect today", "no effect today"));
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
    // Still two after two frames, so the second frame took up the textures of the first.
    EXPECT_EQ(RenderTexture::TemporariesKept(), 2);
}

TEST_F(RendererTest, WithoutScreenOutputOnlyTexturesAndHookedCamerasDrawUntilACaptureIsAsked) {
    Graphics::SetScreenOutput(false);
    const Ref<Camera> screen = NewCamera("screen");
    const Ref<Camera> picture = NewCamera("picture");
    picture->target = Make<RenderTexture>(8, 8);
    picture->target->SetName("picture");
    StepFrames();
    EXPECT_THAT(Targets(), ElementsAre("picture"));

    Testing::LogCapture log;
    bool called = false;
    // The request brings the screen camera back for the next frame. The callback refers to a local
    // variable, so that frame has to run before the test returns.
    Graphics::CaptureScreen([&](const Image&) { called = true; });
    StepFrames();
    EXPECT_THAT(Targets(), ElementsAre("screen", "picture"));
    // The recording device has no pixels to give; the capture fails with a message and the frame goes on.
    EXPECT_FALSE(called);
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("draws no pixels")));
    EXPECT_EQ(device->FramesEnded(), 2);
}

TEST_F(RendererTest, DrawsOfDestroyedThingsAreDropped) {
    const Ref<Camera> camera = NewCamera("camera");
    // A copy, so that destroying it leaves the fixture's material whole for the second draw.
    const Ref<Material> doomed = Make<Material>(*material);
    Graphics::Draw(quad, Matrix4(1), doomed);
    Graphics::Draw(quad, Matrix4(1), material);
    DestroyImmediate(doomed);
    StepFrames();
    EXPECT_EQ(device->Draws().size(), 1U);
}

TEST(RenderTexturePool, ReusesAReleasedTextureOfTheSameKindAndDropsOneLeftUnused) {
    const Ref<RenderTexture> first = RenderTexture::Temporary(64, 32);
    RenderTexture::ReleaseTemporary(first);
    // This takes the texture out of the pool again, which is why it is released once more below.
    EXPECT_EQ(RenderTexture::Temporary(64, 32), first);
    // The same size with a depth buffer is another kind, so it gets a texture of its own.
    const Ref<RenderTexture> other = RenderTexture::Temporary(64, 32, 24);
    EXPECT_NE(other, first);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 2);

    RenderTexture::ReleaseTemporary(first);
    RenderTexture::ReleaseTemporary(other);
    // Refused because it is back in the pool already; the next one is refused because it never
    // came from the pool.
    EXPECT_THROW(RenderTexture::ReleaseTemporary(other), ArgumentError);
    EXPECT_THROW(RenderTexture::ReleaseTemporary(Make<RenderTexture>(4, 4)), ArgumentError);
    // After kKeptFrames unused frames both are still held, and two frames later they are gone.
    StepFrames(RenderTexture::kKeptFrames);
    EXPECT_EQ(RenderTexture::TemporariesKept(), 2);
    StepFrames(2);
    EXPECT_EQ(RenderTexture::TemporariesKept(), 0);
    // The handle turns false once its texture is destroyed, so holding one does not keep a pooled
    // texture alive.
    EXPECT_FALSE(first);
}

TEST(MeshTest, RefusesIndicesThatNameNoVertexAndKeepsSubMeshRangesInLine) {
    const Ref<Mesh> mesh = Make<Mesh>("mesh");
    // The mesh has no vertices yet, so even index 0 is out of range.
    EXPECT_THROW(mesh->SetTriangles({0, 1, 2}), ArgumentError);
    mesh->SetVertices(std::vector<Vector3>(4, Vector3(0)));
    // Two indices make no whole triangle.
    EXPECT_THROW(mesh->SetTriangles({0, 1}), ArgumentError);
    mesh->SetSubMeshCount(2);
    // Sub-mesh 1 is filled while sub-mesh 0 is empty; the six indices given to sub-mesh 0 next
    // have to move its start to 6.
    mesh->SetTriangles({0, 1, 2}, 1);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    EXPECT_EQ(mesh->GetSubMesh(1).indexStart, 6U);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 3U);
    // Index 3 is in use, so cutting the mesh down to three vertices is refused.
    EXPECT_THROW(mesh->SetVertices(std::vector<Vector3>(3, Vector3(0))), ArgumentError);
    // Colours have to match the four vertices in number.
    EXPECT_THROW(mesh->SetColors(std::vector<Color>(3)), ArgumentError);
    EXPECT_THROW(mesh->GetSubMesh(2), IndexError);
    EXPECT_THROW(mesh->SetSubMeshCount(0), ArgumentError);
    EXPECT_THROW(mesh->SetSubMeshCount(0x7fffffff), ArgumentError) << "a script's number allocates nothing";
    // The refused calls leave the count as it was.
    EXPECT_EQ(mesh->SubMeshCount(), 2);
}

} // namespace
} // namespace Engine
