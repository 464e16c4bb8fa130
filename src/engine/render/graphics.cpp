/*
 * Collects draws during the frame and turns them into device calls once per frame. The static
 * calls of `Graphics` check their arguments and append to one of two queues in the single
 * `Renderer`. `Render` then runs the base cameras in order, each with its overlays and hooks,
 * followed by the screen queue and the capture requests, and empties both queues. Copies bypass
 * the queues and reach the device at once. The device is made on first demand through `GetDevice`,
 * so entry points that use it go through there before they touch the renderer.
 */
#include "engine/render/graphics.h"

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/base/type.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/post_render_hook.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_texture.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>

namespace Engine {

/// A draw as it waits for the frame's cameras. It holds what it draws, so that a change after queuing changes nothing.
struct QueuedDraw {
    Ref<Mesh> mesh;
    int subMesh = 0;
    Ref<Material> material;
    std::shared_ptr<const PropertySheet> properties;
    std::vector<Matrix4> instances;
    Ref<GraphicsBuffer> arguments;
    int argumentsOffset = 0;
    DrawSettings settings;
    Ref<Camera> camera;

    // True when something the draw needs has been destroyed since it was queued. An id that is set
    // while the reference tests false tells a destroyed buffer from a draw that never had one.
    // `settings.camera` is only tested for null here, as its object may be gone; `camera` tells
    // whether it still lives.
    bool IsGone() const {
        return !mesh || !material || (settings.camera && !camera) || (arguments.InstanceId() && !arguments);
    }
};

/// Draws a frame from the queue and the cameras. One per process, behind `Graphics`.
class Renderer {
public:
    static Renderer& Get() {
        static Renderer renderer;
        return renderer;
    }

    // Null until a device is set or first asked for, and again after shutdown.
    std::shared_ptr<Device> device;
    std::vector<QueuedDraw> queue;
    std::vector<QueuedDraw> screenQueue;
    // Requests for the coming frame; each is called once and then dropped.
    std::vector<Delegate<void(const Image&)>> captures;
    // Made together with `copyMaterial` by the first copy, so testing this one covers both.
    Ref<Mesh> fullScreenQuad;
    Ref<Material> copyMaterial;
    std::optional<RectInt> screenRectOfHook; ///< Where `Copy` to the screen goes while hooks run.
    bool screenOutput = true;
    bool hooked = false;

