// Phone life: what every target does when the platform sends the app away and back, loses the GL
// context, changes the screen or asks for a vibration. The window (SDL on the desktop and on
// Android, the page in the browser) and the headless runner feed the same calls, so the rules are
// one: going away tells the game (the level's pause panel opens as its button would), holds every
// sound and writes the settings out at once; coming back tells the game again, and the first
// frame after it carries no time spent away (the frame delta is capped at Time::maxDelta(), the
// engine's one cap, 1/3 s).
#pragma once
#include <functional>

#include "core/engine.h"
#include "core/screen.h"

namespace engine::host {

class PhoneLife {
 public:
  explicit PhoneLife(Engine& engine) : engine_(engine) {}

  // Idempotent: a second call before the matching one changes nothing.
  void EnterBackground();
  void EnterForeground();
  bool away() const { return away_; }
  // No frame runs while away, except the one right after going (so the pause panel is open and
  // drawn in the picture the phone keeps of the app).
  bool framesStopped() const { return away_ && !lastFrameOwed_; }
  // The real seconds to hand the next frame: after a return at most the engine's cap. Every
  // frame run asks for it.
  float FrameDelta(float realSeconds);

  // A screen of a new size: the screen record changes now and the game re-fits its camera and
  // interface in the next frame's updates.
  void Resize(int width, int height, float dpi);
  void SetSafeInsets(const SafeInsets& insets) { engine_.screen().safe = insets; }

 private:
  Engine& engine_;
  bool away_ = false;
  bool lastFrameOwed_ = false;
  bool returned_ = false;
};

// Vibration for the current target: SDL's haptic rumble on Android, navigator.vibrate in the
// browser, nothing on a desktop. Installed as core's Haptics driver by the window.
void VibrateDevice(float seconds, float strength);

// `--safe-area L,T,R,B` in pixels; false on anything but four numbers >= 0.
bool ParseSafeInsets(const char* text, SafeInsets& out);

}  // namespace engine::host
