// The game window: an SDL2 window with a GL 3.3 core (default) or GL ES 3.0 context, its event
// pump, the frame loop and screenshots. The host owns SDL's video side and the context: it feeds
// input from the events, makes the render device and has it draw the scene and then the
// interface's draw list. RunWindow is what `gloam` calls for window runs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"

struct SDL_Window;

namespace engine {

class RenderDevice;

// Phones (and every arm64 build, which stands in for them) draw with GL ES 3.0; desktops with GL 3.3.
#if defined(__ANDROID__) || defined(__aarch64__)
inline constexpr bool kGlesByDefault = true;
#else
inline constexpr bool kGlesByDefault = false;
#endif

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool gles = kGlesByDefault;  // GL ES 3.0 context (the phone's API) instead of desktop GL 3.3 core
  int frames = -1;          // -1: until the window is closed
  std::string screenshot;   // PNG written after `frames` frames
  float fixedDt = 0;        // 0: real time
  bool hidden = false;      // no visible window (tests, benchmarks)
  bool vsync = true;
  bool showFps = false;     // the frame rate in the title bar from the start (F3 toggles it)
};

// Opens the window, runs frames until it closes (or `frames` have run), writes the screenshot
// and returns the process exit code. With no display: one line saying so, suggesting
// --headless, and 1.
int RunWindow(Engine& engine, const WindowOptions& opts);

namespace host {

// A window bound to an engine's render world, for RunWindow, pixel tests and benchmarks.
class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  // False with `error` set when SDL has no display or no context can be made.
  bool Open(Engine& engine, const WindowOptions& opts, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Polls events into input; false once the window was asked to close.
  bool PumpEvents();
  // Engine::Frame(dt), then draws (the scene unless the engine already did, then the interface)
  // without presenting.
  void Step(float dt);
  // Draws the current state again without advancing.
  void Draw();
  // Waits until the drawing sent so far is done (benchmarks time the drawing, not the sending).
  void Finish();
  // Shows the drawn frame.
  void Present();
  // The drawn, not yet presented frame: RGBA8, rows top to bottom.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool SaveScreenshot(const std::string& path, std::string& error);

  // The window's id on an X display (0 elsewhere), for tests that grab what the display shows.
  uint64_t displayWindowId() const;
  int width() const { return width_; }
  int height() const { return height_; }
  const char* api() const;  // "GL 3.3" or "GL ES 3.0"
  void SetTitle(const std::string& title);
  std::string rendererName() const;

 private:
  void DrawInterface();  // the interface's draw list over the frame

  Engine* engine_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  bool gles_ = false;
  bool quit_ = false;
  int width_ = 0, height_ = 0;
};

// PNG writing (rows top to bottom), whole or not at all; false with `error` set.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);
inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  std::string unused;
  return WritePng(path, rgba, width, height, unused);
}

}  // namespace host
}  // namespace engine