    void Render();
    void Copy(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
              int pass);

private:
    void RenderBase(Camera& base, bool toScreen);
    void RenderCamera(Camera& camera, const RenderTexture* target, RectInt viewport, bool asOverlay);
    void RenderScreenDraws();
    void Submit(const QueuedDraw& draw);
    std::vector<PostRenderHook*> HooksOf(const Camera& camera) const;
};

namespace {

// Copies the values, so the caller may reuse its block for the next draw. A missing or empty block
// becomes null, which spares the allocation.
std::shared_ptr<const PropertySheet> Snapshot(const PropertyBlock* properties) {
    if (!properties || properties->IsEmpty()) return nullptr;
    return std::make_shared<const PropertySheet>(*properties);
}

/// The part of each vector array that belongs to instances [start, start + count).
std::shared_ptr<const PropertySheet> Slice(const PropertySheet* properties, std::size_t start, std::size_t count) {
    // With start 100 and count 50, an array of 150 gives elements 100 to 149, one of 120 gives its
    // last 20, and one of 80 gives none, since both ends are clamped to its size. Values of other
    // types are shared by all instances and go whole into each slice.
    if (!properties) return nullptr;
    auto sliced = std::make_shared<PropertySheet>();
    for (const auto& [id, value] : properties->Entries()) {
        if (const auto* vectors = std::get_if<std::vector<Vector4>>(&value)) {
            const std::size_t begin = std::min(start, vectors->size());
            const std::size_t end = std::min(start + count, vectors->size());
            sliced->Set(id, std::vector<Vector4>(vectors->begin() + static_cast<std::ptrdiff_t>(begin),
                                                 vectors->begin() + static_cast<std::ptrdiff_t>(end)));
        } else {
            sliced->Set(id, value);
        }
    }
    return sliced;
}

// Runs before anything is queued, so a bad draw fails at the caller that made it and not later in
// the frame. The submesh itself is not used; the lookup is made for its check of the index.
void Check(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material) {
    if (!mesh) throw NullReferenceError("A draw needs a mesh");
    if (!material) throw NullReferenceError("A draw needs a material");
    mesh->GetSubMesh(subMesh);
}

// The cast only serves to build the reference, which can later tell whether the camera still
// exists.
Ref<Camera> CameraOf(const DrawSettings& settings) {
    return Ref<Camera>(const_cast<Camera*>(settings.camera));
}

} // namespace

// Both queues stay filled until the last camera and the screen draws are done, because every
// camera picks its draws from the same queue. Draws that `BeforeDraw` adds are therefore still
// seen by the camera about to draw and by those after it.
void Renderer::Render() {
    Device& target = *device;
    target.BeginFrame();
    // A waiting capture needs a picture, so it turns screen output on for this frame even when it
    // is switched off.
    const bool toScreen = screenOutput || !captures.empty();
    // Held by reference: a hook may destroy a camera that has yet to draw.
    std::vector<Ref<Camera>> bases;
    for (Camera* base : Camera::BasesInDrawingOrder()) bases.emplace_back(base);
    for (const Ref<Camera>& base : bases) {
        if (!base || !base->IsActiveAndEnabled()) continue;
        RunLogged([&] { Camera::BeforeDraw()(base); });
        // Tested again because a `BeforeDraw` listener may have disabled or destroyed the camera.
        if (base && base->IsActiveAndEnabled()) RunLogged([&] { RenderBase(*base, toScreen); });
        if (base) RunLogged([&] { Camera::AfterDraw()(base); });
    }
    if (toScreen) RunLogged([&] { RenderScreenDraws(); });
    // Cleared before the captures are called, so that draws queued by a receiver wait for the next
    // frame.
    queue.clear();
    screenQueue.clear();

    // The list is taken out first: a receiver that asks for another capture adds to the fresh list
    // and is served next frame, without disturbing this loop.
    for (const Delegate<void(const Image&)>& receive : std::exchange(captures, {})) {
        RunLogged([&] {
            const Vector2Int size = target.ScreenSize();
            receive(target.ReadPixels(nullptr, {0, 0, size.x, size.y}));
        });
    }
    target.EndFrame();
}

// The active hooks on the camera's object, in the order its components are listed. A device
// without support for hooks yields an empty list, and the camera then draws straight into its
// target. The cast goes through the component because the enabled state is asked of it and not of
// the hook interface.
std::vector<PostRenderHook*> Renderer::HooksOf(const Camera& camera) const {
    std::vector<PostRenderHook*> hooks;
    if (!device->Info().supportsPostRenderHooks) return hooks;
    for (PostRenderHook* hook : camera.Owner()->GetComponents<PostRenderHook>()) {
        const auto* component = dynamic_cast<const SceneComponent*>(hook);
        if (component && component->IsActiveAndEnabled()) hooks.push_back(hook);
    }
    return hooks;
}

// Draws one base camera and its overlays, then runs the hooks as a chain of pictures. With two
// hooks, the first reads picture A and writes picture B, and the second reads B and writes the
// camera's target. For a camera without a target that last destination is null, which `Copy` takes
// as the screen.
void Renderer::RenderBase(Camera& base, bool toScreen) {
    const std::vector<PostRenderHook*> hooks = HooksOf(base);
    const RenderTexture* target = base.target.Get();
    // The picture would reach neither a texture, the screen nor a hook.
    if (!target && !toScreen && hooks.empty()) return;

    // With hooks, the camera and its stack draw into a picture of their own, which the hooks pass on.
    const RectInt viewport = base.PixelViewport();
    Ref<RenderTexture> source;
    if (!hooks.empty()) source = RenderTexture::Temporary(viewport.width, viewport.height, 24);
    // Runs however the function is left, so an exception cannot leave the screen rectangle set for
    // later copies or keep a temporary picture. The camera's own target ends up in `source` after
    // the last hook and must not be released, hence the comparison.
    const ScopeExit release([&] {
        screenRectOfHook.reset();
        if (source && source->IsTemporary() && source != base.target) RenderTexture::ReleaseTemporary(source);
    });
    const RenderTexture* drawTarget = source ? source.Get() : target;
    // The intermediate picture is only as large as the viewport, so drawing into it starts at its
    // own corner. A viewport at (100, 50) of 640 by 360 becomes (0, 0) with the same size; the
    // offset returns through `screenRectOfHook`.
    const RectInt drawViewport = source ? RectInt{0, 0, viewport.width, viewport.height} : viewport;

    RenderCamera(base, drawTarget, drawViewport, false);
    for (const Ref<Camera>& overlay : base.Overlays()) {
        if (overlay && overlay->IsActiveAndEnabled() && overlay->role == CameraRole::Overlay) {
            RenderCamera(*overlay, drawTarget, drawViewport, true);
        }
    }

    // Each hook takes what the one before it made; the last one draws into the camera's own target.
    screenRectOfHook = viewport;
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        const bool last = i + 1 == hooks.size();
        Ref<RenderTexture> destination =
            last ? base.target : RenderTexture::Temporary(viewport.width, viewport.height, 24);
        RunLogged([&] { hooks[i]->OnPicture(source, destination); });
        // The picture just read is released and the one just written becomes the next input.
        RenderTexture::ReleaseTemporary(std::exchange(source, std::move(destination)));
    }
}

