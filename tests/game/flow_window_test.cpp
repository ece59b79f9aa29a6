// The menus and the pause panel in a real window: each screen is drawn, legible and dark, with
// its red heading where the layout puts it. Pictures land in the build folder (flow_*.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "content/loader.h"
#include "game/flow/settings_menu.h"
#include "game/flow/start_of_game.h"
#include "host/window.h"
#include "support/test_world.h"
#include "support/run_gloam.h"

namespace {

struct Picture {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  const unsigned char* at(int x, int yFromTop) const { return &px[3 * (yFromTop * w + x)]; }
  // Share of pixels in the box (fractions of the picture) that are strongly red.
  float RedShare(float x0, float y0, float x1, float y1) const {
    int red = 0, all = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++all) {
        const unsigned char* p = at(x, y);
        red += p[0] > 120 && p[1] < 60 && p[2] < 60;
      }
    return all ? float(red) / all : 0;
  }
  float MeanBrightness() const {
    double sum = 0;
    for (size_t i = 0; i < px.size(); ++i) sum += px[i];
    return float(sum / px.size());
  }
};

bool Read(const std::string& png, Picture& p) {
  int n = 0;
  unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &n, 3);
  if (!data) return false;
  p.px.assign(data, data + 3 * p.w * p.h);
  stbi_image_free(data);
  return true;
}

TEST(FlowWindow, MenusAreDrawnDarkWithTheirRedHeadings) {
  struct Case {
    const char* scene;
    float x0, y0, x1, y1;  // where the heading is
  };
  const Case cases[] = {
      {"Start", 0.07f, 0.17f, 0.37f, 0.31f},
      {"GameScene", 0.35f, 0.38f, 0.65f, 0.47f},
      {"SettingsScene", 0.38f, 0.1f, 0.62f, 0.2f},
      {"GameOverScene", 0.35f, 0.26f, 0.65f, 0.38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string png = std::string(GLOAM_BINARY_DIR) + "/flow_" + c.scene + ".png";
    std::remove(png.c_str());
    const auto r = engine::test::RunGloam(std::string("--scene ") + c.scene +
                                          " --frames 20 --dt 0.0166667 --size 1280x720 --screenshot " + png);
    ASSERT_EQ(r.code, 0) << r.out;
    Picture p;
    ASSERT_TRUE(Read(png, p));
    ASSERT_EQ(p.w, 1280);
    EXPECT_GT(p.RedShare(c.x0, c.y0, c.x1, c.y1), 0.04f) << "the heading";
    EXPECT_LT(p.MeanBrightness(), 60) << "a dark screen";
  }
}

TEST(FlowWindow, PausePanelDimsTheLevelUnderItsButtons) {
  StartOfGame::hasPlayed = true;
  engine::EngineOptions o;
  o.headless = false;
  char tmpl[] = "/tmp/gloam-flow-window-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  o.prefsDir = tmpl;
  o.contentDir = engine::ContentDir();
  engine::InstallContent(o.contentDir);
  engine::Engine e(o);
  ASSERT_TRUE(e.scenes().LoadNow("1_MainGame"));
  engine::host::GameWindow window;
  engine::WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.hidden = true;
  std::string error;
  ASSERT_TRUE(window.Open(e, wo, error)) << error;
  for (int i = 0; i < 8; ++i) window.Step(0.25f);  // two seconds: the black fade is over
  e.FindObject("/PauseMenu")->Get<SettingsMenu>()->OpenSettings();
  window.Step(1.0f / 60);
  const std::string png = std::string(GLOAM_BINARY_DIR) + "/flow_pause.png";
  ASSERT_TRUE(window.SaveScreenshot(png, error)) << error;
  window.Close();
  e.FindObject("/PauseMenu")->Get<SettingsMenu>()->CloseSettings();
  Picture p;
  ASSERT_TRUE(Read(png, p));
  EXPECT_GT(p.RedShare(0.4f, 0.13f, 0.6f, 0.27f), 0.04f) << "\"Paused\"";
  // The three buttons: dark panels with light labels in the middle column.
  for (const float y : {0.42f, 0.58f, 0.71f}) {
    const unsigned char* left = p.at(int(0.42f * p.w), int(y * p.h));
    EXPECT_LT(left[0] + left[1] + left[2], 120) << "button panel at " << y;
  }
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

}  // namespace
