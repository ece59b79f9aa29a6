// The screen's size and density, and the player's brightness. Render (aspect, the post pass), input
// and the interface all read them, so they sit below them. Size and density have one writer: the
// host each frame in window runs (headless runs have the app set them once); the brightness is the
// game's settings'.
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
  float brightness = 1;   // the final picture's gamma: output = input^(1 / brightness)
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

  // The player's brightness, a gamma on the final picture: 1 leaves it as drawn, above 1 lifts the
  // dark tones, below 1 sinks them; black and white stay put. Kept within kMinBrightness..
  // kMaxBrightness; a value that is not a number gives 1. Without an engine it does nothing.
  static float brightness();
  static void SetBrightness(float gamma);
  static constexpr float kMinBrightness = 0.5f, kMaxBrightness = 2.0f;
  // One channel (0..1, as displayed) through the brightness curve: what the post pass does to the
  // scene, for the interface's graphics that stand for it.
  static float ApplyBrightness(float channel);
};

}  // namespace engine
