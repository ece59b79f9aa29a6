// Slider, toggle and dropdown: user changes and code changes notify the listeners present at
// that moment, and only when the value changes.
#include <gtest/gtest.h>

#include "ui/dropdown.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {
// A slider 1000 units wide from x = 100 to 1100 at y = 200, with a fill child.
Slider* MakeSlider(UiFixture& f, SceneObject* canvas) {
  SceneObject* o = f.MakeRect("Slider", canvas, {0, 0}, {0, 0.5f}, {100, 200}, {1000, 40});
  o->Add<Image>();
  SceneObject* fill = f.MakeRect("Fill", o, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1});
  fill->Add<Image>()->raycastTarget = false;
  auto* s = o->Add<Slider>();
  s->fillRect = fill->Get<RectTransform>();
  return s;
}
}  // namespace

TEST(Slider, DraggedByATouchChangesAndNotifies) {
  UiFixture f;
  Slider* s = MakeSlider(f, f.MakeCanvas());
  s->SetMaxValue(10);
  std::vector<float> got;
  s->onValueChanged.AddListener([&](float v) { got.push_back(v); });

  f.Press({350, 200}, 4);  // a quarter along
  EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
  f.DragTo({850, 260}, 4);  // three quarters; leaving the bar vertically does not matter
  EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
  f.DragTo({5000, 200}, 4);  // past the end: clamped
  EXPECT_FLOAT_EQ(s->value(), 10);
  f.DragTo({6000, 200}, 4);  // still at the end: no change, no call
  f.Release({6000, 200}, 4);
  EXPECT_EQ(got, (std::vector<float>{2.5f, 7.5f, 10}));
  // The fill covers the part up to the value.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1);

  s->SetWholeNumbers(true);
  got.clear();
  f.Press({100 + 1000 * 0.33f, 200});
  EXPECT_FLOAT_EQ(s->value(), 3);
  f.Release({100 + 1000 * 0.33f, 200});
  f.Step();
  EXPECT_NEAR(s->fillRect->anchorMax.x, 0.3f, 1e-5f);
  EXPECT_EQ(got, (std::vector<float>{3}));
}

TEST(Slider, CodeChangesNotifyListenersPresentAtThatMoment) {
  UiFixture f;
  Slider* s = MakeSlider(f, f.MakeCanvas());
  s->SetMinValue(100);
  s->SetMaxValue(1500);
  s->SetValue(1200);  // before any listener: nobody hears it (a settings screen opening)
  std::vector<float> got;
  s->onValueChanged.AddListener([&](float v) { got.push_back(v); });
  s->SetValue(1200);  // unchanged: no call
  EXPECT_TRUE(got.empty());
  s->SetValue(800);
  s->SetValue(5000);  // clamped to the maximum
  s->SetValueWithoutNotify(300);
  s->SetMaxValue(200);         // lowering the maximum moves the value and notifies
  s->SetValue(std::nanf(""));  // nonsense reads as the minimum
  EXPECT_EQ(got, (std::vector<float>{800, 1500, 200, 100}));
  EXPECT_FLOAT_EQ(s->value(), 100);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0);
}

TEST(Toggle, ClickFlipsAndCodeNotifiesOnChangeOnly) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* o = f.MakeImage("Toggle", canvas, {300, 300}, {60, 60});
  SceneObject* check = f.MakeImage("Check", o, {30, 30}, {40, 40});
  auto* t = o->Add<Toggle>();
  t->graphic = check->Get<Image>();
  t->SetIsOnWithoutNotify(true);
  std::vector<bool> got;
  t->onValueChanged.AddListener([&](bool v) { got.push_back(v); });
  t->SetIsOn(true);  // no change
  f.Tap({300, 300});
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->Get<Image>()->enabled()) << "the check mark hides while off";
  f.Tap({300, 300});
  t->SetIsOn(false);
  f.Tap({300, 300});  // the check mark over the toggle still toggles it
  EXPECT_EQ(got, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(check->Get<Image>()->enabled());
}

TEST(Dropdown, PickFromTheListAndCodeChanges) {
  UiFixture f;
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* o = f.MakeImage("Quality", canvas, {500, 800}, {300, 60});
  SceneObject* caption = f.MakeRect("Label", o, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1});
  auto* label = caption->Add<Text>();
  auto* d = o->Add<Dropdown>();
  d->captionText = label;
  d->AddOptions({"Very Low", "Low", "Medium", "High", "Very High", "Ultra"});
  EXPECT_EQ(label->text, "Very Low");
  std::vector<int> got;
  d->onValueChanged.AddListener([&](int v) { got.push_back(v); });

  d->SetValue(3);
  d->SetValue(3);   // unchanged
  d->SetValue(99);  // clamped to the last entry
  EXPECT_EQ(label->text, "Ultra");

  f.Tap({500, 800});  // opens the list below it: rows of 60 from y = 770 down
  EXPECT_TRUE(d->expanded());
  EXPECT_GT(f.ui().BuildDrawList().batches.size(), 0u);
  f.Tap({500, 770 - 60 * 2 - 30});  // third row: "Medium"
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(label->text, "Medium");

  f.Tap({500, 800});
  f.Tap({1500, 100});  // a press beside the list closes it without a pick
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(got, (std::vector<int>{3, 5, 2}));

  // Near the bottom of the screen the list opens upwards: rows of 60 from y = 130.
  o->Get<RectTransform>()->anchoredPosition = {500, 100};
  f.Tap({500, 100});
  f.Tap({500, 130 + 60 * 4 + 30});  // fifth row: "Very High"
  EXPECT_EQ(d->value(), 4);
}
