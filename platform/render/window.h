// The game window: an SDL2 window with a GL 3.3 core (default) or GL ES 3.0 context, the frame
// loop, and screenshots. RunWindow is what `gloam` calls for window runs.
#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "render/render_world.h"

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

namespace render {

// Every polled SDL event besides quit goes to engine::HandleSdlEvent (input) and then here, for
// facilities that want raw events. Set before RunWindow; main thread only.
extern std::function<void(const SDL_Event&)> g_eventHook;
// Draws the interface after the scene and post pass, into the window's framebuffer: viewport
// 0,0,w,h in pixels, depth test off, alpha blending on. The GL state it leaves is reset next frame.
extern std::function<void(int width, int height)> g_interfaceHook;

// Called while the window's context is still current, just before it goes (facilities that
// hold their own GL objects release them here).
extern std::function<void()> g_contextClosingHook;

// The device name of a texture for the interface's GL drawing (uploads it when stale); 0 without
// a window. Only inside g_interfaceHook (or with the window's context current).
uint32_t TextureHandle(const class Texture& t);

// A window bound to an engine's render world, for RunWindow, pixel tests and benchmarks.
class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  // False with `error` set when SDL has no display or no context can be made.
  bool Open(Engine& engine, const WindowOptions& opts, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Polls events; false once the window was asked to close.
  bool PumpEvents();
  // Engine::Frame(dt), then draws (unless the engine already did) without presenting.
  void Step(float dt);
  // Draws the current state again without advancing.
  void Draw();
  // Shows the drawn frame.
  void Present();
  // The drawn, not yet presented frame: RGBA8, rows top to bottom.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool SaveScreenshot(const std::string& path, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  const char* api() const;  // "GL 3.3" or "GL ES 3.0"
  void SetTitle(const std::string& title);
  std::string rendererName() const;

 private:
  Engine* engine_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  bool gles_ = false;
  bool quit_ = false;
  int width_ = 0, height_ = 0;
};

// PNG writing (rows top to bottom).
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace render
}  // namespace engine
