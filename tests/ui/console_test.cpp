// Developer console: log capture with a level filter, toggled by backquote or three fingers,
// and presses on it kept from the controls below.
#include "ui/console.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

TEST(Console, ShowsTheLogFilteredByLevel) {
  UiFixture f;
  DevConsole& c = f.ui().console();
  Log::Info("<color=#00FF00>hello</color>");
  Log::Warning("careful");
  Log::Error("broken");
  EXPECT_EQ(c.VisibleLines(),
            (std::vector<std::string>{"<color=#00FF00>hello</color>", "careful", "broken"}));
  c.showInfo = false;
  c.showError = false;
  EXPECT_EQ(c.VisibleLines(), (std::vector<std::string>{"careful"}));
  // Old lines give way to new ones.
  c.showInfo = true;
  for (size_t i = 0; i < DevConsole::kCapacity + 5; ++i) Log::Info("line " + std::to_string(i));
  auto lines = c.VisibleLines();
  ASSERT_EQ(lines.size(), DevConsole::kCapacity);
  EXPECT_EQ(lines.back(), "line " + std::to_string(DevConsole::kCapacity + 4));
}

TEST(Console, ToggledByBackquoteAndThreeFingerTap) {
  UiFixture f;
  DevConsole& c = f.ui().console();
  Input::InjectKey(Key::BackQuote, true);
  f.Step();
  EXPECT_TRUE(c.open);
  Input::InjectKey(Key::BackQuote, false);
  f.Step(3);
  EXPECT_TRUE(c.open) << "held or released: toggles only on the press";
  Input::InjectKey(Key::BackQuote, true);
  Input::InjectKey(Key::BackQuote, false);
  f.Step();
  EXPECT_FALSE(c.open);

  // Three fingers together toggle it; two do not; three spread over a long time do not.
  f.Down(1, {100, 100}), f.Down(2, {200, 100}), f.Down(3, {300, 100});
  f.Step();
  EXPECT_TRUE(c.open);
  f.Up(1, {100, 100}), f.Up(2, {200, 100}), f.Up(3, {300, 100});
  f.Down(1, {100, 100}), f.Down(2, {200, 100});
  f.Step();
  f.Up(1, {100, 100}), f.Up(2, {200, 100});
  f.Step();
  EXPECT_TRUE(c.open);
  f.Down(1, {100, 100});
  f.Step(30);
  f.Down(2, {200, 100}), f.Down(3, {300, 100});
  f.Step();
  EXPECT_TRUE(c.open);
  f.Up(1, {100, 100}), f.Up(2, {200, 100}), f.Up(3, {300, 100});
  f.Step();
}

TEST(Console, PressesOnTheOpenConsoleStayThere) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  int top = 0, bottom = 0;
  f.MakeButton("Top", canvas, {960, 900}, {400, 200}, &top);
  f.MakeButton("Bottom", canvas, {960, 200}, {400, 200}, &bottom);
  DevConsole& c = f.ui().console();
  c.open = true;
  f.Tap({960, 900});
  f.Tap({960, 200});
  EXPECT_EQ(top, 0) << "the console covers the top half";
  EXPECT_EQ(bottom, 1);
  // Its filter buttons flip their level.
  const auto L = c.ComputeLayout(Screen::width(), Screen::height(), Screen::dpi());
  f.Tap(L.filters[1].center());
  EXPECT_FALSE(c.showWarning);
  EXPECT_TRUE(c.showInfo);
  EXPECT_FALSE(f.ui().BuildDrawList().batches.empty());
  c.open = false;
  f.Tap({960, 900});
  EXPECT_EQ(top, 1);
}
