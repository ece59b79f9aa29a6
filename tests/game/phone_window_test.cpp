// Phone life in a real window: a lost context is rebuilt from the sources and draws the same
// picture; the HUD keeps out of a cutout. Pictures land in the build folder (phone_*.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/loader.h"
#include "game/flow/start_of_game.h"
#include "host/window.h"
#include "ui/rect_transform.h"
#include "ui/ui_world.h"

namespace {

// Gives each test an engine with rendering on and a preferences directory of its own. The tests
// declare it before their GameWindow, so on return the window is destroyed first, while the engine
// it was opened on still exists.
struct Level {
  std::string prefs;
  std::unique_ptr<engine::Engine> e;
  Level() {
    StartOfGame::hasPlayed = true;
    // mkdtemp overwrites the Xs in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/gloam-phone-window-XXXXXX";
    prefs = mkdtemp(tmpl) ? tmpl : "/tmp";
    engine::EngineOptions o;
    o.headless = false;
    o.prefsDir = prefs;
    o.contentDir = engine::ContentDir();
    engine::InstallContent(o.contentDir);
    e = std::make_unique<engine::Engine>(o);
  }
  ~Level() {
    // The engine goes first, so it is no longer running when its directory is deleted. The
    // error_code overload reports a failed removal there instead of throwing out of a destructor.
    e.reset();
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }
};

TEST(PhoneWindow, ALostContextIsMadeAgainAndDrawsTheSamePicture) {
  Level l;
  ASSERT_TRUE(l.e->scenes().LoadNow("1_MainGame"));
  engine::host::GameWindow window;
  engine::WindowOptions wo;
  wo.width = 640, wo.height = 360, wo.hidden = true;
  std::string error;
  ASSERT_TRUE(window.Open(*l.e, wo, error)) << error;
  for (int i = 0; i < 10; ++i) window.Step(0.25f);  // the fade is over: the room, the HUD, the text
  std::vector<uint8_t> before, after;
  int w = 0, h = 0;
  ASSERT_TRUE(window.ReadPixels(before, w, h));
  ASSERT_TRUE(window.SaveScreenshot(std::string(GLOAM_BINARY_DIR) + "/phone_context_before.png", error));
  ASSERT_TRUE(window.RecreateDevice(error)) << error;
  // Draws again without a Step: no game time passes between the two pictures, so a difference can
  // only come from the new context.
  window.Draw();
  ASSERT_TRUE(window.ReadPixels(after, w, h));
  ASSERT_TRUE(window.SaveScreenshot(std::string(GLOAM_BINARY_DIR) + "/phone_context_after.png", error));
  window.Close();
  // The loop indexes both buffers by the size of the first, so unequal sizes must end the test
  // here.
  ASSERT_EQ(before.size(), after.size());
  size_t differ = 0, lit = 0;
  // Four bytes a pixel, of which the first three are compared. A channel may be off by 2, and the
  // break counts a pixel once however many of its channels differ.
  for (size_t i = 0; i < before.size(); i += 4) {
    lit += before[i] + before[i + 1] + before[i + 2] > 30;
    for (int c = 0; c < 3; ++c)
      if (std::abs(before[i + c] - after[i + c]) > 2) {
        ++differ;
        break;
      }
  }
  // At 640x360 that is 230400 / 50 = 4608 pixels, so two black pictures cannot pass as equal.
  EXPECT_GT(lit, before.size() / 4 / 50) << "something to compare: the picture is not black";
  EXPECT_EQ(differ, 0u) << "pixels that changed with the new context";
}

TEST(PhoneWindow, TheStickKeepsClearOfALeftCutout) {
  Level l;
  ASSERT_TRUE(l.e->scenes().LoadNow("1_MainGame"));
  engine::host::GameWindow window;
  engine::WindowOptions wo;
  wo.width = 2400, wo.height = 1080, wo.hidden = true;
  wo.safeArea = {90, 0, 0, 0};
  std::string error;
  ASSERT_TRUE(window.Open(*l.e, wo, error)) << error;
  for (int i = 0; i < 10; ++i) window.Step(0.25f);
  ASSERT_TRUE(window.SaveScreenshot(std::string(GLOAM_BINARY_DIR) + "/phone_safe_area.png", error)) << error;
  ASSERT_EQ(window.width(), 2400);
  engine::Vec2 c[4];
  for (const char* path : {"/HUD/Stick", "/HUD/Health", "/ItemHUD/Row"}) {
    auto* rt = l.e->FindObject(path)->Get<engine::RectTransform>();
    rt->GetScreenCorners(c);
    EXPECT_GE(c[0].x, 90 + 20) << path << " keeps a margin from the cutout";
  }
  auto* look = l.e->FindObject("/HUD/LookArea")->Get<engine::RectTransform>();
  look->GetScreenCorners(c);
  EXPECT_NEAR(c[2].x, 2400, 0.5) << "the look area still reaches the edge";
  window.Close();
}

}  // namespace
