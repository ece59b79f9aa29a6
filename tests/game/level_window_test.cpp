// The level in a real window: `gloam --scene 1_MainGame --frames 600 --screenshot` shows the dark
// house (the flashlight still lies where it was left) with the HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>

namespace {

TEST(LevelWindow, ScreenshotShowsTheDarkHouseAndTheHud) {
  const std::string png = std::string(GLOAM_BINARY_DIR) + "/level.png";
  std::remove(png.c_str());
  const std::string cmd = std::string(GLOAM_EXE) + " --scene 1_MainGame --frames 600 --dt 0.0166667 --size 640x360" +
                          " --screenshot " + png + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 640);
  auto at = [&](int x, int yFromTop) { return px + 3 * (yFromTop * w + x); };
  // No beam before the flashlight is picked up: the middle of the view is dim (the beam itself is
  // checked by the items window test).
  int lit = 0;
  for (int y = 133; y < 227; y += 3)
    for (int x = 253; x < 387; x += 3) lit += at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 150;
  EXPECT_LT(lit, 200) << "the level starts dark";
  const unsigned char* corner = at(626, 346);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << "the dark stays dark";
  // The health bar (full: green) at the top left.
  const unsigned char* bar = at(40, 18);
  EXPECT_GT(bar[1], 200);
  EXPECT_LT(bar[0], 60);
  stbi_image_free(px);
}

}  // namespace
