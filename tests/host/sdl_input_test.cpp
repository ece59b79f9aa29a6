// The SDL bridge: mouse as pointer -1 with y flipped, touches by finger id from normalised
// coordinates, synthesised duplicates and key repeats dropped.
#include "host/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "input/input.h"
#include "support/test_world.h"

using namespace engine;
using namespace engine::test;

namespace {
// Builds SDL events by hand, passes them to HandleSdlEvent and checks what the input system
// reports. Injected events show up in framePointerEvents and in the key and axis queries after
// w.Step(), so each batch is followed by a step. The helpers zero the event and fill in just the
// fields the test needs; which and touch carry the ids by which SDL marks events it synthesised
// from another device.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
  return e;
}
// Here x and y are fractions of the window from its top left corner, unlike the pixels MouseButton
// takes.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id, e.tfinger.touchId = touch, e.tfinger.x = x, e.tfinger.y = y;
  return e;
}
// Only the scancode is set, so the key has to be recognised by its physical position.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc, e.key.repeat = repeat;
  return e;
}
}  // namespace

TEST(SdlInput, EventsBecomeInjections) {
  TestWorld w;
  // Flipping y and scaling touches both depend on this size, so it is set before the first event.
  Screen::Set(800, 600, 0);
  auto* in = InputWorld::Get();
  HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
  HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT));  // not a finger
  HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_LEFT,
                             SDL_TOUCH_MOUSEID));  // from a touch
  HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // from the mouse
  HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f));
  HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 120, 60));
  w.Step();
  const auto& ev = in->framePointerEvents();
  // Seven events went in; the right button and the two synthesised ones are dropped, and the rest
  // keep their order.
  ASSERT_EQ(ev.size(), 4u);
  using T = PointerEvent::Type;
  EXPECT_EQ(ev[0].type, T::Down);
  EXPECT_EQ(ev[0].id, kMousePointerId);
  // The flip gives 600 - 50 = 550.
  EXPECT_EQ(ev[0].position, Vec2(100, 550));
  EXPECT_EQ(ev[1].type, T::Down);
  EXPECT_EQ(ev[1].id, 7);
  // 0.25 * 800 = 200 across, and (1 - 0.75) * 600 = 150 up from the bottom.
  EXPECT_EQ(ev[1].position, Vec2(200, 150));
  EXPECT_EQ(ev[2].type, T::Move);
  EXPECT_EQ(ev[2].position, Vec2(400, 450));
  EXPECT_EQ(ev[3].type, T::Up);
  EXPECT_EQ(ev[3].position, Vec2(120, 540));

  HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E));
  HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_GRAVE));
  w.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  EXPECT_TRUE(Input::GetKeyDown(Key::BackQuote));
  HandleSdlEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_E));
  // Sent after the release in the same frame: if the repeat counted as a press, E would be held
  // again.
  HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E, 1));  // auto-repeat: no press
  w.Step();
  EXPECT_FALSE(Input::GetKey(Key::E));
  EXPECT_FALSE(Input::GetKeyDown(Key::E));

  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.xrel = 10, m.motion.yrel = 4;  // SDL's y grows downwards
  HandleSdlEvent(m);
  w.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10 * Input::kMouseAxisScale);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -4 * Input::kMouseAxisScale);
  EXPECT_TRUE(in->framePointerEvents().empty()) << "motion without the button is no drag";
}
