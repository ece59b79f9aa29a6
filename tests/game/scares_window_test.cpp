// The scares in a real window (content/scenes/samples/ScareSample.yaml): the dropped figure's
// pale face in front of the camera, the thought typing out, and the words on the far wall once
// the figure has gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>
#include "support/run_gloam.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  explicit Shot(int frames) {
    const std::string png = std::string(GLOAM_BINARY_DIR) + "/scares_" + std::to_string(frames) + ".png";
    std::remove(png.c_str());
    const auto r = engine::test::RunGloam("--scene ScareSample --frames " + std::to_string(frames) +
                                          " --dt 0.0166667 --size 640x360 --screenshot " + png);
    EXPECT_EQ(r.code, 0) << r.out;
    int n = 0;
    px = stbi_load(png.c_str(), &w, &h, &n, 3);
  }
  ~Shot() { stbi_image_free(px); }
  // Pixels in the box (from the top left) matching `pred`.
  template <class P>
  int Count(int x0, int y0, int x1, int y1, P pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = px + 3 * (y * w + x);
        n += pred(p[0], p[1], p[2]);
      }
    return n;
  }
};

bool Pale(int r, int g, int b) { return r > 170 && g > 160 && b > 140; }
bool Red(int r, int g, int b) { return r > 110 && r > g + 45 && r > b + 45; }

TEST(ScaresWindow, TheFigureDropsInFrontThenTheWordsShowAndTheThoughtIsTyped) {
  Shot scare(75);  // 1.25 s: the figure dropped at 1 s and landed
  ASSERT_NE(scare.px, nullptr);
  EXPECT_GT(scare.Count(290, 160, 350, 230, Pale), 300) << "the pale face fills the middle of the view";
  EXPECT_EQ(scare.Count(270, 160, 370, 200, Red), 0) << "the figure hides the words behind it";
  EXPECT_GT(scare.Count(200, 265, 320, 290, Pale), 40) << "the thought has begun";
  EXPECT_EQ(scare.Count(420, 265, 500, 290, Pale), 0) << "and is not yet complete";

  Shot after(200);  // the figure is gone
  ASSERT_NE(after.px, nullptr);
  EXPECT_LT(after.Count(290, 160, 350, 230, Pale), 20);
  EXPECT_GT(after.Count(280, 165, 360, 195, Red), 30) << "the words on the far wall show when looked at";
  EXPECT_GT(after.Count(420, 265, 500, 290, Pale), 40) << "the whole thought is typed";
}

}  // namespace
