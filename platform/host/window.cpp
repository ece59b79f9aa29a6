// The SDL window, its GL context, the frame loop and screenshots.
#include "host/window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

#include "core/file_write.h"
#include "core/haptics.h"
#include "core/log.h"
#include "host/phone_life.h"
#include "host/sdl_input.h"
#include "input/input.h"
#include "render/device.h"
#include "render/render_world.h"
#include "ui/ui_world.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine {
namespace host {

// Opens an SDL window with a GL context, gives the engine's render world a device to draw with,
// and runs the engine frame by frame. RunWindow repeats PumpEvents, Step and Present: Step syncs
// input, advances the engine and draws, and Present swaps the buffers. Drawing needs a successful
// Open first; the pixel size read there is refreshed by Step and reused by Draw and ReadPixels.
// The window owns the device while the render world is handed a raw pointer, so Close detaches it
// before destroying it.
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
#ifdef __EMSCRIPTEN__
  // A scripted run in the page draws at exactly the size it asks for, as the desktop's does, so
  // both play the same frames; a player's page draws at the display's density.
  if (opts.fixedDt > 0) flags &= ~static_cast<Uint32>(SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
#endif
  if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (opts.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow("gloam", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width, opts.height, flags);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!MakeContext(error)) {
    Close();
    return false;
  }
  SDL_GL_SetSwapInterval(opts.vsync && opts.frames < 0 ? 1 : 0);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  lastWidth_ = width_, lastHeight_ = height_;
  if (auto* w = engine.GetSubsystem<RenderWorld>()) w->AttachDevice(device_.get(), width_, height_);
  life_ = std::make_unique<PhoneLife>(engine);
  life_->SetSafeInsets(opts.safeArea);
  scripted_ = opts.fixedDt > 0;
  // A phone must not dim or lock while it is played; a desktop's saver waits too.
  SDL_DisableScreenSaver();
  Haptics::SetDriver(&VibrateDevice);
  safeFromPage_ = opts.safeArea == SafeInsets{};
  HookPage();
  return true;
}

#ifdef __EMSCRIPTEN__
void GameWindow::HookPage() {
  // A hidden page gets no more animation frames: phone life hears of it at once, so the settings
  // are written out while the page can still do so.
  emscripten_set_visibilitychange_callback(
      this, true, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* w = static_cast<GameWindow*>(self);
        if (!w->life_) return false;
        if (e->hidden) w->life_->EnterBackground();
        else w->life_->EnterForeground();
        return true;
      });
  // Handled (true): the page may give the context back, and then everything is made again.
  emscripten_set_webglcontextlost_callback("#canvas", this, true, [](int, const void*, void* self) -> EM_BOOL {
    auto* w = static_cast<GameWindow*>(self);
    w->contextLost_ = true;
    if (auto* world = w->engine_->GetSubsystem<RenderWorld>()) world->DetachDevice();
    std::printf("gloam: the GL context was lost\n");
    return true;
  });
  emscripten_set_webglcontextrestored_callback("#canvas", this, true, [](int, const void*, void* self) -> EM_BOOL {
    static_cast<GameWindow*>(self)->restorePending_ = true;
    return true;
  });
}

void GameWindow::SyncPage() {
  if (restorePending_) {
    restorePending_ = false;
    std::string error;
    if (RecreateDevice(error)) {
      contextLost_ = false;
      std::printf("gloam: the GL context is back, everything made again\n");
    } else {
      Log::Error("the GL context could not be made again: " + error);
    }
  }
  if (!safeFromPage_) return;
  // CSS pixels of the page's safe-area insets, in drawable pixels.
  const double ratio = emscripten_get_device_pixel_ratio();
  auto inset = [ratio](int side) {
    return static_cast<float>(ratio * EM_ASM_DOUBLE({
      var el = document.getElementById('safe');
      if (!el) return 0;
      var st = getComputedStyle(el);
      return parseFloat([st.paddingLeft, st.paddingTop, st.paddingRight, st.paddingBottom][$0]) || 0;
    }, side));
  };
  life_->SetSafeInsets({inset(0), inset(1), inset(2), inset(3)});
}
#else
void GameWindow::HookPage() {}
void GameWindow::SyncPage() {}
#endif

bool GameWindow::MakeContext(std::string& error) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create a ") + api() + " context (" + SDL_GetError() + ")";
    return false;
  }
  return MakeDevice(error);
}

bool GameWindow::MakeDevice(std::string& error) {
  SDL_GL_MakeCurrent(window_, context_);
  std::string why;
  device_ = render::MakeGlDevice(gles_, why);
  if (!device_) {
    error = std::string("GL set-up failed: ") + why;
    return false;
  }
  return true;
}

