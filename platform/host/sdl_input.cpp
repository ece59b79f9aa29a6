// SDL event bridge: SDL's y runs top-down, ours bottom-up; touch coordinates are normalised.
#include "host/sdl_input.h"

#include <SDL2/SDL.h>

#include "input/input.h"

namespace engine {

namespace {

// Translates SDL key, mouse and touch events into Input calls, and keeps the screen size and mouse
// lock in step with the window. HandleSdlEvent turns pointer positions into bottom-up pixels
// through MousePixels or TouchPixels before injecting them. Mouse positions depend on the scales
// that SyncSdlInput stores, which stay 1 until it has run with a window. Both conversions also
// read Screen, which SyncSdlInput updates.
Key FromScancode(SDL_Scancode sc) {
  // The offsets need Key's letters, and likewise the digits and function keys below, to be
  // consecutive as SDL's are: C is A + 2 in both.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL numbers 0 after 9, so the digit range above does not reach it.
    case SDL_SCANCODE_0:
      return Key::Alpha0;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // Android back button
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_GRAVE:
      return Key::BackQuote;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

// Mouse coordinates come in window points; the screen is measured in drawable pixels.
float g_pointScaleX = 1, g_pointScaleY = 1;

Vec2 MousePixels(int x, int y) {
  // With a scale of 2 and a screen 600 pixels high, y = 100 points is 200 pixels from the top and
  // so 400 from the bottom.
  float px = x * g_pointScaleX, py = y * g_pointScaleY;
  return {px, static_cast<float>(Screen::height()) - py};
}

Vec2 TouchPixels(float nx, float ny) {
  return {nx * Screen::width(), (1.0f - ny) * Screen::height()};
}

}  // namespace

void HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key makes SDL send further key-downs; dropping them leaves one press per hold.
      if (e.key.repeat) break;
      Key k = FromScancode(e.key.keysym.scancode);
      if (k != Key::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // synthesised from a touch
      Input::InjectMouseDelta({e.motion.xrel * g_pointScaleX, -e.motion.yrel * g_pointScaleY});
      // Moving without the left button held yields only the delta above.
      if (e.motion.state & SDL_BUTTON_LMASK)
        Input::InjectPointerMove(kMousePointerId, MousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::InjectPointerDown(kMousePointerId, MousePixels(e.button.x, e.button.y));
      else
        Input::InjectPointerUp(kMousePointerId, MousePixels(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // synthesised from the mouse
      int id = static_cast<int>(e.tfinger.fingerId);
      // Keeps a finger from sharing the mouse's pointer id and being taken for it.
      if (id == kMousePointerId) id = -2;
      Vec2 p = TouchPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        Input::InjectPointerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        Input::InjectPointerMove(id, p);
      else
        Input::InjectPointerUp(id, p);
      break;
    }
    default:
      break;
  }
}

void SyncSdlInput(SDL_Window* window) {
  if (!window) return;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  SDL_GetWindowSize(window, &ww, &wh);
  // Without a usable drawable size the window's own is used, which makes both scales 1.
  if (pw <= 0 || ph <= 0) SDL_GetWindowSize(window, &pw, &ph);
  g_pointScaleX = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
  g_pointScaleY = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
  auto* s = InputWorld::Get();
  // The scales are already stored by now; without an input world only Screen and the mouse lock
  // are left alone.
  if (!s) return;
  if (Screen::width() != pw || Screen::height() != ph || Screen::reportedDpi() != ddpi)
    Screen::Set(pw, ph, ddpi);
  const bool relative = SDL_GetRelativeMouseMode() == SDL_TRUE;
  // pointerLocked is the wanted state and SDL's mode is read back on each call, so a mode changed
  // elsewhere is set back here.
  if (relative != s->pointerLocked)
    SDL_SetRelativeMouseMode(s->pointerLocked ? SDL_TRUE : SDL_FALSE);
}

}  // namespace engine
