// The HUD sample scene loads from content and its controls work through their content bindings.
#include <gtest/gtest.h>

#include "ui/dropdown.h"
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
  // The expected positions treat the canvas as matched to the screen height, so a length in its
  // 1080-high units becomes pixels when multiplied by 1200 / 1080, about 1.11.
  const float s = 1200.0f / 1080.0f;
  auto* slider = f.world.Get<Slider>("/HUD/Health");
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 75);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f);
  auto* toggle = f.world.Get<Toggle>("/HUD/FpsToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn());
  // This compares pointers: the content reference must resolve to that very Image in the scene,
  // not to an equal one.
  EXPECT_EQ(toggle->graphic.get(), f.world.Get<Image>("/HUD/FpsToggle/Check"));

  // The pause button in the top-right corner hides the banner through its content binding.
  Vec2 k[4];
  f.world.Get<RectTransform>("/HUD/PauseButton")->GetScreenCorners(k);
  // k[2] is the upper-right corner; 40 units are about 44.4 pixels here, so it lies near (2355.6,
  // 1155.6).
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
  // A move of 150 units up is expected to give full deflection, and scaling by s keeps that true
  // in pixels.
  f.Move(0, c + Vec2{0, 150 * s});
  f.Step();
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  f.Up(1, {1800, 600});
  f.Step();
  EXPECT_FALSE(f.world.Find("/HUD/LookIndicator")->activeSelf());
  // Lifting finger 1 must end only the look press; finger 0 has not moved, so the stick keeps its
  // value.
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  f.Up(0, c);
  f.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

namespace {
// Stands in for a game component whose operation takes the pointer position from content.
class LookProbe : public Component {
  GLOAM_COMPONENT(LookProbe, Component)
 public:
  static void Describe(Schema<LookProbe>& s) {
    // Content calls these as LookProbe.OnLookStart and LookProbe.OnLookEnd, so the strings must
    // match the YAML below. One takes the pointer position and the other nothing, which covers
    // both kinds of binding.
    s.op("OnLookStart", &LookProbe::OnLookStart);
    s.op("OnLookEnd", &LookProbe::OnLookEnd);
  }
  void OnLookStart(Vec2 p) { starts.push_back(p); }
  void OnLookEnd() { ++ends; }
  std::vector<Vec2> starts;
  int ends = 0;
};
GLOAM_REGISTER(LookProbe)
}  // namespace

TEST(UiContent, FieldsAndBindingsFromYaml) {
  UiFixture f;
  // Look comes first and stretches over the whole canvas, so Check, a later sibling, lies above it
  // and can take a tap of its own. Look's Image is fully transparent yet still receives presses.
  ASSERT_TRUE(f.world.LoadYaml(R"(
objects:
  - name: Player
    components: {LookProbe: {}}
  - name: UI
    components:
      RectTransform: {}
      Canvas: {sortingOrder: 3}
      CanvasGroup: {alpha: 0.5}
    children:
      - name: Look
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          Image: {color: "#00000000"}
          EventTrigger:
            triggers:
              - {eventID: PointerDown, callback: [{target: /Player, call: LookProbe.OnLookStart}]}
              - {eventID: PointerUp, callback: [{target: /Player, call: LookProbe.OnLookEnd}]}
      - name: Check
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [50, 50], sizeDelta: [40, 40]}
          Image: {}
          Toggle: {isOn: false, graphic: Mark}
        children:
          - name: Mark
            components: {RectTransform: {}, Image: {color: [0, 0, 1, 1]}}
      - name: Volume
        components:
          RectTransform: {}
          Slider: {minValue: 100, maxValue: 1500, value: 9000, wholeNumbers: true, direction: BottomToTop}
      - name: Quality
        components:
          RectTransform: {}
          Dropdown: {options: [Low, Medium, High], value: 1, captionText: Label}
        children:
          - name: Label
            components: {RectTransform: {}, Text: {text: "?", alignment: MiddleCenter, fontSize: 30}}
)")) << f.world.ErrorText();
  f.Step();
  EXPECT_FALSE(f.world.Get<Toggle>("/UI/Check")->isOn());
  EXPECT_FALSE(f.world.Get<Image>("/UI/Check/Mark")->enabled())
      << "the mark of an off toggle is hidden";
  auto* slider = f.world.Get<Slider>("/UI/Volume");
  EXPECT_FLOAT_EQ(slider->value(), 1500) << "a content value past the maximum is clamped";
  EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
  // Options count from 0, so value 1 is Medium; the label starts as a question mark, so a match
  // shows that the dropdown wrote its caption.
  EXPECT_EQ(f.world.Get<Text>("/UI/Quality/Label")->text, "Medium");
  // The 0.5 comes from the CanvasGroup on the parent UI object; the Image's own zero alpha is not
  // part of it.
  EXPECT_FLOAT_EQ(f.world.Get<Image>("/UI/Look")->groupAlpha(), 0.5f);

  auto* probe = f.world.Get<LookProbe>("/Player");
  f.Press({1500, 300}, 5);
  f.Release({1600, 320}, 5);
  ASSERT_EQ(probe->starts.size(), 1u);
  // Press and release differ in position, so this match shows that the operation received the
  // press point.
  EXPECT_EQ(probe->starts[0], Vec2(1500, 300));
  EXPECT_EQ(probe->ends, 1);
  f.Tap({50, 50});  // the toggle, over the look area
  EXPECT_TRUE(f.world.Get<Toggle>("/UI/Check")->isOn());
  // A tap that reached Look would have raised this to 2.
  EXPECT_EQ(probe->ends, 1);
}
