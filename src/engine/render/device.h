#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"

#include <span>
#include <string>

namespace Engine {

class GraphicsBuffer;
class Material;
class Mesh;
class PropertySheet;
class RenderTexture;

/// The colour formats that cameras and copies can draw into.
enum class RenderTextureFormat {
    Rgba8,          ///< Four 8-bit channels.
    RgbaHalf,       ///< Four 16-bit floating-point channels.
    R11G11B10Float, ///< Packed floating-point red, green and blue of 11, 11 and 10 bits.
};

/// What a device can do. The drawing code chooses its way by these.
struct DeviceInfo {
    std::string name;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool supportsPostRenderHooks = false; ///< Cameras can hand their image to a post-render hook.
    int maxVertexStorageBuffers = 0;      ///< Storage buffers that the vertex stage can read at once.
    int maxComputeStorageBuffers = 0;     ///< The same for the compute stage.
    int maxInstancesPerDraw = 0;          ///< Longer instanced draws are split into several calls.
    int maxTextureSize = 0;
    RenderTextureFormat defaultHdrFormat = RenderTextureFormat::Rgba8; ///< The best floating-point target, if any.
};

/// One draw of a mesh's sub-mesh with one material: a single object, a number of instances that each have a matrix,
/// or an indirect draw that takes its counts from a buffer and its matrix from the first of `instances`.
struct DrawCommand {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    int pass = 0;
    const PropertySheet* properties = nullptr; ///< Laid over the material's values; may be null.
    std::span<const Matrix4> instances;        ///< At least one.
    const GraphicsBuffer* indirectArguments = nullptr;
    int argumentsOffset = 0; ///< In bytes.
    int layer = 0;
};

/// The graphics back end that the renderer drives: a real one (engine/desktop) or the recording one. The renderer
/// calls it on the main thread, from `BeginFrame` to `EndFrame` once a frame, and also between frames for copies and
/// read-backs. A target of null is the screen. Resources are copied to the device when a draw first uses them.
class Device {
public:
    Device() : serial_(++serials_) {}
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

    /// Unique in the process, so that a resource can tell which device made its copy.
    unsigned Serial() const { return serial_; }

    virtual const DeviceInfo& Info() const = 0;

    /// The screen's size in pixels.
    virtual Vector2Int ScreenSize() const = 0;

    virtual bool SupportsFormat(RenderTextureFormat format) const = 0;

    virtual void BeginFrame() = 0;

    /// Where the following clears and draws go. `viewport` is in the target's pixels.
    virtual void SetTarget(const RenderTexture* target, RectInt viewport) = 0;

    /// The camera's matrices in the conventions of OpenGL: the eye looks along -z, and depth runs from -1 to 1.
    virtual void SetMatrices(const Matrix4& view, const Matrix4& projection) = 0;

    /// Clears the viewport of the target.
    virtual void Clear(bool color, bool depth, Color background) = 0;

    virtual void Draw(const DrawCommand& command) = 0;

    /// Reads a rectangle of the target's pixels. Throws `InvalidOperationError` on a device that draws no pixels.
    virtual Image ReadPixels(const RenderTexture* source, RectInt rect) = 0;

    /// Shows the screen.
    virtual void EndFrame() = 0;

private:
    static inline unsigned serials_ = 0;
    unsigned serial_;
};

} // namespace Engine
