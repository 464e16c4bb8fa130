#pragma once

#include "engine/base/delegate.h"
#include "engine/render/device.h"
#include "engine/render/properties.h"

#include <memory>
#include <span>

namespace Engine {

class Camera;
class GraphicsBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

enum class Shadows { Off, On, TwoSided, Only };

/// Where a queued draw goes, and how. The shadow settings are kept with the draw for the device; this renderer has no
/// shadow pass of its own.
struct DrawSettings {
    int layer = 0;
    const Camera* camera = nullptr; ///< Null for every camera that sees the layer.
    Shadows shadows = Shadows::On;
    bool receiveShadows = true;
};

/// The renderer's face to the program: the device, draws queued for this frame's cameras, copies, and the frame
/// itself, drawn in `FramePhase::Render`. Main thread only.
///
/// Draws are queued during the frame and drawn by every enabled base camera, with its stack, that sees their layer
/// (or by the one camera named); their meshes, materials and values are taken as they are when queued, and the queue
/// is empty again after the frame. Without a device of its own the renderer uses a recording one.
class Graphics {
public:
    /// Puts a device in place, or the recording one for null. The old device's copies of resources are dropped.
    static void SetDevice(std::shared_ptr<Device> device);
    static Device& GetDevice();
    static const DeviceInfo& Info() { return GetDevice().Info(); }
    static Vector2Int ScreenSize() { return GetDevice().ScreenSize(); }

    /// Queues a draw of one object.
    static void Draw(const Ref<Mesh>& mesh, const Matrix4& matrix, const Ref<Material>& material,
                     const DrawSettings& settings = {}, int subMesh = 0, const PropertyBlock* properties = nullptr);

    /// Queues instances of a mesh, one matrix each. A vector-array property of `properties` gives each instance its
    /// element, in the same order. More instances than the device takes in one call are split into several calls.
    static void DrawInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                              std::span<const Matrix4> matrices, const PropertyBlock* properties = nullptr,
                              const DrawSettings& settings = {});

    /// Queues an instanced draw whose counts the device reads from `arguments` at a byte offset (see
    /// `IndirectArguments`); the shader places the instances, from storage buffers for instance.
    static void DrawIndirect(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                             const Ref<GraphicsBuffer>& arguments, int argumentsOffset = 0,
                             const PropertyBlock* properties = nullptr, const DrawSettings& settings = {});

    /// Queues a draw over all cameras, in screen pixels from the lower left corner, for screen-space interfaces. These
    /// draws follow one another in the order of queuing.
    static void DrawOnScreen(const Ref<Mesh>& mesh, const Matrix4& matrix, const Ref<Material>& material,
                             int subMesh = 0, const PropertyBlock* properties = nullptr);

    /// Copies `source` over the whole of `destination` (the screen for null; while a camera hands its image to a
    /// post-render hook, the camera's rectangle of it) at once, through one pass of `material`, or all of its passes
    /// in turn for -1, with `source` as its "_MainTex". Without a material it copies plainly.
    static void Copy(const Ref<Texture>& source, const Ref<RenderTexture>& destination,
                     const Ref<Material>& material = nullptr, int pass = -1);

    /// Draws the frame: every base camera by its order, with its stack and its post-render hooks, then the screen
    /// draws; then calls the capture requests, and shows the screen. The frame loop calls it in `FramePhase::Render`.
    static void DrawFrame();

    /// Hands a copy of the screen to `receive` once this frame is drawn and before it is shown.
    static void CaptureScreen(Delegate<void(const Image&)> receive);

    /// With false, frames draw only into textures: cameras that show on the screen are left out, unless a post-render
    /// hook waits for their image, and so are the screen draws. On by default.
    static void SetScreenOutput(bool on);

    /// Makes sure that frames are drawn. Cameras and draws call it.
    static void Hook();
};

/// The screen as the game sees it, in pixels.
struct Screen {
    static int Width() { return Graphics::ScreenSize().x; }
    static int Height() { return Graphics::ScreenSize().y; }
    static bool IsLandscape() { return Width() >= Height(); }
};

} // namespace Engine
