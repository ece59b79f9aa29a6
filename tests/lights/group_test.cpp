// The light-group controller: effects over a list of lights decided on the first light, the
// empty-list cases, and the edit-time warning.
#include "lights_fixture.h"

namespace lights_test {
namespace {

using Quorvel::LightControllTypes;
using Quorvel::LightGroupController;

class GroupTest : public LightsTest {
 protected:
  engine::Light* Bulb(const std::string& name, float intensity, bool on = true) {
    auto* l = w.engine().CreateObject(name)->Add<engine::Light>();
    l->intensity = intensity;
    l->SetEnabled(on);
    return l;
  }
  LightGroupController* Group(std::vector<engine::Light*> lights,
                              const std::function<void(LightGroupController&)>& configure = {}) {
    return Configured<LightGroupController>("Group", [&](LightGroupController& g) {
      LightGroupController::LightList list;
      for (auto* l : lights) list.emplace_back(l);
      g.SetLight(list);
      if (configure) configure(g);
    });
  }
};

TEST_F(GroupTest, SwitchingActsOnEveryLightAndReportsOnce) {
  auto *a = Bulb("A", 1, true), *b = Bulb("B", 1, false), *c = Bulb("C", 1, true);
  auto* g = Group({a, b, c}, [](LightGroupController& g) { g.EnableEvents = true; });
  int on = 0, off = 0;
  g->events.OnLightsTurnedOn.AddListener([&] { ++on; });
  g->events.OnLightsTurnedOff.AddListener([&] { ++off; });
  g->Toggle();  // each light inverted on its own
  EXPECT_FALSE(a->enabled());
  EXPECT_TRUE(b->enabled());
  EXPECT_FALSE(c->enabled());
  EXPECT_EQ(off, 1);  // follows the first light
  g->SetValue(true);
  EXPECT_TRUE(a->enabled() && b->enabled() && c->enabled());
  EXPECT_EQ(on, 1);
}

TEST_F(GroupTest, FadeOnEndsOnTheFirstLightAndSetsAllToTheMaximum) {
  auto *first = Bulb("A", 0), *second = Bulb("B", 1);
  auto* g = Group({first, second}, [](LightGroupController& g) {
    g.SmoothSwitching = true;
    g.smoothOnOffVariables = {1, 1, 0, 2};
  });
  w.Step();
  g->Toggle();
  Steps(49);
  EXPECT_TRUE(g->turningOn());
  EXPECT_NEAR(second->intensity, 1 + 49 * 0.04f, 1e-4);  // keeps its difference, past the max
  Steps(2);
  EXPECT_FALSE(g->turningOn());
  EXPECT_EQ(first->intensity, 2.0f);
  EXPECT_EQ(second->intensity, 2.0f);

  g->Toggle();  // the first light is exactly at the maximum: fade off, to the minimum
  EXPECT_TRUE(g->turningOff());
  Steps(60);
  EXPECT_EQ(first->intensity, 0.0f);
  EXPECT_EQ(second->intensity, 0.0f);
}

TEST_F(GroupTest, BlinkUsesTheFirstLightsIntensityForAll) {
  auto *first = Bulb("A", 3), *second = Bulb("B", 1);
  Group({first, second}, [](LightGroupController& g) {
    g.LightType = LightControllTypes::Timer;
    g.timerLightVariables = {1, 1, 0, false, 0};
  });
  w.Step(1, 0.25f);
  EXPECT_EQ(first->intensity, 3.0f);
  EXPECT_EQ(second->intensity, 3.0f);
  w.Step(4, 0.25f);
  EXPECT_EQ(first->intensity, 0.0f);
  EXPECT_EQ(second->intensity, 0.0f);
  w.Step(4, 0.25f);
  EXPECT_EQ(second->intensity, 3.0f);
}

TEST_F(GroupTest, PulseAndColourApplyToEveryLight) {
  auto *first = Bulb("A", 1), *second = Bulb("B", 2);
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  Group({first, second}, [&](LightGroupController& g) {
    g.SmoothIntensity = true;
    g.intensityVariables = {1, 3, 2, true};
    g.ColorSwitch = true;
    g.colorSwitchVariables = {{red, blue}, 0.5f};
  });
  Steps(10);
  EXPECT_NEAR(first->intensity, 1.2f, 1e-4);
  EXPECT_NEAR(second->intensity, 2.2f, 1e-4);
  Steps(20);
  EXPECT_EQ(first->color, blue);
  EXPECT_EQ(second->color, blue);
  // The turn follows the first light: it turns at 3 while the second is near 4.
  Steps(75);
  EXPECT_LT(first->intensity, 3.0f);
  EXPECT_GT(second->intensity, 3.8f);
}

TEST_F(GroupTest, AnEmptyListRunsEveryEffectWithoutLights) {
  auto* g = Group({}, [](LightGroupController& g) {
    g.LightType = LightControllTypes::Timer;
    g.timerLightVariables = {0.1f, 0.1f, 0, false, 0};
    g.SmoothSwitching = g.SmoothIntensity = g.ColorGradient = g.ColorSwitch = g.EnableEvents = true;
    g.smoothOnOffVariables = {1, 1, 0, 2};
    g.intensityVariables = {0, 1, 1, true};
    g.colorSwitchVariables.ColorSwitchTimer = 0.1f;
  });
  int events = 0;
  g->events.OnLightsTurnedOn.AddListener([&] { ++events; });
  g->events.OnLightsTurnedOff.AddListener([&] { ++events; });
  Steps(30);
  g->Toggle();
  g->SetValue(true);
  g->TurnOffSmooth();
  Steps(30);
  EXPECT_EQ(events, 0);  // nothing was switched, nothing is reported
  EXPECT_TRUE(g->turningOn());  // the fades wait for a light to decide on
  EXPECT_TRUE(g->turningOff());
}

TEST_F(GroupTest, DecisionsFallToTheFirstPresentLight) {
  auto* g = Group({}, [](LightGroupController& g) {
    g.SmoothSwitching = true;
    g.smoothOnOffVariables = {1, 1, 0, 2};
  });
  g->Toggle();  // no light yet: a fade on that waits
  Steps(10);
  auto *gone = Bulb("Gone", 5), *next = Bulb("Next", 0);
  g->SetLight({gone, next});
  w.engine().DestroyImmediate(&gone->object());
  Steps(49);
  EXPECT_TRUE(g->turningOn());
  Steps(2);
  EXPECT_FALSE(g->turningOn());
  EXPECT_EQ(next->intensity, 2.0f);
  EXPECT_EQ(g->GetLights().size(), 2u);  // the absent entry stays listed
  g->GetLights().clear();                // the list itself: the group now has no lights
  g->SetValue(false);
  EXPECT_TRUE(next->enabled());
}

TEST_F(GroupTest, ValidationWarnsPerLightAlsoDrivenByAController) {
  auto* plain = Bulb("Plain", 1);
  auto* driven1 = Lamp("Driven1", "T")->light();
  auto* driven2 = Lamp("Driven2", "T")->light();
  const std::string warning = "Chandelier is used for Light Group Controller, and Light Controller!";
  auto* g = Configured<LightGroupController>("Chandelier", [&](LightGroupController& g) {
    g.SetLight({driven1, plain, engine::Ref<engine::Light>(), driven2});
  });
  EXPECT_EQ(w.logs.Count(warning), 2);  // once the configuration is applied
  ASSERT_FALSE(w.logs.lines.empty());
  EXPECT_EQ(w.logs.lines[0].level, engine::LogLevel::Warning);
  g->GetLights().pop_back();
  w.logs.Clear();
  g->OnValidate();  // and again whenever it is edited
  EXPECT_EQ(w.logs.Count(warning), 1);
}

}  // namespace
}  // namespace lights_test
