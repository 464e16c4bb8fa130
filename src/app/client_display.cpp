#include "app/client_display.h"

#include "engine/base/log.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/openal_mixer.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"

namespace Tarn::App {
namespace {

constexpr Engine::Vector2Int kDefaultSize{1280, 720};
constexpr const char* kTitle = "Tarn";

Engine::Vector2Int SizeOf(const ClientOptions& options) {
    return options.size ? Engine::Vector2Int{options.size->width, options.size->height} : kDefaultSize;
}

/// Opens the desktop, telling in the message what the run can do without it.
std::unique_ptr<Engine::Desktop> OpenDesktop(const Engine::Desktop::Options& desktop, std::string_view without) {
    try {
        return Engine::Desktop::Open(desktop);
    } catch (const Engine::GraphicsUnavailableError& error) {
        throw Engine::GraphicsUnavailableError("{}. {}", error.what(), without);
    }
}

} // namespace

ClientDisplay::ClientDisplay(const ClientOptions& options) : screenshotPath_(options.screenshot) {
    const Engine::Vector2Int size = SizeOf(options);
    if (!options.headless) {
        // Frames of a fixed length run as fast as they can, so they do not wait for the display's refresh.
        desktop_ = OpenDesktop({.title = kTitle, .size = size, .vsync = !options.dt},
                               "With --headless the game runs without a window");
        Engine::OpenSound();
    } else if (screenshotPath_) {
        desktop_ = OpenDesktop({.title = kTitle, .size = size, .offscreen = true},
                               "Without --screenshot a headless run needs none");
    } else {
        Engine::Graphics::SetDevice(
            std::make_shared<Engine::RecordingDevice>(Engine::RecordingDevice::DefaultInfo(), size));
    }
    // Nobody sees the screen of a headless run, so only its last frame, when it is saved, draws there.
    Engine::Graphics::SetScreenOutput(!options.headless);
    if (screenshotPath_) Engine::FrameLoop::On(Engine::FramePhase::Layout) += layout_;
}

ClientDisplay::~ClientDisplay() {
    Engine::FrameLoop::On(Engine::FramePhase::Layout) -= layout_;
}

void ClientDisplay::OnLayout() {
    // Layout comes after the input step, in which a closed window asks to quit, and after the game's updates.
    if (capturing_ || !(lastFrame_ || Engine::Application::RequestedExitCode())) return;
    capturing_ = true;
    Engine::Graphics::CaptureScreen([this](const Engine::Image& image) { screenshot_ = image; });
}

void ClientDisplay::SaveScreenshot() const {
    if (!screenshotPath_) return;
    if (!screenshot_) {
        Engine::Log::Warning("No frame was drawn, so there is no screenshot to save as \"{}\"", *screenshotPath_);
        return;
    }
    Engine::SavePng(*screenshotPath_, *screenshot_);
    Engine::Log::Info("Saved the last frame as \"{}\"", *screenshotPath_);
}

} // namespace Tarn::App
