/*
 * Turns the calls a device receives into `Command` records that hold names and numbers instead of
 * references, so a record can still be read when the objects it names are gone. Targets, clears
 * and draws are appended to the running frame's list in call order, while matrices are only
 * remembered and stamped on the draws that follow. Ending the frame moves the list over to the
 * last frame's, from which `Draws` picks.
 */
#include "engine/render/recording_device.h"

#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

#include <algorithm>

namespace Engine {

RecordingDevice::RecordingDevice(DeviceInfo info, Vector2Int screenSize)
    : info_(std::move(info)), screenSize_(screenSize) {}

DeviceInfo RecordingDevice::DefaultInfo() {
    DeviceInfo info;
    info.name = "Recording";
    info.supportsComputeShaders = true;
    info.supportsInstancing = true;
    info.supportsPostRenderHooks = true;
    info.maxVertexStorageBuffers = 16;
    info.maxComputeStorageBuffers = 16;
    info.maxInstancesPerDraw = 1023;
    info.maxTextureSize = 4096;
    info.defaultHdrFormat = RenderTextureFormat::R11G11B10Float;
    return info;
}

bool RecordingDevice::SupportsFormat(RenderTextureFormat) const {
    return true;
}

// Drops whatever was recorded since the last `EndFrame`; the last finished frame stays readable.
void RecordingDevice::BeginFrame() {
    current_.clear();
}

void RecordingDevice::SetTarget(const RenderTexture* target, RectInt viewport) {
    Command command{Command::Kind::SetTarget};
    command.target = target ? target->Name() : "screen";
    command.viewport = viewport;
    current_.push_back(std::move(command));
}

// The pair stays in force until the next call, across targets and frames alike, since neither
// `BeginFrame` nor `EndFrame` resets it.
void RecordingDevice::SetMatrices(const Matrix4& view, const Matrix4& projection) {
    view_ = view;
    projection_ = projection;
}

// Records which buffers were cleared, but not the background colour.
void RecordingDevice::Clear(bool color, bool depth, Color) {
    Command command{Command::Kind::Clear};
    command.clearColor = color;
    command.clearDepth = depth;
    current_.push_back(std::move(command));
}

void RecordingDevice::Draw(const DrawCommand& draw) {
    Command command{Command::Kind::Draw};
    // The mesh, the material and its shader must all be there, as their names are read at once.
    command.mesh = draw.mesh->Name();
    command.subMesh = draw.subMesh;
    command.material = draw.material->Name();
    command.shader = draw.material->GetShader()->Name();
    command.pass = draw.pass;
    command.layer = draw.layer;
    command.view = view_;
    command.projection = projection_;
    if (draw.indirectArguments) {
        command.indirect = true;
        // The offset counts bytes and the arguments are 32-bit words, of which the second is the
        // instance count: an offset of 20 gives 20 / 4 + 1 = 6, so word 6 is read.
        command.instances = static_cast<int>(draw.indirectArguments->Get<std::uint32_t>(draw.argumentsOffset / 4 + 1));
    } else {
        command.instances = static_cast<int>(draw.instances.size());
    }
    current_.push_back(std::move(command));
}

Image RecordingDevice::ReadPixels(const RenderTexture*, RectInt) {
    throw InvalidOperationError("The recording device draws no pixels; a picture needs a graphics context");
}

void RecordingDevice::EndFrame() {
    // The exchange leaves the running list empty, so `Current` shows nothing until the next call
    // is recorded.
    lastFrame_ = std::exchange(current_, {});
    ++framesEnded_;
}

std::vector<RecordingDevice::Command> RecordingDevice::Draws() const {
    // The result is a copy, which later frames do not change.
    std::vector<Command> draws;
    std::copy_if(lastFrame_.begin(), lastFrame_.end(), std::back_inserter(draws),
                 [](const Command& command) { return command.kind == Command::Kind::Draw; });
    return draws;
}

} // namespace Engine
