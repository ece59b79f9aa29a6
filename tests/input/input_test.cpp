// Input: keys pressed this frame, mouse axes, pointer lock, screen and its density fallback.
#include "input/input.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;
using namespace engine::test;

// Feeds events into the static input and screen state, steps a world, then reads the result back
// through the queries. An injected event is held until the next Step, so each check belongs to the
// frame just stepped. Held keys persist from frame to frame, while presses, releases and mouse
// movement last for one.
TEST(Input, KeysPressedHeldAndReleasedPerFrame) {
  TestWorld w;
  Input::InjectKey(Key::E, true);
  EXPECT_FALSE(Input::GetKeyDown(Key::E)) << "injections wait for the frame's input step";
  w.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  EXPECT_TRUE(Input::GetKey(Key::E));
  w.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::E)) << "pressed only in the frame it went down";
  EXPECT_TRUE(Input::GetKey(Key::E));
  Input::InjectKey(Key::E, true);  // a repeat while held is not a new press
  w.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::E));
  Input::InjectKey(Key::E, false);
  w.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::E));
  EXPECT_FALSE(Input::GetKey(Key::E));
  // Down and up within one frame still count as a press that frame.
  Input::InjectKey(Key::Escape, true);
  Input::InjectKey(Key::Escape, false);
  w.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  w.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST(Input, MouseAxesAreThisFramesMovement) {
  TestWorld w;
  Input::InjectMouseDelta({30, -10});
  // Injections before one step add up: 30 + 10 = 40 on x and -10 + 0 = -10 on y, each then scaled.
  Input::InjectMouseDelta({10, 0});
  w.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 40 * Input::kMouseAxisScale);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -10 * Input::kMouseAxisScale);
  w.Step();
  // A frame without mouse events must read 0, so the sum is not carried over.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nonsense"), 0);
  // The repeated query shows that an unknown axis is logged once, not per call.
  EXPECT_FLOAT_EQ(Input::GetAxis("Nonsense"), 0);
  EXPECT_EQ(w.logs.Count("Input axis 'Nonsense' is not defined"), 1);
}

TEST(Input, ScreenAndDensityFallback) {
  TestWorld w;
  struct Case {
    float reported, expected;
  } cases[] = {{0, Screen::kFallbackDpi},
               {-3, Screen::kFallbackDpi},
               {std::nanf(""), Screen::kFallbackDpi},
               {420, 420}};
  for (const Case& c : cases) {
    Screen::Set(2400, 1080, c.reported);
    // NaN has its own case because it fails every ordered comparison: a test for dpi <= 0 alone
    // would let it through.
    EXPECT_FLOAT_EQ(Screen::dpi(), c.expected) << c.reported;
  }
  EXPECT_EQ(Screen::width(), 2400);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::Set(0, -5, 0);  // never a zero-size screen to divide by
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  EXPECT_FALSE(Input::pointerLocked());
  Input::SetPointerLocked(true);
  EXPECT_TRUE(Input::pointerLocked());
}
