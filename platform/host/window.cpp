// The SDL window, its GL context, the frame loop and screenshots.
#include "host/window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

#include "core/file_write.h"
#include "core/log.h"
#include "host/sdl_input.h"
#include "input/input.h"
#include "render/device.h"
#include "render/render_world.h"
#include "ui/ui_world.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace host {

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(Engine& engine, const WindowOptions& opts, std::string& error) {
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display found";
    return false;
  }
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
  SDL_GL_SetSwapInterval(opts.vsync && opts.frames < 0 ? 1 : 0);
  std::string why;
  auto device = render::MakeGlDevice(gles_, why);
  if (!device) {
    error = std::string("GL set-up failed: ") + why;
    Close();
    return false;
  }
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  device_ = std::move(device);
  if (auto* w = engine.GetSubsystem<RenderWorld>()) w->AttachDevice(device_.get(), width_, height_);
  return true;
}

void GameWindow::Close() {
  if (engine_) {
    if (auto* w = engine_->GetSubsystem<RenderWorld>())
      if (w->device() == device_.get()) w->DetachDevice();
  }
  // Device objects die with the context; forget the names they held.
  device_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  window_ = nullptr;
  engine_ = nullptr;
}

const char* GameWindow::api() const { return gles_ ? "GL ES 3.0" : "GL 3.3"; }

std::string GameWindow::rendererName() const { return device_ ? device_->rendererName() : ""; }

bool GameWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit_ = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    HandleSdlEvent(e);
  }
  return !quit_;
}

void GameWindow::Step(float dt) {
  if (!window_) return;
  SyncSdlInput(window_);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  auto* world = engine_->GetSubsystem<RenderWorld>();
  if (world) {
    world->SetViewport(width_, height_);
    world->renderedThisFrame = false;
  }
  engine_->Frame(dt);
  if (world && !world->renderedThisFrame) world->Render();
  DrawInterface();
}

void GameWindow::Draw() {
  if (!window_) return;
  if (auto* world = engine_->GetSubsystem<RenderWorld>()) {
    world->SetViewport(width_, height_);
    world->Render();
  }
  DrawInterface();
}

void GameWindow::DrawInterface() {
  if (!device_) return;
  if (auto* ui = engine_->GetSubsystem<UiWorld>()) device_->DrawInterface(ui->BuildDrawList(), width_, height_);
}

void GameWindow::Finish() {
  if (device_) device_->Finish();
}

void GameWindow::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void GameWindow::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool GameWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_ || !device_) return false;
  width = width_;
  height = height_;
  return device_->ReadPixels(rgba, width, height);
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    error = "cannot read the frame back";
    return false;
  }
  return WritePng(path, px, w, h, error);
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
    return error = "no picture to write", false;
  // Encoded in memory first: the file is written whole or not at all.
  std::string png;
  auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size); };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
    return error = "cannot encode the picture", false;
  return WriteFileReplacing(path, png, error);
}

}  // namespace host

int RunWindow(Engine& engine, const WindowOptions& opts) {
  host::GameWindow window;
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
  // What the frames drew, for the summary of a counted run.
  double drawCalls = 0, triangles = 0, objects = 0, litItems = 0, litItemLights = 0;
  const RenderWorld* render = engine.GetSubsystem<RenderWorld>();
  while (window.PumpEvents() && !engine.quitRequested) {
    float dt = opts.fixedDt;
    const auto now = Clock::now();
    if (dt <= 0) dt = std::chrono::duration<float>(now - last).count();
    last = now;
    window.Step(dt);
    ++frame;
    ++fpsFrames;
    if (render) {
      const RenderStats& s = render->stats;
      drawCalls += s.drawCalls, triangles += s.triangles, objects += s.objects;
      litItems += s.litItems, litItemLights += s.litItemLights;
    }
    if (Input::GetKeyDown(Key::F3)) {
      showFps = !showFps;
      if (!showFps) window.SetTitle("gloam");
    }
    const float fpsWindow = std::chrono::duration<float>(Clock::now() - fpsSince).count();
    if (fpsWindow >= 0.5f) {
      if (showFps) {
        char title[64];
        std::snprintf(title, sizeof title, "gloam - %.0f fps", fpsFrames / fpsWindow);
        window.SetTitle(title);
      }
      fpsSince = Clock::now();
      fpsFrames = 0;
    }
    if (opts.frames >= 0 && frame >= opts.frames) break;
    window.Present();
  }
  if (opts.frames >= 0) {
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("gloam: %d frames in %.2f s wall time, %.1f fps average\n", frame, wall,
                wall > 0 ? frame / wall : 0.0);
    if (frame > 0)
      std::printf("gloam: per frame %.1f draw calls, %.0f triangles, %.1f objects, %.2f lights per lit draw\n",
                  drawCalls / frame, triangles / frame, objects / frame, litItems > 0 ? litItemLights / litItems : 0.0);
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