// Draws the queue as one camera sees it. The order of steps matters: the target is set before it
// is cleared, and the matrices are in place before the first draw.
void Renderer::RenderCamera(Camera& camera, const RenderTexture* target, RectInt viewport, bool asOverlay) {
    camera.renderingRect_ = viewport;
    // Clears the rectangle on every way out, exceptions included, so the camera holds it only
    // while it draws.
    struct Reset {
        Camera& camera;
        ~Reset() { camera.renderingRect_.reset(); }
    } reset{camera};

    device->SetTarget(target, viewport);
    if (asOverlay) {
        // An overlay keeps the colours drawn beneath it and clears only depth, so its objects are
        // not hidden by those of the base camera.
        device->Clear(false, true, {});
    } else if (camera.clear != CameraClear::Nothing) {
        device->Clear(camera.clear == CameraClear::ColorAndDepth, true, camera.background);
    }
    device->SetMatrices(camera.ViewMatrix(), camera.ProjectionMatrix());

    // These point into `queue`, so nothing may be added to it until the loop below has submitted
    // them.
    std::vector<const QueuedDraw*> seen;
    for (const QueuedDraw& draw : queue) {
        if (draw.IsGone()) continue;
        // A draw that names a camera goes to that one alone, whatever its layer.
        const bool mine = draw.settings.camera ? draw.camera == &camera : camera.SeesLayer(draw.settings.layer);
        if (mine) seen.push_back(&draw);
    }
    // Stability keeps draws of equal render queue in the order they were queued: values 3000,
    // 2000, 2000 are drawn as second, third, first.
    std::stable_sort(seen.begin(), seen.end(), [](const QueuedDraw* a, const QueuedDraw* b) {
        return a->material->RenderQueue() < b->material->RenderQueue();
    });
    for (const QueuedDraw* draw : seen) Submit(*draw);
}

// Draws over what the cameras left, so nothing is cleared here. There is no sorting by material
// either, since later draws must cover earlier ones.
void Renderer::RenderScreenDraws() {
    if (screenQueue.empty()) return;
    const Vector2Int size = device->ScreenSize();
    device->SetTarget(nullptr, {0, 0, size.x, size.y});
    // Maps pixels to clip space: on a screen 800 wide, x = 0 becomes -1, 400 becomes 0 and 800
    // becomes 1.
    device->SetMatrices(
        Matrix4(1), glm::ortho(0.0F, static_cast<float>(size.x), 0.0F, static_cast<float>(size.y), -1000.0F, 1000.0F));
    for (const QueuedDraw& draw : screenQueue) {
        if (!draw.IsGone()) Submit(draw);
    }
}

