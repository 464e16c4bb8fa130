#pragma once

#include "engine/render/device.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <functional>
#include <memory>

namespace Engine {

namespace Gl {
class TextureData;
struct Program;
} // namespace Gl

/// The device on an OpenGL ES 3.1 context that is current on the main thread. The window that made the context owns
/// the device and must outlive it. Copies of resources are made on first use; those left when the device goes are
/// given up with the context.
class GlDevice final : public Device {
public:
    /// Reads what the context can do. `screenSize` gives the size of the default frame buffer, and `present` shows it.
    GlDevice(std::function<Vector2Int()> screenSize, std::function<void()> present);
    ~GlDevice() override;

    const DeviceInfo& Info() const override { return info_; }
    Vector2Int ScreenSize() const override { return screenSize_(); }
    bool SupportsFormat(RenderTextureFormat format) const override;

    void BeginFrame() override;
    void SetTarget(const RenderTexture* target, RectInt viewport) override;
    void SetMatrices(const Matrix4& view, const Matrix4& projection) override;
    void Clear(bool color, bool depth, Color background) override;
    void Draw(const DrawCommand& command) override;
    Image ReadPixels(const RenderTexture* source, RectInt rect) override;
    void EndFrame() override;

private:
    /// This device's copy of a resource, made on first use.
    template <class Data, class Resource>
    Data& CopyOf(const Resource& resource) const {
        if (Data* data = resource.template DeviceDataOf<Data>(*this)) return *data;
        auto made = std::make_unique<Data>(context_, resource);
        Data& data = *made;
        resource.SetDeviceData(*this, std::move(made));
        return data;
    }

    Gl::TextureData& Prepare(const Texture& texture) const;
    unsigned BindTexture(const Texture* texture, int unit) const;
    void SetUniforms(const Gl::Program& program, const DrawCommand& command) const;
    void SetInstances(const Gl::Program& program, const DrawCommand& command);
    void SetState(const RenderState& state) const;

    std::shared_ptr<const bool> context_ = std::make_shared<const bool>(true);
    std::function<Vector2Int()> screenSize_;
    std::function<void()> present_;
    DeviceInfo info_;
    bool floatTargets_ = false;
    bool halfTargets_ = false;
    Matrix4 view_{1};
    Matrix4 projection_{1};
    unsigned instanceBuffer_ = 0;
    Ref<Texture> white_;
};

} // namespace Engine
