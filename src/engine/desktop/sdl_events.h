#pragma once

#include <SDL.h>

namespace Engine {

/// Hands one event of the window to `Input` and `Application`: fingers, the mouse and the wheel in drawing pixels from
/// the lower left corner, focus and minimising as pause, and closing as quitting.
void TranslateEvent(const SDL_Event& event, SDL_Window* window);

} // namespace Engine
