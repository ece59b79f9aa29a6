// The HUD sample scene loads from content and its controls work through their content bindings.
#include <gtest/gtest.h>

#include "ui/event_trigger.h"
#include "ui/joystick.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

TEST(HudSample, LoadsAndWorksThroughContentBindings) {
  UiFixture f(2400, 1200);
  ASSERT_TRUE(f.world.LoadScene("HudSample")) << f.world.ErrorText();
  f.Step();
  const float s = 1200.0f / 1080.0f;
  auto* slider = f.world.Get<Slider>("/HUD/Health");
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 75);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f);
  auto* toggle = f.world.Get<Toggle>("/HUD/FpsToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(toggle->graphic.get(), f.world.Get<Image>("/HUD/FpsToggle/Check"));

  // The pause button in the top-right corner hides the banner through its content binding.
  Vec2 k[4];
  f.world.Get<RectTransform>("/HUD/PauseButton")->GetScreenCorners(k);
  EXPECT_NEAR(k[2].x, 2400 - 40 * s, 1e-3f);
  EXPECT_NEAR(k[2].y, 1200 - 40 * s, 1e-3f);
  ASSERT_TRUE(f.world.Find("/HUD/Banner")->activeSelf());
  f.Tap((k[0] + k[2]) * 0.5f);
  EXPECT_FALSE(f.world.Find("/HUD/Banner")->activeSelf());

  // Thumb on the stick, finger on the look area at once.
  auto* stick = f.world.Get<Joystick>("/HUD/Stick");
  const Vec2 c = f.world.Get<RectTransform>("/HUD/Stick")->ScreenCenter();
  EXPECT_NEAR(c.x, 260 * s, 1e-3f);
  f.Down(0, c);
  f.Down(1, {1800, 600});
  f.Step();
  EXPECT_TRUE(f.world.Find("/HUD/LookIndicator")->activeSelf());
  f.Move(0, c + Vec2{0, 150 * s});
  f.Step();
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  f.Up(1, {1800, 600});
  f.Step();
  EXPECT_FALSE(f.world.Find("/HUD/LookIndicator")->activeSelf());
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  f.Up(0, c);
  f.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}
