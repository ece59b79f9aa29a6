// The screen's size and density. Render (aspect), input and the interface all read it, so it sits
// below them. One writer: the host each frame in window runs; headless runs have the app set it once.
#pragma once

namespace engine {

// How far in from each edge the display is clear of cutouts and rounded corners, in pixels.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

// The per-engine record behind Screen; headless runs keep this screen unless told otherwise.
struct ScreenState {
  int width = 1920;
  int height = 1080;
  float reportedDpi = 0;  // as the platform gave it, 0 when unknown
  SafeInsets safe;
};

class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch. Platforms may report 0 (or nothing) when unknown; then kFallbackDpi, the
  // baseline phone density, so a drag of 160 px counts as one inch.
  static float dpi();
  static float reportedDpi();
  static constexpr float kFallbackDpi = 160.0f;
  // Size in pixels and density; dpi <= 0 (unknown) falls back to kFallbackDpi. Takes effect at
  // once; without an engine it does nothing.
  static void Set(int width, int height, float dpi);
  // The safe area's insets (the host's, from the platform; none by default). Negative or
  // non-finite values read as 0, and insets never cover more than the screen.
  static SafeInsets safeInsets();
  static void SetSafeInsets(const SafeInsets& insets);
};

}  // namespace engine
