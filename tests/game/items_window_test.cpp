// The items errand in a real window (`gloam --play content/playthroughs/items_errand.yaml`): the
// picture after the drawer shows the beam and the key in the first slot, the next one the page.
// Frames of 1/30 s keep the software-rendered run short.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>
#include "support/run_gloam.h"

namespace {

struct Picture {
  int w = 0, h = 0, n = 0;
  unsigned char* px = nullptr;
  explicit Picture(const std::string& file) { px = stbi_load(file.c_str(), &w, &h, &n, 3); }
  ~Picture() { stbi_image_free(px); }
  const unsigned char* at(int x, int yFromTop) const { return px + 3 * (yFromTop * w + x); }
  int Sum(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; }
};

TEST(ItemsWindow, TheBeamTheKeyInTheRowAndTheOpenPage) {
  const std::string dir = std::string(GLOAM_BINARY_DIR) + "/items_shots";
  std::remove((dir + "/items_row_and_beam.png").c_str());
  std::remove((dir + "/items_page_open.png").c_str());
  const auto r = engine::test::RunGloam(std::string("--play ") + GLOAM_SOURCE_DIR +
                                        "/content/playthroughs/items_errand.yaml --size 640x360 --dt 0.0333333 "
                                        "--screenshot-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.out;

  Picture beam(dir + "/items_row_and_beam.png");
  ASSERT_NE(beam.px, nullptr);
  ASSERT_EQ(beam.w, 640);
  int lit = 0;
  for (int y = 125; y < 225; y += 2)
    for (int x = 250; x < 390; x += 2) lit += beam.Sum(x, y) > 200;
  EXPECT_GT(lit, 1000) << "the beam lights the wall ahead";
  // The key's brass in the first slot (bottom centre), and the second slot empty and dark.
  int brass = 0;
  for (int y = 310; y < 345; ++y)
    for (int x = 252; x < 288; ++x) {
      const unsigned char* p = beam.at(x, y);
      brass += p[0] > 150 && p[1] > 100 && p[2] < 90;
    }
  EXPECT_GT(brass, 40) << "a key reads as a key";
  EXPECT_LT(beam.Sum(320, 327), 120);

  Picture page(dir + "/items_page_open.png");
  ASSERT_NE(page.px, nullptr);
  EXPECT_GT(page.Sum(320, 235), 450) << "the paper fills the middle";
  EXPECT_LT(page.Sum(50, 180), 90) << "the level behind is dimmed";
}

}  // namespace
