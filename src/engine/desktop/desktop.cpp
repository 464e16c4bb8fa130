#include "engine/desktop/desktop.h"

#include "engine/base/log.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/gl_device.h"
#include "engine/desktop/sdl_events.h"
#include "engine/input/input.h"
#include "engine/input/vibration.h"
#include "engine/render/graphics.h"

#include <SDL.h>

#include <string_view>

namespace Engine {
namespace {

constexpr int kMajor = 3;
constexpr int kMinor = 1;

bool open = false;

[[noreturn]] void Fail(const std::string& what) {
    throw GraphicsUnavailableError("No OpenGL ES {}.{} to draw with: {}: {}", kMajor, kMinor, what, SDL_GetError());
}

} // namespace

struct Desktop::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::shared_ptr<GlDevice> device;

    ~Window() {
        device.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    Vector2Int DrawableSize() const {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        return {width, height};
    }
};

std::unique_ptr<Desktop> Desktop::Open(const Options& options) {
    if (open) throw InvalidOperationError("The desktop is open already");
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A finger is a touch already; the mouse that the system makes of it would be a second one.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("the video system does not start");
    // Without a display the video system falls back to drivers whose windows nobody sees.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && (driver == "offscreen" || driver == "dummy")) {
        SDL_SetError("the video driver \"%s\" shows no window", driver.data());
        Fail("no display");
    }
    // The video system and the driver stay for the rest of the process: unloading the driver would drop what it
    // allocated without freeing it, and opening again would load it anew.
    static const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!loaded) Fail("no OpenGL library");

    auto window = std::make_unique<Window>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    window->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.size.x, options.size.y, flags);
    if (!window->window) Fail("no window");
    window->context = SDL_GL_CreateContext(window->window);
    if (!window->context) Fail("no context");
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < kMajor * 10 + kMinor) {
        SDL_SetError("the context offers version %d.%d", major, minor);
        Fail("too old a context");
    }
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);

    SDL_Window* handle = window->window;
    const Window* self = window.get();
    window->device =
        std::make_shared<GlDevice>([self] { return self->DrawableSize(); }, [handle] { SDL_GL_SwapWindow(handle); });
    Log::Info("Drawing with {}", window->device->Info().name);

    std::unique_ptr<Desktop> desktop(new Desktop(std::move(window)));
    Graphics::SetDevice(desktop->window_->device);
    Desktop* pump = desktop.get();
    Input::SetPoller([pump] { pump->PumpEvents(); });
    // A desktop has no motor; a brief flash of the window is its nearest way to nudge the player.
    Vibration::SetMotor([handle] { SDL_FlashWindow(handle, SDL_FLASH_BRIEFLY); });
    open = true;
    return desktop;
}

Desktop::Desktop(std::unique_ptr<Window> window) : window_(std::move(window)) {}

Desktop::~Desktop() {
    Input::SetPoller(nullptr);
    Vibration::SetMotor(nullptr);
    Graphics::SetDevice(nullptr);
    window_.reset();
    open = false;
}

const std::shared_ptr<GlDevice>& Desktop::Device() const {
    return window_->device;
}

Vector2Int Desktop::Size() const {
    return window_->DrawableSize();
}

void Desktop::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateEvent(event, window_->window);
}

} // namespace Engine
