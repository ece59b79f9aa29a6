// The screen's size and density. Render (aspect), input and the interface all read it, so it sits
// below them. One writer: the host each frame in window runs; headless runs have the app set it once.
#pragma once

namespace engine {

// The per-engine record behind Screen; headless runs keep this screen unless told otherwise.
struct ScreenState {
  int width = 1920;
  int height = 1080;
  float reportedDpi = 0;  // as the platform gave it, 0 when unknown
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
};

}  // namespace engine
