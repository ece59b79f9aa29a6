// The menus and the pause panel in a real window: each screen is drawn, legible and dark, with
// its red heading where the layout puts it. Pictures land in the build folder (flow_*.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>


#include "content/loader.h"
#include "game/flow/settings_menu.h"
#include "game/flow/start_of_game.h"
#include "host/window.h"
#include "support/test_world.h"
#include "window_picture.h"
#include "support/run_gloam.h"

namespace {

using windowtest::Picture;
using windowtest::Read;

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
  // A store of its own, as an earlier run left it (the first run's brightness calibration would
  // cover the menu).
  char tmpl[] = "/tmp/gloam-flow-menus-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string prefs = tmpl;
  std::ofstream(prefs + "/prefs.txt") << "BrightnessCalibrated int 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string png = std::string(GLOAM_BINARY_DIR) + "/flow_" + c.scene + ".png";
    std::remove(png.c_str());
    const auto r = engine::test::RunGloam(std::string("--scene ") + c.scene +
                                          " --frames 20 --dt 0.0166667 --size 1280x720 --prefs-dir " + prefs +
                                          " --screenshot " + png);
    ASSERT_EQ(r.code, 0) << r.out;
    Picture p;
    ASSERT_TRUE(Read(png, p));
    ASSERT_EQ(p.w, 1280);
    EXPECT_GT(p.RedShare(c.x0, c.y0, c.x1, c.y1), 0.04f) << "the heading";
    EXPECT_LT(p.MeanBrightness(), 60) << "a dark screen";
  }
  std::error_code ec;
  std::filesystem::remove_all(prefs, ec);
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
