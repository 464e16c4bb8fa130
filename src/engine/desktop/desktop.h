#pragma once

#include "engine/base/errors.h"
#include "engine/base/math.h"
#include "engine/render/image.h"

#include <memory>
#include <string>

namespace Engine {

class GlDevice;

/// Thrown when no window or no OpenGL ES 3.1 context can be had; the message says why.
struct GraphicsUnavailableError : Error {
    using Error::Error;
};

/// The desktop under the engine: one window (or an offscreen surface) with an OpenGL ES 3.1 context, whose device
/// draws for `Graphics` and whose events reach `Input` and `Application`. Main thread only; one at a time.
class Desktop {
public:
    struct Options {
        std::string title = "Tarn";
        Vector2Int size{1280, 720};
        bool offscreen = false; ///< No window on a display: SDL's offscreen video driver, for headless pictures.
        bool resizable = true;
        bool vsync = true;
    };

    /// Opens the window and puts its device and its events in place. The first opening chooses the video driver for
    /// the rest of the process; a window needs one that shows it on a display. Throws `GraphicsUnavailableError`, and
    /// `InvalidOperationError` while one is open.
    static std::unique_ptr<Desktop> Open(const Options& options);

    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    /// Puts the recording device and no event source back, and closes the window.
    ~Desktop();

    const std::shared_ptr<GlDevice>& Device() const;

    /// The size of the drawing surface in pixels.
    Vector2Int Size() const;

    /// Takes up the window's events now; `Input` does it at the start of every frame.
    void PumpEvents();

private:
    struct Window;

    explicit Desktop(std::unique_ptr<Window> window);

    std::unique_ptr<Window> window_;
};

/// Writes a picture as a PNG file, the top row first, replacing the file in one step. Throws `IoError`.
void SavePng(const std::string& path, const Image& image);

} // namespace Engine
