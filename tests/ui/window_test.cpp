// Interface drawing in the game window (run under xvfb-run): the HUD sample's controls show
// their colours where the layout puts them, on desktop GL and on GL ES. Skips without a display.
#include "host/window.h"

#include <gtest/gtest.h>

#include "render/texture.h"
#include "ui/console.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

struct Px {
  int r, g, b;
};

class HudWindow : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(HudWindow, ControlsDrawWhereTheLayoutSays) {
  const bool gles = GetParam();
  const int W = 1280, H = 720;
  UiFixture f(W, H);
  ASSERT_TRUE(f.world.LoadScene("HudSample")) << f.world.ErrorText();
  // A picture made in code, drawn through the renderer's texture handles.
  auto tex = std::make_shared<Texture>(2, 2);
  tex->filterMode = FilterMode::Point;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, x == 0 ? Color{1, 0, 1, 1} : Color{0, 1, 1, 1});
  SceneObject* icon =
      f.MakeRect("Icon", f.world.Find("/HUD"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  icon->Add<RawImage>()->texture = Asset<Texture>(tex, "code");
  host::GameWindow win;
  WindowOptions opts;
  opts.width = W, opts.height = H, opts.hidden = true, opts.gles = gles, opts.frames = 1;
  std::string error;
  if (!win.Open(f.world.engine(), opts, error)) GTEST_SKIP() << error;
  win.Step(1.0f / 60);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(win.ReadPixels(px, w, h));
  ASSERT_EQ(w, W);
  const std::string out =
      std::string(GLOAM_BINARY_DIR) + (gles ? "/hud_sample_gles.png" : "/hud_sample_gl.png");
  EXPECT_TRUE(host::WritePng(out, px, w, h)) << out;
  auto at = [&](Vec2 p) {  // p in pixels, y up; the read rows run top down
    const size_t i =
        (static_cast<size_t>(h - 1 - static_cast<int>(p.y)) * w + static_cast<size_t>(p.x)) * 4;
    return Px{px[i], px[i + 1], px[i + 2]};
  };
  auto rt = [&](const char* path) { return f.world.Get<RectTransform>(path); };
  struct Case {
    const char* what;
    Vec2 at;
    Px lo, hi;  // inclusive bounds per channel
  } cases[] = {
      {"pause button red", rt("/HUD/PauseButton")->ScreenCenter(), {180, 0, 0}, {255, 60, 60}},
      {"health fill green (75%)",
       Apply(rt("/HUD/Health")->localToScreen(), {300, -25}),
       {0, 170, 20},
       {60, 255, 90}},
      {"health bar dark past the value",
       Apply(rt("/HUD/Health")->localToScreen(), {450, -25}),
       {20, 20, 20},
       {60, 60, 60}},
      {"toggle check blue", rt("/HUD/FpsToggle")->ScreenCenter(), {0, 40, 180}, {60, 110, 255}},
      {"toggle frame white",
       Apply(rt("/HUD/FpsToggle")->localToScreen(), {4, -4}),
       {230, 230, 230},
       {255, 255, 255}},
      {"joystick handle light",
       rt("/HUD/Stick/Handle")->ScreenCenter(),
       {200, 200, 200},
       {255, 255, 255}},
      {"icon's left texel magenta",
       rt("/HUD/Icon")->ScreenCenter() - Vec2{40, 0},
       {230, 0, 230},
       {255, 30, 255}},
      {"icon's right texel cyan",
       rt("/HUD/Icon")->ScreenCenter() + Vec2{40, 0},
       {0, 230, 230},
       {30, 255, 255}},
      {"joystick base grey",
       rt("/HUD/Stick")->ScreenCenter() + Vec2{0, 70 * 720.0f / 1080},
       {60, 60, 60},
       {110, 110, 110}},
  };
  auto expectHud = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const Case& c : cases) {
      Px p = at(c.at);
      EXPECT_TRUE(p.r >= c.lo.r && p.r <= c.hi.r && p.g >= c.lo.g && p.g <= c.hi.g &&
                  p.b >= c.lo.b && p.b <= c.hi.b)
          << c.what << " at " << c.at.x << "," << c.at.y << ": " << p.r << " " << p.g << " " << p.b;
    }
    // The banner: white letters with a red and a blue word inside its rectangle, nothing outside.
    Vec2 k[4];
    rt("/HUD/Banner")->GetScreenCorners(k);
    int white = 0, red = 0, blue = 0;
    for (int y = static_cast<int>(k[0].y); y < static_cast<int>(k[2].y); ++y)
      for (int x = static_cast<int>(k[0].x); x < static_cast<int>(k[2].x); ++x) {
        Px p = at({static_cast<float>(x), static_cast<float>(y)});
        white += p.r > 200 && p.g > 200 && p.b > 200;
        red += p.r > 200 && p.g < 90 && p.b < 90;
        blue += p.b > 200 && p.r < 90 && p.g > 120;
      }
    EXPECT_GT(white, 200);
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
  };
  expectHud("first window");

  // A thumb on the stick moves the handle on screen in the next drawn frame.
  const Vec2 stick = rt("/HUD/Stick")->ScreenCenter();
  f.Down(0, stick);
  f.Move(0, stick + Vec2{300, 0});
  win.Step(1.0f / 60);
  ASSERT_TRUE(win.ReadPixels(px, w, h));
  const float radius = 150 * 720.0f / 1080;
  Px moved = at(stick + Vec2{radius, 0}), centre = at(stick);
  EXPECT_GT(moved.r, 200) << "handle at the rim";
  EXPECT_LT(centre.r, 110) << "base showing where the handle was";

  // The console covers the top half with its dark panel.
  Log::Warning("<color=#FF8000>Battery</color> low");
  Log::Error("Layer not found: UI_FullRes");
  f.ui().console().open = true;
  win.Step(1.0f / 60);
  ASSERT_TRUE(win.ReadPixels(px, w, h));
  host::WritePng(
      std::string(GLOAM_BINARY_DIR) + (gles ? "/hud_console_gles.png" : "/hud_console_gl.png"), px,
      w, h);
  Px under = at(rt("/HUD/PauseButton")->ScreenCenter());
  EXPECT_LT(under.r, 90) << "pause button dimmed under the console";

  // A window opened again on the same engine (a new context, as when a phone takes the old one
  // away) draws the same HUD: its pictures and glyph atlases go to the new context, and nothing
  // is drawn from the names the old one held.
  f.ui().console().open = false;
  f.Up(0, stick + Vec2{300, 0});
  win.Close();
  ASSERT_TRUE(win.Open(f.world.engine(), opts, error)) << error;
  win.Step(1.0f / 60);
  ASSERT_TRUE(win.ReadPixels(px, w, h));
  expectHud("window opened again");
  win.Close();
}

INSTANTIATE_TEST_SUITE_P(Api, HudWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "GL"; });
