#pragma once

#include "app/command_line.h"
#include "engine/base/delegate.h"
#include "engine/render/image.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Desktop;
}

namespace Tarn::App {

/// What a run of the client shows and sounds on, chosen by its command line. A windowed run opens a window of
/// `--size` that shows every frame, and the sound device, or silence when there is none. A headless run opens neither:
/// it draws on the recording device, or, for `--screenshot`, on an offscreen context, and its frames draw only what is
/// kept in textures until the last one. The last frame, the one that the frame count ends or in which the game quits
/// or the window closes, is the screenshot. Owned by the run, on the main thread, from before the first frame until
/// after the application has shut down.
class ClientDisplay {
public:
    /// Throws `Engine::GraphicsUnavailableError` when the run needs OpenGL and there is none; the message says so.
    explicit ClientDisplay(const ClientOptions& options);
    ~ClientDisplay();

    ClientDisplay(const ClientDisplay&) = delete;
    ClientDisplay& operator=(const ClientDisplay&) = delete;

    /// Called before a frame that the frame count makes the last one.
    void ExpectLastFrame() { lastFrame_ = true; }

    /// Saves the screenshot once the frames are done. Throws `Engine::IoError` when it cannot be written; a run that
    /// drew no frame logs that it has none to save.
    void SaveScreenshot() const;

private:
    void OnLayout();

    std::unique_ptr<Engine::Desktop> desktop_;
    std::optional<std::string> screenshotPath_;
    std::optional<Engine::Image> screenshot_;
    Engine::Action layout_{this, &ClientDisplay::OnLayout};
    bool lastFrame_ = false;
    bool capturing_ = false;
};

} // namespace Tarn::App