// Sends one device call per pass, in pass order. The command holds plain pointers into the draw,
// which must therefore stay alive and unmoved during the calls.
void Renderer::Submit(const QueuedDraw& draw) {
    DrawCommand command{draw.mesh.Get(),       draw.subMesh,   draw.material.Get(),  0,
                        draw.properties.get(), draw.instances, draw.arguments.Get(), draw.argumentsOffset,
                        draw.settings.layer};
    for (int pass = 0; pass < draw.material->PassCount(); ++pass) {
        command.pass = pass;
        device->Draw(command);
    }
}

// Draws at once and leaves the device's target and matrices changed. Cameras and screen draws set
// their own before drawing, so they do not depend on what a copy leaves behind.
void Renderer::Copy(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                    int pass) {
    if (!source) throw NullReferenceError("Nothing to copy");
    if (source == destination) throw ArgumentError("A texture cannot be copied onto itself");
    if (!fullScreenQuad) {
        fullScreenQuad = Make<Mesh>("FullScreenQuad");
        // With identity matrices these corners are already clip coordinates and fill the viewport
        // exactly.
        fullScreenQuad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        fullScreenQuad->SetUvs(0, std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        fullScreenQuad->SetTriangles({0, 2, 1, 0, 3, 2});
        copyMaterial = Make<Material>(Shader::Find("Engine/Copy"));
    }
    const Ref<Material>& through = material ? material : copyMaterial;
    if (pass < -1 || pass >= through->PassCount()) {
        throw IndexError("Pass {} of shader \"{}\", which has {}", pass, through->GetShader()->Name(),
                         through->PassCount());
    }

    RectInt viewport{0, 0, 0, 0};
    if (destination) {
        viewport = {0, 0, destination->Width(), destination->Height()};
    } else {
        const Vector2Int size = device->ScreenSize();
        // While hooks run, a copy to the screen is confined to the camera's rectangle, so cameras
        // sharing the screen do not overwrite each other.
        viewport = screenRectOfHook.value_or(RectInt{0, 0, size.x, size.y});
    }
    device->SetTarget(destination.Get(), viewport);
    device->SetMatrices(Matrix4(1), Matrix4(1));

    PropertySheet properties;
    properties.SetTexture("_MainTex", source);
    const Matrix4 identity(1);
    DrawCommand command{fullScreenQuad.Get(), 0, through.Get(), 0, &properties, {&identity, 1}};
    // For a material of three passes, -1 runs 0, 1 and 2, while 1 runs from 1 up to but not
    // including 2.
    for (int each = pass < 0 ? 0 : pass, end = pass < 0 ? through->PassCount() : pass + 1; each < end; ++each) {
        command.pass = each;
        device->Draw(command);
    }
}

void Graphics::Hook() {
    Renderer& renderer = Renderer::Get();
    // The flag is set before subscribing and is never reset, so the frame is drawn once per loop
    // however often this is called.
    if (std::exchange(renderer.hooked, true)) return;
    FrameLoop::On(FramePhase::Render) += [] { DrawFrame(); };
    // Lets go of meshes, materials and the device at shutdown, ahead of the destruction of the
    // static renderer.
    Application::AtShutdown([] {
        Renderer& renderer = Renderer::Get();
        renderer.queue.clear();
        renderer.screenQueue.clear();
        renderer.fullScreenQuad = nullptr;
        renderer.copyMaterial = nullptr;
        renderer.device.reset();
    });
}

void Graphics::SetDevice(std::shared_ptr<Device> device) {
    Hook();
    Renderer::Get().device = device ? std::move(device) : std::make_shared<RecordingDevice>();
}

Device& Graphics::GetDevice() {
    Renderer& renderer = Renderer::Get();
    // Guarantees a device to every caller; null makes `SetDevice` install the recording one.
    if (!renderer.device) SetDevice(nullptr);
    return *renderer.device;
}

void Graphics::Draw(const Ref<Mesh>& mesh, const Matrix4& matrix, const Ref<Material>& material,
                    const DrawSettings& settings, int subMesh, const PropertyBlock* properties) {
    Check(mesh, subMesh, material);
    Hook();
    Renderer::Get().queue.push_back(
        {mesh, subMesh, material, Snapshot(properties), {matrix}, nullptr, 0, settings, CameraOf(settings)});
}

// Splits the instances into queued draws of at most the device's limit: 250 matrices with a limit
// of 100 become draws of 100, 100 and 50, each with its slice of the properties. An empty span
// queues nothing, though the mesh and material are still checked.
void Graphics::DrawInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                             std::span<const Matrix4> matrices, const PropertyBlock* properties,
                             const DrawSettings& settings) {
    Check(mesh, subMesh, material);
    Hook();
    // At least 1, as a step of 0 would never end the loop.
    const auto most = static_cast<std::size_t>(std::max(Info().maxInstancesPerDraw, 1));
    for (std::size_t start = 0; start < matrices.size(); start += most) {
        const std::size_t count = std::min(most, matrices.size() - start);
        const std::span<const Matrix4> part = matrices.subspan(start, count);
        Renderer::Get().queue.push_back({mesh, subMesh, material, Slice(properties, start, count),
                                         std::vector<Matrix4>(part.begin(), part.end()), nullptr, 0, settings,
                                         CameraOf(settings)});
    }
}

