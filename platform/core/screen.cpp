// The current engine's screen; reads without an engine see the headless default.
#include "core/screen.h"

#include <algorithm>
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

SafeInsets Screen::safeInsets() {
  const ScreenState& s = Current();
  auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  SafeInsets in{clean(s.safe.left), clean(s.safe.top), clean(s.safe.right), clean(s.safe.bottom)};
  // Insets wider than the screen leave a zero-size area at the side they come from, not a
  // negative one.
  if (in.left + in.right > s.width) in.right = std::max(0.0f, s.width - in.left), in.left = std::min(in.left, float(s.width));
  if (in.bottom + in.top > s.height) in.top = std::max(0.0f, s.height - in.bottom), in.bottom = std::min(in.bottom, float(s.height));
  return in;
}

void Screen::SetSafeInsets(const SafeInsets& insets) {
  if (Engine::HasCurrent()) Engine::Current().screen().safe = insets;
}

float Screen::brightness() { return Current().brightness; }

void Screen::SetBrightness(float gamma) {
  if (!Engine::HasCurrent()) return;
  Engine::Current().screen().brightness =
      std::isfinite(gamma) ? std::fmin(std::fmax(gamma, kMinBrightness), kMaxBrightness) : 1.0f;
}

float Screen::ApplyBrightness(float channel) {
  const float b = brightness();
  return b == 1.0f ? channel : std::pow(std::fmax(channel, 0.0f), 1.0f / b);
}

}  // namespace engine
