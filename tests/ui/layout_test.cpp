// Rectangle layout and the interface scaler, as maths and through the layout pass at phone and
// tablet screen shapes.
#include "ui/layout.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {
void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(Layout, ComputeRectCases) {
  const Rect parent{{0, 0}, {400, 200}};
  struct Case {
    Vec2 aMin, aMax, pivot, pos, size;
    Vec2 pivotAt, rectMin, rectMax;
  } cases[] = {
      // Fixed size at the centre.
      {{0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {200, 100},
       {-50, -25},
       {50, 25}},
      // Lower-left corner, pivot at its own corner, offset.
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {0, 0}, {100, 50}},
      // Upper-right corner, pivot upper right, inset by the position.
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {390, 190}, {-100, -50}, {0, 0}},
      // Stretched with a 10-unit margin all round.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {200, 100}, {-190, -90}, {190, 90}},
      // Stretched horizontally, 30 high at the bottom.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {200, 5}, {-200, 0}, {200, 30}},
  };
  for (const Case& c : cases) {
    RectLayout L = ComputeRect(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size);
    ExpectVec(L.pivotInParent, c.pivotAt);
    ExpectVec(L.rect.min, c.rectMin);
    ExpectVec(L.rect.max, c.rectMax);
  }
}

TEST(Layout, ScaleFactorByScreenAndMatch) {
  const Vec2 ref{1920, 1080};
  struct Case {
    Vec2 screen;
    float match, factor;
  } cases[] = {
      {{1920, 1080}, 0, 1},
      {{1920, 1080}, 1, 1},
      {{2048, 1536}, 0, 2048 / 1920.0f},
      {{2048, 1536}, 1, 1536 / 1080.0f},
      {{2400, 1200}, 0, 2400 / 1920.0f},
      {{2400, 1200}, 1, 1200 / 1080.0f},
      // Halfway blends logarithmically: the geometric mean.
      {{2400, 1200}, 0.5f, std::sqrt((2400 / 1920.0f) * (1200 / 1080.0f))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ScaleFactor(ScaleMode::ScaleWithScreenSize, 1, ref, c.match, c.screen), c.factor,
                1e-5f);
  EXPECT_FLOAT_EQ(ScaleFactor(ScaleMode::ConstantPixelSize, 2, ref, 0, {100, 100}), 2);
  EXPECT_FLOAT_EQ(ScaleFactor(ScaleMode::ScaleWithScreenSize, 1, {0, 0}, 0, {100, 100}), 1);
}

// A HUD laid out for 1920×1080 with the screen-fit rule (match height on 16:9 and wider, width
// on narrower screens): corner controls stay in their corners at the scaled size.
TEST(Layout, HudAtThreeScreens) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1920, 1080, 1, 1.0f}, {2048, 1536, 0, 2048 / 1920.0f}, {2400, 1200, 1, 1200 / 1080.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    UiFixture f(c.w, c.h);
    SceneObject* canvas = f.MakeCanvas("HUD", 0, c.match);
    auto* stick =
        f.MakeRect("Stick", canvas, {0, 0}, {0, 0}, {100, 80}, {300, 300})->Get<RectTransform>();
    auto* pause =
        f.MakeRect("Pause", canvas, {1, 1}, {1, 1}, {-40, -40}, {120, 120})->Get<RectTransform>();
    auto* bar = f.MakeRect("Bar", canvas, {0, 1}, {0.5f, 1}, {0, -20}, {0, 40}, {1, 1})
                    ->Get<RectTransform>();
    auto* cross = f.MakeRect("Cross", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20})
                      ->Get<RectTransform>();
    f.Step();
    EXPECT_NEAR(canvas->Get<Canvas>()->scaleFactor(), c.scale, 1e-5f);
    const float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    Vec2 k[4];
    stick->GetScreenCorners(k);
    ExpectVec(k[0], Vec2{100, 80} * s);
    ExpectVec(k[2], Vec2{400, 380} * s);
    pause->GetScreenCorners(k);
    ExpectVec(k[2], Vec2{W, H} - Vec2{40, 40} * s);
    ExpectVec(k[0], Vec2{W, H} - Vec2{160, 160} * s);
    bar->GetScreenCorners(k);  // full width, 40 high, 20 below the top edge
    ExpectVec(k[0], {0, H - 60 * s});
    ExpectVec(k[2], {W, H - 20 * s});
    ExpectVec(cross->ScreenCenter(), {W / 2, H / 2});
  }
}

TEST(Layout, RotationAndScaleFromTheTransformNest) {
  UiFixture f(1920, 1080);
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* panel = f.MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  panel->transform().SetLocalScale({2, 2, 1});
  SceneObject* child = f.MakeRect("Spinner", panel, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20});
  child->transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise on screen
  f.Step();
  auto* rt = child->Get<RectTransform>();
  // The child's pivot sits on the panel's right edge: 200 units right of centre, doubled.
  ExpectVec(rt->ScreenCenter(), {960 + 400, 540});
  Vec2 k[4];
  rt->GetScreenCorners(k);
  // Lower-left corner (-20, -10) turns to (10, -20), then doubles.
  ExpectVec(k[0], Vec2{960 + 400, 540} + Vec2{20, -40});
  // Turning the other way (as the loading spinner does) moves it the other way.
  child->transform().SetLocalEulerAngles({0, 0, -90});
  f.ui().Layout();
  rt->GetScreenCorners(k);
  ExpectVec(k[0], Vec2{960 + 400, 540} + Vec2{-20, 40});
  EXPECT_TRUE(rt->ContainsScreenPoint({960 + 400, 540 + 30}));
  EXPECT_FALSE(rt->ContainsScreenPoint({960 + 400 + 30, 540}));
}
