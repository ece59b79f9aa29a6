// The current engine's screen; reads without an engine see the headless default.
#include "core/screen.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

namespace {
const ScreenState& Current() {
  static const ScreenState kNone;
  return Engine::HasCurrent() ? Engine::Current().screen() : kNone;
}
}  // namespace

int Screen::width() { return Current().width; }
int Screen::height() { return Current().height; }
float Screen::reportedDpi() { return Current().reportedDpi; }
float Screen::dpi() {
  const float d = Current().reportedDpi;
  return (std::isfinite(d) && d > 0) ? d : kFallbackDpi;
}

void Screen::Set(int width, int height, float dpi) {
  if (!Engine::HasCurrent()) return;
  ScreenState& s = Engine::Current().screen();
  s.width = width > 0 ? width : 1;  // never a zero-size screen to divide by
  s.height = height > 0 ? height : 1;
  s.reportedDpi = dpi;
}

}  // namespace engine
