// Interface drawing under a real GL context (run with xvfb-run): the HUD sample's controls show
// their colours where the layout puts them. Skips without a display.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "ui/gl/ui_renderer.h"
#include "ui/rect_transform.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class GlWindow {
 public:
  GlWindow(int w, int h) : w_(w), h_(h) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("ui test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &rbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_);
  }
  ~GlWindow() {
    if (context_) {
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(1, &rbo_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  bool ok() const { return context_ != nullptr; }
  // Pixels bottom-up, RGBA.
  std::vector<uint8_t> Read() const {
    std::vector<uint8_t> px(static_cast<size_t>(w_) * h_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

 private:
  int w_, h_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0, rbo_ = 0;
};

struct Px {
  int r, g, b;
};
Px At(const std::vector<uint8_t>& px, int w, Vec2 p) {
  const size_t i = (static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

}  // namespace

TEST(UiWindow, HudSampleDrawsWhereTheLayoutSays) {
  const int W = 1280, H = 720;
  GlWindow win(W, H);
  if (!win.ok()) GTEST_SKIP() << "no GL display: " << SDL_GetError();
  UiFixture f(W, H);
  ASSERT_TRUE(f.world.LoadScene("HudSample")) << f.world.ErrorText();
  f.Step();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  {
    UiRenderer r;
    ASSERT_TRUE(r.ok());
    r.Draw(f.ui().BuildDrawList(), W, H);
  }
  const auto px = win.Read();
  const std::string out = std::string(GLOAM_BINARY_DIR) + "/hud_sample.png";
  stbi_flip_vertically_on_write(1);
  stbi_write_png(out.c_str(), W, H, 4, px.data(), W * 4);

  auto centre = [&](const char* path) { return f.world.Get<RectTransform>(path)->ScreenCenter(); };
  struct Case {
    const char* what;
    Vec2 at;
    Px lo, hi;  // inclusive bounds per channel
  } cases[] = {
      {"pause button red", centre("/HUD/PauseButton"), {180, 0, 0}, {255, 60, 60}},
      {"health fill green (75%)",
       Apply(f.world.Get<RectTransform>("/HUD/Health")->localToScreen(), {300, -25}),
       {0, 170, 20},
       {60, 255, 90}},
      {"health background past the value",
       Apply(f.world.Get<RectTransform>("/HUD/Health")->localToScreen(), {450, -25}),
       {20, 20, 20},
       {60, 60, 60}},
      {"toggle check blue", centre("/HUD/FpsToggle"), {0, 40, 180}, {60, 110, 255}},
      {"joystick handle light", centre("/HUD/Stick/Handle"), {200, 200, 200}, {255, 255, 255}},
      {"joystick rim grey over black",
       centre("/HUD/Stick") + Vec2{0, 70 * 720.0f / 1080},
       {60, 60, 60},
       {110, 110, 110}},
      {"empty look area shows the frame", {1000, 300}, {0, 0, 0}, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    Px p = At(px, W, c.at);
    EXPECT_TRUE(p.r >= c.lo.r && p.r <= c.hi.r && p.g >= c.lo.g && p.g <= c.hi.g && p.b >= c.lo.b &&
                p.b <= c.hi.b)
        << c.what << " at " << c.at.x << "," << c.at.y << ": " << p.r << " " << p.g << " " << p.b;
  }
  // The banner's text: white letters with red and blue words inside its rectangle.
  Vec2 k[4];
  f.world.Get<RectTransform>("/HUD/Banner")->GetScreenCorners(k);
  int white = 0, red = 0, blue = 0;
  for (int y = static_cast<int>(k[0].y); y < static_cast<int>(k[2].y); ++y)
    for (int x = static_cast<int>(k[0].x); x < static_cast<int>(k[2].x); ++x) {
      Px p = At(px, W, {static_cast<float>(x), static_cast<float>(y)});
      white += p.r > 200 && p.g > 200 && p.b > 200;
      red += p.r > 200 && p.g < 90 && p.b < 90;
      blue += p.b > 200 && p.r < 90 && p.g > 120;
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
}
