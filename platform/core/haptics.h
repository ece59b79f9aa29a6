// Vibration, asked for by game code and done by the target's driver, which the host installs
// (a phone's rumble, the browser's vibrate; a desktop has none, and headless runs count only).
#pragma once

namespace engine {

class Haptics {
 public:
  using Driver = void (*)(float seconds, float strength);
  // A pulse of `seconds` at `strength` 0..1 (out-of-range values are clamped; nothing for <= 0 s).
  static void Vibrate(float seconds, float strength = 1);
  static void SetDriver(Driver driver);
  // Pulses asked for since the process started (tests and dumps read it).
  static int requests();
};

}  // namespace engine
