// Joystick: dead zone, axis options, snapping, and the handle following the finger.
#include "ui/joystick.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

TEST(Joystick, InputAfterDeadZoneAndAxes) {
  const Vec2 r{100, 100};
  struct Case {
    Vec2 offset;
    float dead;
    AxisOptions axes;
    Vec2 want;
  } cases[] = {
      {{50, 0}, 0, AxisOptions::Both, {0.5f, 0}},
      {{10, 10}, 0.2f, AxisOptions::Both, {0, 0}},       // inside the dead zone
      {{20, 0}, 0.2f, AxisOptions::Both, {0, 0}},        // on its edge: still dead
      {{30, 0}, 0.2f, AxisOptions::Both, {0.3f, 0}},     // outside: not rescaled
      {{300, 400}, 0, AxisOptions::Both, {0.6f, 0.8f}},  // past the rim: direction kept, length 1
      {{50, 70}, 0, AxisOptions::Horizontal, {0.5f, 0}},
      {{50, 70}, 0, AxisOptions::Vertical, {0, 0.7f}},
      {{10, 70}, 0.2f, AxisOptions::Horizontal, {0, 0}},  // the dead zone applies to the kept axis
  };
  for (const Case& c : cases) {
    Vec2 in = Joystick::ComputeInput(c.offset, r, c.dead, c.axes);
    EXPECT_NEAR(in.x, c.want.x, 1e-5f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(in.y, c.want.y, 1e-5f) << c.offset.x << "," << c.offset.y;
  }
  EXPECT_EQ(Joystick::ComputeInput({5, 5}, {0, 0}, 0, AxisOptions::Both), Vec2(0, 0));
}

TEST(Joystick, Snapping) {
  struct Case {
    Vec2 input;
    float h, v;  // snapped values
  } cases[] = {
      {{0.1f, 0.9f}, 0, 1},  // near straight up: horizontal snaps to 0
      {{0.9f, 0.1f}, 1, 0},  // near straight right: vertical snaps to 0
      {{0.5f, 0.5f}, 1, 1},  // diagonal: both
      {{-0.6f, -0.5f}, -1, -1}, {{0.0f, -0.3f}, 0, -1}, {{0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Joystick::Snap(c.input.x, c.input, AxisOptions::Both, true), c.h)
        << c.input.x << "," << c.input.y;
    EXPECT_EQ(Joystick::Snap(c.input.y, c.input, AxisOptions::Both, false), c.v)
        << c.input.x << "," << c.input.y;
  }
  // With one axis the sign alone decides.
  EXPECT_EQ(Joystick::Snap(0.05f, {0.05f, 0}, AxisOptions::Horizontal, true), 1);
}

TEST(Joystick, HandleFollowsTheFingerAndRecentres) {
  UiFixture f(2400, 1200);  // canvas scale 1200/1080: the radius is measured on screen
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* bg = f.MakeImage("Stick", canvas, {300, 300}, {200, 200});
  SceneObject* handle = f.MakeImage("Handle", bg, {100, 100}, {80, 80});
  handle->Get<RectTransform>()->anchorMin = handle->Get<RectTransform>()->anchorMax = {0.5f, 0.5f};
  handle->Get<RectTransform>()->anchoredPosition = {0, 0};
  auto* stick = bg->Add<Joystick>();
  stick->handle = handle->Get<RectTransform>();
  stick->deadZone = 0.1f;
  stick->snapY = true;
  f.Step();
  const Vec2 centre = bg->Get<RectTransform>()->ScreenCenter();
  const float s = 1200.0f / 1080.0f;
  f.Press(centre + Vec2{50, 20} * s, 2);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0) << "mostly sideways: vertical snaps to 0";
  EXPECT_NEAR(handle->Get<RectTransform>()->anchoredPosition.x, 50, 1e-3f);
  f.DragTo(centre + Vec2{-500, 500} * s, 2);  // far outside: handle stops at the rim
  EXPECT_NEAR(glm::length(handle->Get<RectTransform>()->anchoredPosition), 100, 1e-3f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 1);
  f.DragTo(centre + Vec2{5, 5} * s, 2);  // dead zone
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  f.DragTo(centre + Vec2{0, -80} * s, 2);
  f.Release(centre + Vec2{0, -80} * s, 2);
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  EXPECT_EQ(handle->Get<RectTransform>()->anchoredPosition, Vec2(0, 0));
}