void Graphics::DrawIndirect(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                            const Ref<GraphicsBuffer>& arguments, int argumentsOffset, const PropertyBlock* properties,
                            const DrawSettings& settings) {
    Check(mesh, subMesh, material);
    if (!arguments) throw NullReferenceError("An indirect draw needs its arguments");
    if (arguments->GetKind() != GraphicsBuffer::Kind::IndirectArguments) {
        throw ArgumentError("An indirect draw reads a buffer of indirect arguments");
    }
    // A negative offset wraps to a meaningless value here, but the sign test comes first in the
    // condition and rejects it. In a buffer of 40 bytes, offset 20 ends at 40 and fits, while 24
    // ends at 44 and throws.
    const auto end = static_cast<std::size_t>(argumentsOffset) + sizeof(IndirectArguments);
    if (argumentsOffset < 0 || argumentsOffset % 4 != 0 || end > arguments->Bytes().size()) {
        throw ArgumentError("Arguments at byte {} do not lie within the buffer of {} bytes", argumentsOffset,
                            arguments->Bytes().size());
    }
    Hook();
    Renderer::Get().queue.push_back({mesh,
                                     subMesh,
                                     material,
                                     Snapshot(properties),
                                     {Matrix4(1)},
                                     arguments,
                                     argumentsOffset,
                                     settings,
                                     CameraOf(settings)});
}

// Uses default settings and names no camera, as the screen queue is never matched against cameras
// or layers.
void Graphics::DrawOnScreen(const Ref<Mesh>& mesh, const Matrix4& matrix, const Ref<Material>& material, int subMesh,
                            const PropertyBlock* properties) {
    Check(mesh, subMesh, material);
    Hook();
    Renderer::Get().screenQueue.push_back(
        {mesh, subMesh, material, Snapshot(properties), {matrix}, nullptr, 0, {}, nullptr});
}

void Graphics::Copy(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                    int pass) {
    // Called for its effect: the renderer uses its device without testing it.
    GetDevice();
    Renderer::Get().Copy(source, destination, material, pass);
}

void Graphics::DrawFrame() {
    GetDevice();
    Renderer::Get().Render();
}

void Graphics::CaptureScreen(Delegate<void(const Image&)> receive) {
    Hook();
    Renderer::Get().captures.push_back(std::move(receive));
}

void Graphics::SetScreenOutput(bool on) {
    // Read once at the start of a frame, so a change made while cameras draw counts from the next
    // one.
    Renderer::Get().screenOutput = on;
}

} // namespace Engine