bool GameWindow::RecreateDevice(std::string& error) {
  if (!window_) return false;
  auto* world = engine_->GetSubsystem<RenderWorld>();
  if (world && world->device() == device_.get()) world->DetachDevice();
  device_.reset();  // every handle it made is forgotten; the models keep their sources
#ifdef __EMSCRIPTEN__
  // The page gives the same context back. Deleting it would also take every handler on the
  // canvas with it (the touches, the context's own loss events), so only the device is new.
  if (!context_ || !MakeDevice(error)) return false;
#else
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (!MakeContext(error)) return false;
#endif
  if (world) world->AttachDevice(device_.get(), width_, height_);
  if (auto* input = engine_->GetSubsystem<InputWorld>()) input->InjectAppEvent(AppEvent::ContextRestored);
  return true;
}

void GameWindow::SetSize(int w, int h) {
  if (window_) SDL_SetWindowSize(window_, w, h);
}

bool GameWindow::away() const { return life_ && life_->framesStopped(); }
float GameWindow::FrameDelta(float realSeconds) { return life_ ? life_->FrameDelta(realSeconds) : realSeconds; }

void GameWindow::Close() {
  if (life_) Haptics::SetDriver(nullptr);
  life_.reset();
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
    HandleWindowEvent(e);
    HandleSdlEvent(e);
  }
  return !quit_;
}

void GameWindow::HandleWindowEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      life_->EnterBackground();
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      life_->EnterForeground();
      return;
    case SDL_WINDOWEVENT:
      break;
    default:
      return;
  }
  // A scripted run (fixed delta) plays the same whatever the desktop does with its window.
  if (scripted_) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      life_->EnterBackground();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Only a focus the window had: some desktops report a loss before the first gain.
      if (focused_) life_->EnterBackground();
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      life_->EnterForeground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      life_->EnterForeground();
      break;
    default:
      break;
  }
}

void GameWindow::Step(float dt, bool draw) {
  if (!window_) return;
  SyncSdlInput(window_);
  SyncPage();
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  // A new size (a browser resize, a foldable, a rotated desktop) is fitted in this very frame.
  if (width_ != lastWidth_ || height_ != lastHeight_) {
    lastWidth_ = width_, lastHeight_ = height_;
    if (auto* input = engine_->GetSubsystem<InputWorld>()) input->InjectAppEvent(AppEvent::Resized);
  }
  auto* world = engine_->GetSubsystem<RenderWorld>();
  if (world) {
    world->SetViewport(width_, height_);
    world->renderedThisFrame = false;
  }
  // An undrawn frame: the engine's own render pass finds no device.
  RenderDevice* held = !draw && world ? world->device() : nullptr;
  if (held) world->DetachDevice();
  engine_->Frame(dt);
  if (held && !world->device()) world->AttachDevice(held, width_, height_);
  // Without a context (lost, not yet back) the game goes on and nothing is drawn.
  if (contextLost_ || !draw) return;
  if (world && !world->renderedThisFrame) world->Render();
  DrawInterface();
}

// Uses the size last read by Open or Step and never calls Frame, so no time passes and no queued
// input is applied.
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

// The back buffer's content is undefined after a swap, so ReadPixels and SaveScreenshot belong
// between drawing and this call.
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

void VibrateDevice(float seconds, float strength) {
#if defined(__EMSCRIPTEN__)
  (void)strength;  // the page's vibrate has no strength
  EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, static_cast<int>(seconds * 1000));
#elif defined(__ANDROID__)
  static SDL_Haptic* haptic = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) haptic = SDL_HapticOpen(0);
    if (haptic && SDL_HapticRumbleInit(haptic) != 0) SDL_HapticClose(haptic), haptic = nullptr;
  }
  if (haptic) SDL_HapticRumblePlay(haptic, strength, static_cast<Uint32>(seconds * 1000));
#else
  (void)seconds, (void)strength;  // a desktop has nothing to shake
#endif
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

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
#ifdef __EMSCRIPTEN__
  // The page's own loop drives the frames: one per animation frame, never a blocking loop.
  struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
  };
  static Loop* loop = nullptr;
  loop = new Loop{std::move(frame), std::move(finish)};
  emscripten_set_main_loop(
      [] {
        if (loop->frame()) return;
        emscripten_cancel_main_loop();
        const int code = loop->finish();
        std::fflush(stdout);
        emscripten_force_exit(code);
      },
      0, true);  // never returns: the caller's frame (and what the callbacks use there) stays
  return -1;
