#pragma once

#include "engine/render/device.h"

#include <string>
#include <vector>

namespace Engine {

/// A device that draws nothing and writes down what it was asked to do, for tests and for headless runs without a
/// graphics context. Main thread only.
class RecordingDevice : public Device {
public:
    /// One call, with the names of what it used. Instances are those of the call, or those that the indirect
    /// arguments named at the time of the draw.
    struct Command {
        enum class Kind { SetTarget, Clear, Draw };

        Kind kind;
        std::string target; ///< "screen" or the render texture's name; for SetTarget.
        RectInt viewport;
        bool clearColor = false;
        bool clearDepth = false;
        std::string mesh;
        int subMesh = 0;
        std::string material;
        std::string shader;
        int pass = 0;
        int instances = 0;
        bool indirect = false;
        int layer = 0;
        Matrix4 view{1};
        Matrix4 projection{1};
    };

    /// Claims what a phone of today offers, unless told otherwise.
    explicit RecordingDevice(DeviceInfo info = DefaultInfo(), Vector2Int screenSize = {1280, 720});

    static DeviceInfo DefaultInfo();

    const DeviceInfo& Info() const override { return info_; }
    Vector2Int ScreenSize() const override { return screenSize_; }
    bool SupportsFormat(RenderTextureFormat format) const override;

    void BeginFrame() override;
    void SetTarget(const RenderTexture* target, RectInt viewport) override;
    void SetMatrices(const Matrix4& view, const Matrix4& projection) override;
    void Clear(bool color, bool depth, Color background) override;
    void Draw(const DrawCommand& command) override;
    Image ReadPixels(const RenderTexture* source, RectInt rect) override;
    void EndFrame() override;

    /// What the last finished frame did, and what was done since then.
    const std::vector<Command>& LastFrame() const { return lastFrame_; }
    const std::vector<Command>& Current() const { return current_; }
    int FramesEnded() const { return framesEnded_; }

    /// The draws of the last frame, which are its batches.
    std::vector<Command> Draws() const;

private:
    DeviceInfo info_;
    Vector2Int screenSize_;
    Matrix4 view_{1};
    Matrix4 projection_{1};
    std::vector<Command> current_;
    std::vector<Command> lastFrame_;
    int framesEnded_ = 0;
};

} // namespace Engine
