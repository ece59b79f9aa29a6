// The SDL window, its GL context, the frame loop and screenshots.
#include "render/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>

#include "core/log.h"
#include "input/input.h"
#include "input/sdl_input.h"
#include "render/gl/gl_device.h"
#include "render/render_world.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace render {

// Opens an SDL window with a GL context, connects a GlDevice to the engine's RenderWorld and runs
// the frame loop. RunWindow opens a GameWindow, then pumps events, steps the engine and presents
// in turn, and can save the drawn frame as a PNG before it closes. The context has to exist before
// the device is set up, and Close takes things down in reverse: detach the device, let the closing
// hook run, drop the device, then delete the context and the window. The hooks are globals shared
// by every GameWindow.
std::function<void(const SDL_Event&)> g_eventHook;
std::function<void(int width, int height)> g_interfaceHook;
std::function<void()> g_contextClosingHook;

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(Engine& engine, const WindowOptions& opts, std::string& error) {
  // Close also clears engine_, so it has to run before the new engine is stored.
  Close();
  engine_ = &engine;
  gles_ = opts.gles;
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display without one makes the client libraries print noise of their own.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display found";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; only take them when asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string d = driver ? driver : "";
  if ((d == "offscreen" || d == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    // SDL counts the users of a subsystem, so each exit after a successful init has to give the
    // video subsystem back.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display found";
    return false;
  }
  // SDL reads these attributes when it creates the window and the context, so they are all set
  // before that. The reset clears values left by an earlier window.
  SDL_GL_ResetAttributes();
  if (gles_) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (opts.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow("gloam", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width, opts.height, flags);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create a ") + api() + " context (" + SDL_GetError() + ")";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A run with a frame count goes without vsync even when it is asked for, so waiting for the
  // display does not limit the average that RunWindow prints.
  SDL_GL_SetSwapInterval(opts.vsync && opts.frames < 0 ? 1 : 0);
  auto device = std::make_unique<gl::GlDevice>(gles_);
  std::string why;
  if (!device->Init(why)) {
    error = std::string("GL set-up failed: ") + why;
    Close();
    return false;
  }
  // The size in pixels can exceed the size asked for: on a high-DPI display with scale 2, a
  // 1280x720 window has 2560x1440 pixels.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  device_ = std::move(device);
  if (auto* w = engine.GetSubsystem<RenderWorld>()) w->AttachDevice(device_.get(), width_, height_);
  return true;
}

// Each part is tested before it is released, so this can run twice or on a window that never
// opened.
void GameWindow::Close() {
  if (engine_) {
    // Detaches only the device of this window; the world may be using another one by now.
    if (auto* w = engine_->GetSubsystem<RenderWorld>())
      if (w->device() == device_.get()) w->DetachDevice();
  }
  if (context_ && g_contextClosingHook) {
    SDL_GL_MakeCurrent(window_, context_);
    g_contextClosingHook();
  }
  // Device objects die with the context; forget the names they held.
  device_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) {
    // The subsystem is given back together with the window, because the exits of Open that leave
    // no window have already done it.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  window_ = nullptr;
  engine_ = nullptr;
}

const char* GameWindow::api() const { return gles_ ? "GL ES 3.0" : "GL 3.3"; }

std::string GameWindow::rendererName() const {
  if (!context_) return "";
  const GLubyte* r = glGetString(GL_RENDERER);
  // glGetString returns null on an error, which is shown as "?".
  const GLubyte* v = glGetString(GL_VERSION);
  return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " + (v ? reinterpret_cast<const char*>(v) : "?");
}

bool GameWindow::PumpEvents() {
  SDL_Event e;
  // Drains the whole queue even after a quit, so later events in it still reach the input code and
  // the hook. SDL_QUIT itself goes to neither, while a close request for the window sets quit_ and
  // is passed on too.
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit_ = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    HandleSdlEvent(e);
    if (g_eventHook) g_eventHook(e);
  }
  return !quit_;
}

void GameWindow::Step(float dt) {
  if (!window_) return;
  SyncSdlInput(window_);
  // Asked for at each step, so a resize takes effect in the frame that follows it.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  auto* world = engine_->GetSubsystem<RenderWorld>();
  if (world) {
    world->SetViewport(width_, height_);
    // Cleared before Frame so that the test after it shows whether the engine drew by itself; a
    // stale true would leave this frame undrawn.
    world->renderedThisFrame = false;
  }
  engine_->Frame(dt);
  if (world && !world->renderedThisFrame) world->Render();
}

void GameWindow::Draw() {
  if (!window_) return;
  if (auto* world = engine_->GetSubsystem<RenderWorld>()) {
    // Uses the size found by the last Open or Step and does not ask SDL again.
    world->SetViewport(width_, height_);
    world->Render();
  }
}

void GameWindow::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void GameWindow::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// Call this before Present: the contents of the back buffer are undefined after a swap.
bool GameWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_) return false;
  width = width_;
  height = height_;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top; images top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps each row of the lower half with its mirror. With height 5, rows 0 and 4 and rows 1 and 3
  // change places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[y * row];
    uint8_t* b = &rgba[(height - 1 - y) * row];
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  // Blending can leave any alpha in the framebuffer, which would make the saved picture
  // see-through in places.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    error = "cannot read the frame back";
    return false;
  }
  if (!WritePng(path, px, w, h)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // A longer buffer is accepted and its tail ignored; a shorter one would be read past its end.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace render

int RunWindow(Engine& engine, const WindowOptions& opts) {
  render::GameWindow window;
  std::string error;
  if (!window.Open(engine, opts, error)) {
    std::fprintf(stderr, "gloam: %s; use --headless to run without a window\n", error.c_str());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  int frame = 0;
  // The frame rate on demand: measured over half-second windows, shown in the title bar.
  bool showFps = opts.showFps;
  auto fpsSince = start;
  int fpsFrames = 0;
  while (window.PumpEvents() && !engine.quitRequested) {
    float dt = opts.fixedDt;
    const auto now = Clock::now();
    // A positive fixedDt wins over the clock. Otherwise the step is the time since the last turn,
    // close to zero for the first frame because last begins at start.
    if (dt <= 0) dt = std::chrono::duration<float>(now - last).count();
    last = now;
    window.Step(dt);
    ++frame;
    ++fpsFrames;
    if (Input::GetKeyDown(Key::F3)) {
      showFps = !showFps;
      if (!showFps) window.SetTitle("gloam");
    }
    const float fpsWindow = std::chrono::duration<float>(Clock::now() - fpsSince).count();
    // The window is at least half a second, so the count is divided by the time measured: 33
    // frames in 0.55 s give 60. The count restarts even while the title is off, so switching it on
    // shows a recent rate.
    if (fpsWindow >= 0.5f) {
      if (showFps) {
        char title[64];
        std::snprintf(title, sizeof title, "gloam - %.0f fps", fpsFrames / fpsWindow);
        window.SetTitle(title);
      }
      fpsSince = Clock::now();
      fpsFrames = 0;
    }
    // Leaves before Present, so the last frame is still in the back buffer when SaveScreenshot
    // reads it.
    if (opts.frames >= 0 && frame >= opts.frames) break;
    window.Present();
  }
  if (opts.frames >= 0) {
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("gloam: %d frames in %.2f s wall time, %.1f fps average\n", frame, wall,
                wall > 0 ? frame / wall : 0.0);
  }
  int code = 0;
  if (!opts.screenshot.empty()) {
    if (frame == 0) window.Draw();  // --frames 0: the scene as loaded
    if (!window.SaveScreenshot(opts.screenshot, error)) {
      std::fprintf(stderr, "gloam: screenshot failed: %s\n", error.c_str());
      code = 1;
    } else {
      std::printf("gloam: wrote %s (%dx%d, %s)\n", opts.screenshot.c_str(), window.width(), window.height(), window.api());
    }
  }
  window.Close();
  return code;
}

}  // namespace engine
