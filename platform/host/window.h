// The game window: an SDL2 window with a GL 3.3 core (default) or GL ES 3.0 context, its event
// pump, the frame loop and screenshots. The host owns SDL's video side and the context: it feeds
// input from the events, makes the render device and has it draw the scene and then the
// interface's draw list. RunWindow is what `gloam` calls for window runs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/screen.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class RenderDevice;

namespace host {
class PhoneLife;
}

// Phones (and every arm64 build, which stands in for them) draw with GL ES 3.0; desktops with GL 3.3.
#if defined(__ANDROID__) || defined(__aarch64__) || defined(__EMSCRIPTEN__)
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
  SafeInsets safeArea;      // the display's cutout and corners (desktop tests; phones report theirs)
};

// Opens the window, runs frames until it closes (or `frames` have run), writes the screenshot
// and returns the process exit code. With no display: one line saying so, suggesting
// --headless, and 1. In the browser the frames run on the page's animation frame: the call
// returns at once with 0 and `onExit` gets the code when the run ends.
int RunWindow(Engine& engine, const WindowOptions& given);

// Runs `frame` until it returns false, then returns `finish()`: a loop on the desktop; in the
// browser one call per animation frame (this returns -1 at once, never blocking the page, and
// the page's run ends with finish's code). Whatever the two use must outlive the call there.
int RunFrames(std::function<bool()> frame, std::function<int()> finish);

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

  // Polls events into input and phone life; false once the window was asked to close.
  bool PumpEvents();
  // Sent away (minimised, in the background, the page hidden): frames stop until the return
  // (after the one that shows the pause panel).
  bool away() const;
  // The seconds to hand the next frame for `realSeconds` measured (capped after a return).
  float FrameDelta(float realSeconds);
  // A lost context: every device object is dropped and made again from its source in a new
  // context (Android and the browser lose theirs; tests force it this way).
  bool RecreateDevice(std::string& error);
  host::PhoneLife& life() { return *life_; }
  // Asks for a window of w x h points (a phone turning between landscape sizes, in tests).
  void SetSize(int w, int h);
  // Engine::Frame(dt), then draws (the scene unless the engine already did, then the interface)
  // without presenting; `draw` false leaves the picture as it was.
  void Step(float dt, bool draw = true);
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
  bool MakeContext(std::string& error);
  bool MakeDevice(std::string& error);  // in the current context
  void HookPage();  // the browser's page events (visibility, context loss); nothing elsewhere
  void SyncPage();  // a context given back, the page's safe area
  void HandleWindowEvent(const SDL_Event& e);

  Engine* engine_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  std::unique_ptr<host::PhoneLife> life_;
  bool gles_ = false;
  bool scripted_ = false;  // fixed delta: the desktop's focus and minimising do not count
  bool focused_ = false;
  bool contextLost_ = false, restorePending_ = false;
  bool safeFromPage_ = false;  // the page's CSS safe area (none given on the command line)
  int lastWidth_ = 0, lastHeight_ = 0;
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
