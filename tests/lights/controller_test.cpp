// The single-light controller: switching and events, fades, pulses, colour effects, blinking
// and blocking, timed over physics steps (0.02 s) and frames.
#include <cmath>

#include "lights_fixture.h"

namespace lights_test {
namespace {

using Quorvel::LightControllTypes;
using Quorvel::LightController;

using ControllerTest = LightsTest;

struct EventCount {
  int on = 0, off = 0;
  void Watch(LightController& lc) {
    lc.events.OnLightsTurnedOn.AddListener([this] { ++on; });
    lc.events.OnLightsTurnedOff.AddListener([this] { ++off; });
  }
};

TEST_F(ControllerTest, SwitchingReportsTheResultingState) {
  auto* lc = Lamp("L", "T", 1, [](LightController& c) { c.EnableEvents = true; });
  EventCount ev;
  ev.Watch(*lc);
  lc->SetValue(false);
  EXPECT_FALSE(On(lc));
  EXPECT_EQ(ev.off, 1);
  lc->SetValue(true);
  lc->SetValue(true);  // already on: reported again
  EXPECT_EQ(ev.on, 2);
  lc->Toggle();
  EXPECT_FALSE(On(lc));
  EXPECT_EQ(ev.off, 2);

  auto* quiet = Lamp("Q", "T");
  EventCount none;
  none.Watch(*quiet);
  quiet->Toggle();
  EXPECT_EQ(none.on + none.off, 0);
}

TEST_F(ControllerTest, SmoothToggleFadesOffOnlyAtExactlyTheMaximum) {
  auto smooth = [](LightController& c) {
    c.SmoothSwitching = true;
    c.EnableEvents = true;
    c.smoothOnOffVariables = {1, 1, 0, 2};
  };
  auto* atMax = Lamp("A", "T", 2, smooth);
  auto* below = Lamp("B", "T", 1.999f, smooth);
  EventCount ev;
  ev.Watch(*atMax);
  atMax->Toggle();
  below->Toggle();
  EXPECT_TRUE(atMax->turningOff());
  EXPECT_FALSE(atMax->turningOn());
  EXPECT_TRUE(below->turningOn());
  EXPECT_FALSE(below->turningOff());
  EXPECT_TRUE(On(atMax));  // fades never touch the enabled flag
  EXPECT_EQ(ev.on, 1);     // so the unchanged flag is reported, at the start of the fade
}

TEST_F(ControllerTest, FadeOnEndsExactlyAtTheMaximum) {
  auto* lc = Lamp("L", "T", 0, [](LightController& c) {
    c.SmoothSwitching = true;
    c.smoothOnOffVariables = {1, 1, 0, 2};  // goOn, goOff, min, max
  });
  w.Step();
  lc->TurnOnSmooth();
  Steps(49);
  EXPECT_TRUE(lc->turningOn());
  EXPECT_NEAR(Intensity(lc), 49 * 0.04f, 1e-4);
  Steps(2);  // the step at or just after 1 s reaches 2
  EXPECT_FALSE(lc->turningOn());
  EXPECT_EQ(Intensity(lc), 2.0f);
  Steps(5);
  EXPECT_EQ(Intensity(lc), 2.0f);
}

TEST_F(ControllerTest, FadeOffRateAddsTheMinimumToTheDivision) {
  auto* lc = Lamp("L", "T", 2, [](LightController& c) {
    c.SmoothSwitching = true;
    c.smoothOnOffVariables = {1, 1, 0.5f, 2};
  });
  w.Step();
  lc->TurnOffSmooth();
  Steps(10);  // 2.5 per second
  EXPECT_NEAR(Intensity(lc), 2 - 0.5f, 1e-4);
  Steps(21);  // 1.5 to go at 0.05 a step: the step at or just after 0.6 s ends it
  EXPECT_FALSE(lc->turningOff());
  EXPECT_EQ(Intensity(lc), 0.5f);
}

TEST_F(ControllerTest, ZeroLengthFadesAndPulsesStayFinite) {
  auto* fade = Lamp("F", "T", 1, [](LightController& c) {
    c.SmoothSwitching = true;
    c.smoothOnOffVariables = {0, 0, 0, 0};  // 0 / 0 would be NaN
  });
  auto* pulse = Lamp("P", "T", 1, [](LightController& c) {
    c.SmoothIntensity = true;
    c.intensityVariables = {1, 3, 0, true};  // ChangeSpeed 0
  });
  auto* gradient = Lamp("G", "T", 1, [](LightController& c) { c.ColorGradient = true; });
  w.Step();
  fade->TurnOnSmooth();
  Steps(1);
  EXPECT_FALSE(fade->turningOn());
  EXPECT_EQ(Intensity(fade), 0.0f);
  fade->TurnOffSmooth();
  Steps(1);
  EXPECT_FALSE(fade->turningOff());
  EXPECT_EQ(Intensity(fade), 0.0f);
  // ChangeSpeed 0: the pulse jumps between its turning points, one per step.
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) Steps(1), seen.push_back(Intensity(pulse));
  EXPECT_TRUE(seen == (std::vector<float>{1, 3, 1, 3}) || seen == (std::vector<float>{3, 1, 3, 1}))
      << ::testing::PrintToString(seen);
  for (float v : {gradient->light()->color.r, gradient->light()->color.g}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ControllerTest, PulseTurnsAtTheFirstStepPastEachTurningPoint) {
  auto* lc = Lamp("L", "T", 1, [](LightController& c) {
    c.SmoothIntensity = true;
    c.intensityVariables = {1, 3, 2, true};  // 1 per second
  });
  float prev = Intensity(lc), top = 0, bottom = 10;
  int turns = 0, firstTurn = -1;
  bool rising = true;
  for (int i = 1; i <= 450; ++i) {
    Steps(1);
    const float now = Intensity(lc);
    if ((now > prev) != rising) {
      rising = !rising;
      ++turns;
      if (firstTurn < 0) firstTurn = i;
    }
    top = std::max(top, now);
    bottom = std::min(bottom, now);
    prev = now;
  }
  EXPECT_NEAR(firstTurn, 102, 1);  // reaches 3 at step ~100, falls from the next
  EXPECT_EQ(turns, 4);
  EXPECT_LE(top, 3.02f + 1e-4);
  EXPECT_GE(top, 3.0f);
  EXPECT_GE(bottom, 1 - 0.02f - 1e-4);
  EXPECT_LE(bottom, 1.0f);
}

TEST_F(ControllerTest, ColourCycleStartsAtTheSecondColourAndWraps) {
  const engine::Color c0{1, 0, 0, 1}, c1{0, 1, 0, 1}, c2{0, 0, 1, 1}, own{0.5f, 0.5f, 0.5f, 1};
  auto* lc = Lamp("L", "T", 1, [&](LightController& c) {
    c.ColorSwitch = true;
    c.colorSwitchVariables.colors = {c0, c1, c2};
    c.colorSwitchVariables.ColorSwitchTimer = 1;
    c.object().Get<engine::Light>()->color = own;
  });
  std::vector<engine::Color> applied;
  std::vector<int> at;
  engine::Color last = own;
  for (int i = 1; i <= 210; ++i) {
    Steps(1);
    if (lc->light()->color != last) applied.push_back(last = lc->light()->color), at.push_back(i);
  }
  EXPECT_EQ(applied, (std::vector<engine::Color>{c1, c2, c0, c1}));
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 50 * (i + 1), 1 + i) << i;  // remainder dropped
}

TEST_F(ControllerTest, GradientRunsOnceAndRestartsOrTurnsBack) {
  const engine::Gradient g = BlackToWhite();
  auto make = [&](const char* name, bool reverse) {
    return Lamp(name, "T", 1, [&](LightController& c) {
      c.ColorGradient = true;
      c.colorGradientVariables.colorGradient = g;
      c.colorGradientVariables.colorGradientSpeed = 2;
      c.colorGradientVariables.reverse = reverse;
    });
  };
  auto* loop = make("Loop", false);
  auto* back = make("Back", true);
  std::vector<float> l, b;
  for (int i = 1; i <= 110; ++i) {
    Steps(1);
    l.push_back(loop->light()->color.r);
    b.push_back(back->light()->color.r);
  }
  EXPECT_NEAR(l[49], 0.5f, 0.011f);  // half way after 1 s of a 2 s pass
  const int end = static_cast<int>(std::max_element(l.begin(), l.end()) - l.begin());
  EXPECT_NEAR(end, 99, 1);
  EXPECT_EQ(l[end], 1.0f);            // shows the end colour for one step
  EXPECT_LT(l[end + 1], 0.02f);       // then starts again just after 0
  EXPECT_EQ(b[end], 1.0f);
  EXPECT_NEAR(b[end + 1], 0.99f, 0.011f);  // with reverse it runs back
  EXPECT_LT(b[end + 5], b[end + 1]);
}

TEST_F(ControllerTest, BlinkTimelineWithStartDelay) {
  auto* lc = Lamp("L", "T", 3, [](LightController& c) {
    c.LightType = LightControllTypes::Timer;
    c.timerLightVariables = {1, 0.5f, 2, false, 0};
  });
  // Frames of 0.25 s land exactly on the phase edges.
  struct Sample {
    float time, intensity;
  } expected[] = {{0.25f, 3}, {1.0f, 5}, {1.75f, 5}, {2.0f, 5}, {2.75f, 5}, {3.0f, 0}, {3.25f, 0},
                  {3.5f, 5},  {4.25f, 5}, {4.5f, 0}, {4.75f, 0}, {5.0f, 5}};
  float t = 0;
  for (const auto& s : expected) {
    while (t < s.time) {
      w.Step(1, 0.25f);
      t += 0.25f;
      if (t == 1.0f) lc->light()->intensity = 5;  // its own intensity until 2 s: stored then
    }
    EXPECT_EQ(Intensity(lc), s.intensity) << "at " << s.time;
  }
}

TEST_F(ControllerTest, BlinkRandomShiftsStayInRange) {
  auto* lc = Lamp("L", "T", 2, [](LightController& c) {
    c.LightType = LightControllTypes::Timer;
    c.timerLightVariables = {0.5f, 0.5f, 0, true, 0.25f};
  });
  // Phases last 0.25..0.75 s: sample every 1/16 s and measure the runs.
  std::vector<int> runs;
  bool lit = true;
  int run = 0;
  for (int i = 0; i < 16 * 30; ++i) {
    w.Step(1, 1.0f / 16);
    const bool now = Intensity(lc) > 0;
    if (now == lit) {
      ++run;
    } else {
      runs.push_back(run);
      run = 1;
      lit = now;
    }
  }
  ASSERT_GT(runs.size(), 20u);
  bool varied = false;
  for (size_t i = 1; i < runs.size(); ++i) {  // the first run includes the start
    EXPECT_GE(runs[i], 4) << i;
    EXPECT_LE(runs[i], 13) << i;
    varied = varied || runs[i] != runs[1];
  }
  EXPECT_TRUE(varied);
}

TEST_F(ControllerTest, BlockHoldsDarkAndFreezesTheEffects) {
  auto* lc = Lamp("L", "T", 1, [](LightController& c) {
    c.SmoothIntensity = true;
    c.intensityVariables = {0, 10, 10, true};  // +1 per second
    c.EnableEvents = true;
  });
  EventCount ev;
  ev.Watch(*lc);
  Steps(50);
  const float before = Intensity(lc);
  lc->SetBlockValue(true);
  Steps(25);
  EXPECT_EQ(Intensity(lc), 0.0f);
  lc->Toggle();  // switching still works and still reports
  EXPECT_FALSE(On(lc));
  EXPECT_EQ(ev.off, 1);
  lc->ToggleBlockValue();
  Steps(10);
  // The effect resumes from 0, still rising: no restore for a light that does not blink.
  EXPECT_NEAR(Intensity(lc), 0.2f, 1e-4);
  EXPECT_GT(before, 1.9f);
}

TEST_F(ControllerTest, BlockedBlinkWaitsThenRunsOneSequenceAtTheSavedIntensity) {
  auto* lc = Lamp("L", "T", 4, [](LightController& c) {
    c.LightType = LightControllTypes::Timer;
    c.timerLightVariables = {1, 1, 0, false, 0};
    c.SetBlockValue(true);
  });
  w.Step(8, 0.25f);  // 2 s blocked: no phase begins
  EXPECT_EQ(Intensity(lc), 0.0f);
  EXPECT_EQ(lc->intensityTimerCache(), 4.0f);
  lc->SetBlockValue(false);
  std::string pattern;
  for (int i = 0; i < 16; ++i) {
    w.Step(1, 0.25f);
    pattern += Intensity(lc) == 4 ? '#' : Intensity(lc) == 0 ? '.' : '?';
  }
  EXPECT_EQ(pattern, "####....####....");

  // Blocked in the middle of a lit phase for longer than one step: the intensity survives.
  w.Step(2, 0.25f);
  lc->SetBlockValue(true);
  w.Step(12, 0.25f);
  lc->SetBlockValue(false);
  w.Step(8, 0.25f);
  EXPECT_EQ(lc->intensityTimerCache(), 4.0f);
  bool litAgain = false;
  for (int i = 0; i < 8; ++i) w.Step(1, 0.25f), litAgain = litAgain || Intensity(lc) == 4;
  EXPECT_TRUE(litAgain);
}

TEST_F(ControllerTest, SceneFileConfiguresEveryRecord) {
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Lamp
    components:
      Light: {intensity: 2}
      LightController:
        Tag: Kitchen
        LightType: Timer
        DefaultEnabledState: true
        ColorGradient: false
        ColorSwitch: true
        SmoothIntensity: false
        SmoothSwitching: true
        EnableEvents: true
        isBlocked: false
        timerLightVariables: {TimerOnLength: 1, TimerOffLength: 0.5, StartDelay: 2, Randomness: false, RandomnessRange: 0.1}
        colorSwitchVariables: {colors: [[1, 0, 0], [0, 1, 0]], ColorSwitchTimer: 0.5}
        intensityVariables: {minIntensity: 0, maxIntensity: 2, ChangeSpeed: 1, StartIncreasing: true}
        smoothOnOffVariables: {goOnTimer: 1, goOffTimer: 1, minIntensity: 0, maxIntensity: 2}
        events:
          OnLightsTurnedOn: [{target: /Lamp, call: LightController.SetBlockValue, arg: true}]
          OnLightsTurnedOff: []
)")) << w.ErrorText();
  auto* lc = w.Get<LightController>("/Lamp");
  ASSERT_TRUE(lc);
  EXPECT_EQ(lc->Tag, "Kitchen");
  EXPECT_EQ(lc->LightType, LightControllTypes::Timer);
  EXPECT_EQ(lc->timerLightVariables.StartDelay, 2);
  EXPECT_EQ(lc->colorSwitchVariables.colors.size(), 2u);
  lc->Toggle();  // at the fade maximum: a fade off, and the "on" event blocks the light
  EXPECT_TRUE(lc->turningOff());
  EXPECT_TRUE(lc->blocked());
}

TEST_F(ControllerTest, AddingAControllerAddsALight) {
  auto* o = w.engine().CreateObject("Bare");
  auto* lc = o->Add<LightController>();
  ASSERT_TRUE(lc->light());
  EXPECT_EQ(o->Get<engine::Light>(), lc->light());
  EXPECT_EQ(o->Add<LightController>(), lc);  // one per object
}

}  // namespace
}  // namespace lights_test
