// The window's id on the display server, apart from window.cpp: the X headers define names
// (None, Bool) that clash with the engine's own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "host/window.h"

namespace engine::host {

uint64_t GameWindow::displayWindowId() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_ || !SDL_GetWindowWMInfo(window_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace engine::host