#else
  while (frame()) {
  }
  return finish();
#endif
}

int RunWindow(Engine& engine, const WindowOptions& given) {
  WindowOptions opts = given;
#ifdef __EMSCRIPTEN__
  // The page's size in CSS pixels; the drawable has the display's density on top.
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  if (w > 0 && h > 0) opts.width = static_cast<int>(w), opts.height = static_cast<int>(h);
#endif
  using Clock = std::chrono::steady_clock;
  struct Run {
    host::GameWindow window;
    Clock::time_point start, last, fpsSince;
    int frame = 0, fpsFrames = 0;
    bool showFps = false;
    // What the frames drew, for the summary of a counted run.
    double drawCalls = 0, triangles = 0, objects = 0, litItems = 0, litItemLights = 0;
  };
  auto run = std::make_shared<Run>();
  std::string error;
  if (!run->window.Open(engine, opts, error)) {
    std::fprintf(stderr, "gloam: %s; use --headless to run without a window\n", error.c_str());
    return 1;
  }
  run->start = run->last = run->fpsSince = Clock::now();
  // The frame rate on demand: measured over half-second windows, shown in the title bar.
  run->showFps = opts.showFps;
  const RenderWorld* render = engine.GetSubsystem<RenderWorld>();
  auto frame = [run, &engine, opts, render]() -> bool {
    host::GameWindow& window = run->window;
    if (!window.PumpEvents() || engine.quitRequested) return false;
    const auto now = Clock::now();
    if (window.away()) {
      // Nothing runs while away; the time it lasts is not the next frame's.
      run->last = now;
#ifndef __EMSCRIPTEN__
      SDL_WaitEventTimeout(nullptr, 100);
#endif
      return true;
    }
    const float dt =
        window.FrameDelta(opts.fixedDt > 0 ? opts.fixedDt : std::chrono::duration<float>(now - run->last).count());
    run->last = now;
    window.Step(dt);
    ++run->frame;
    ++run->fpsFrames;
    if (render) {
      const RenderStats& s = render->stats;
      run->drawCalls += s.drawCalls, run->triangles += s.triangles, run->objects += s.objects;
      run->litItems += s.litItems, run->litItemLights += s.litItemLights;
    }
    if (Input::GetKeyDown(Key::F3)) {
      run->showFps = !run->showFps;
      if (!run->showFps) window.SetTitle("gloam");
    }
    const float fpsWindow = std::chrono::duration<float>(Clock::now() - run->fpsSince).count();
    if (fpsWindow >= 0.5f) {
      if (run->showFps) {
        char title[64];
        std::snprintf(title, sizeof title, "gloam - %.0f fps", run->fpsFrames / fpsWindow);
        window.SetTitle(title);
      }
      run->fpsSince = Clock::now();
      run->fpsFrames = 0;
    }
    if (opts.frames >= 0 && run->frame >= opts.frames) return false;
    window.Present();
#ifdef __EMSCRIPTEN__
    // The page's time to its first picture (the test driver reads it).
    if (run->frame == 1) std::printf("gloam: first frame %.0f ms after the page opened\n", emscripten_get_now());
#endif
    return true;
  };
  auto finish = [run, opts]() -> int {
    host::GameWindow& window = run->window;
    const int frames = run->frame;
    if (opts.frames >= 0) {
      const double wall = std::chrono::duration<double>(Clock::now() - run->start).count();
      std::printf("gloam: %d frames in %.2f s wall time, %.1f fps average\n", frames, wall,
                  wall > 0 ? frames / wall : 0.0);
      if (frames > 0)
        std::printf("gloam: per frame %.1f draw calls, %.0f triangles, %.1f objects, %.2f lights per lit draw\n",
                    run->drawCalls / frames, run->triangles / frames, run->objects / frames,
                    run->litItems > 0 ? run->litItemLights / run->litItems : 0.0);
    }
    int code = 0;
    std::string error;
    if (!opts.screenshot.empty()) {
      if (frames == 0) window.Draw();  // --frames 0: the scene as loaded
      if (!window.SaveScreenshot(opts.screenshot, error)) {
        std::fprintf(stderr, "gloam: screenshot failed: %s\n", error.c_str());
        code = 1;
      } else {
        std::printf("gloam: wrote %s (%dx%d, %s)\n", opts.screenshot.c_str(), window.width(), window.height(),
                    window.api());
      }
    }
    window.Close();
    return code;
  };
  const int code = RunFrames(frame, finish);
  return code < 0 ? 0 : code;
}

}  // namespace engine
