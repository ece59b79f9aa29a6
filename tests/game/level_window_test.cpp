// The level in a real window: `gloam --scene 1_MainGame --frames 110 --dt 0.05 --screenshot` shows the dark
// house with the HUD, and the run prints only the game's own lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <stb/stb_image.h>
#include "support/run_gloam.h"

namespace {

TEST(LevelWindow, ScreenshotShowsTheDarkHouseAndTheHud) {
  const std::string png = std::string(GLOAM_BINARY_DIR) + "/level.png";
  std::remove(png.c_str());
  // 5.5 s of game time in large steps: past the opening words, the fade and the wake-up.
  const auto r = engine::test::RunGloam("--scene 1_MainGame --frames 110 --dt 0.05 --size 640x360 --screenshot " + png);
  ASSERT_EQ(r.code, 0) << r.out;
  std::stringstream out(r.out);
  // No sound card here: one warning from the game, none of the sound libraries' own chatter.
  EXPECT_EQ(out.str().find("ALSA lib"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("AL lib"), std::string::npos) << out.str();
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 640);
  auto at = [&](int x, int yFromTop) { return px + 3 * (yFromTop * w + x); };
  // No beam before the flashlight is picked up: the middle of the view is dim (the beam itself is
  // checked by the items window test) and the corners stay black.
  int bright = 0;
  for (int y = 133; y < 227; y += 3)
    for (int x = 253; x < 387; x += 3) bright += at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 300;
  EXPECT_LT(bright, 100) << "no beam before the flashlight is picked up";
  const unsigned char* corner = at(626, 346);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << "the dark stays dark";
  // The health bar (full: green) at the top left.
  const unsigned char* bar = at(40, 18);
  EXPECT_GT(bar[1], 200);
  EXPECT_LT(bar[0], 60);
  stbi_image_free(px);
}

}  // namespace
