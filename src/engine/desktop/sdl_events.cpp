/*
 * Turns SDL events into `InputEvent`s for `Input` and notices for `Application`. `TranslateEvent`
 * picks by event type, and small helpers build the finger, mouse and window cases; other events
 * are dropped. Positions are converted with the window's size at the time of the call, and nothing
 * is kept between calls.
 */
#include "engine/desktop/sdl_events.h"

#include "engine/input/input.h"
#include "engine/scene/application.h"

namespace Engine {
namespace {

using Kind = InputEvent::Kind;

/// From window points, y down, to drawing pixels, y up.
Vector2 FromWindow(SDL_Window* window, float x, float y) {
    int windowWidth = 1, windowHeight = 1, width = 1, height = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &width, &height);
    // The two sizes differ on high-density screens, where SDL reports the mouse in window points.
    // The floor of 1 avoids dividing by zero.
    const float scaleX = static_cast<float>(width) / static_cast<float>(std::max(windowWidth, 1));
    const float scaleY = static_cast<float>(height) / static_cast<float>(std::max(windowHeight, 1));
    // With a window of 800 by 600 and a drawable of 1600 by 1200, the point (100, 50) becomes
    // (200, 1100).
    return {x * scaleX, static_cast<float>(height) - y * scaleY};
}

/// From the 0 to 1 of a touch device, y down.
Vector2 FromTouch(SDL_Window* window, float x, float y) {
    int width = 1, height = 1;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // On a drawable of 1600 by 1200, a touch at (0.25, 0.25) becomes (400, 900).
    return {x * static_cast<float>(width), (1 - y) * static_cast<float>(height)};
}

// SDL counts left, middle and right as 1, 2 and 3; here right is 1 and middle is 2. Other buttons,
// and the 0 that motion passes, give -1.
int Button(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

void Finger(Kind kind, const SDL_TouchFingerEvent& finger, SDL_Window* window) {
    InputEvent event{kind};
    event.finger = finger.fingerId;
    event.position = FromTouch(window, finger.x, finger.y);
    Input::Post(event);
}

void Mouse(Kind kind, int x, int y, Uint8 button, SDL_Window* window) {
    InputEvent event{kind};
    event.position = FromWindow(window, static_cast<float>(x), static_cast<float>(y));
    event.button = Button(button);
    Input::Post(event);
}

void Window(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Application::NotifyFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Once focus is gone, the release of a held button may never arrive here, so the cancel is
        // posted before the focus notice.
        Input::Post({Kind::CancelAll});
        Application::NotifyFocus(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Application::NotifyPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Application::NotifyPause(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Application::Quit(0);
        break;
    default:
        break;
    }
}

} // namespace

void TranslateEvent(const SDL_Event& event, SDL_Window* window) {
    switch (event.type) {
    case SDL_QUIT:
        Application::Quit(0);
        break;
    case SDL_WINDOWEVENT:
        Window(event.window);
        break;
    case SDL_APP_LOWMEMORY:
        Application::NotifyLowMemory();
        break;
    case SDL_FINGERDOWN:
        Finger(Kind::FingerDown, event.tfinger, window);
        break;
    case SDL_FINGERMOTION:
        Finger(Kind::FingerMove, event.tfinger, window);
        break;
    case SDL_FINGERUP:
        Finger(Kind::FingerUp, event.tfinger, window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches, marked with this id. The finger cases
        // already post those, so letting them through would report one touch twice.
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            Mouse(Kind::MouseDown, event.button.x, event.button.y, event.button.button, window);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            Mouse(Kind::MouseUp, event.button.x, event.button.y, event.button.button, window);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) Mouse(Kind::MouseMove, event.motion.x, event.motion.y, 0, window);
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            InputEvent wheel{Kind::Wheel};
            const float notches = event.wheel.preciseY;
            // SDL gives the opposite sign when the direction is flipped, so a flipped -1.5 is
            // posted as 1.5.
            wheel.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            Input::Post(wheel);
        }
        break;
    default:
        break;
    }
}

} // namespace Engine
