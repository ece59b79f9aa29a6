// Turns SDL touch, mouse, keyboard and window events into Input injections for window runs.
// The mouse acts as a finger (pointer id -1, left button); touches keep their finger ids.
#pragma once
#include <SDL2/SDL_events.h>

namespace engine {

// Feed every polled SDL event. Pointer positions are converted to pixels, origin bottom left.
void HandleSdlEvent(const SDL_Event& event);
// Mirrors Input's pointer lock into SDL's relative mouse mode and reads the window's pixel size
// and the display density into Screen. Call once per frame before Engine::Frame.
void SyncSdlInput(SDL_Window* window);

}  // namespace engine
