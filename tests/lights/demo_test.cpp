// The LightsDemo sample scene loads cleanly and its switches, actions and effects run headless.
#include "lights/light_switch_controller.h"
#include "lights_fixture.h"

namespace lights_test {
namespace {

TEST(LightsDemo, RunsItsSwitchesAndActions) {
  engine::test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("LightsDemo")) << w.engine().scenes().lastError();
  for (const auto& line : w.logs.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  w.Step(1, 0.02f);
  auto* m = w.Get<Quorvel::LightManager>("/LightManager");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->groupCount(), 5u);
  EXPECT_EQ(m->lights().size(), 8u);
  EXPECT_EQ(m->group("Hallway")->size(), 3u);

  const float leverBefore = w.Find("/HallSwitch/Lever")->transform().eulerAngles().z;
  w.StepSeconds(1.8f, 0.02f);  // the switches flip at 1.5 s, the relight comes at 2 s
  EXPECT_EQ(leverBefore, 0.0f);
  EXPECT_EQ(w.Find("/HallSwitch/Lever")->transform().eulerAngles().z, 90.0f);
  EXPECT_EQ(w.Find("/KitchenSwitch/Lever")->transform().eulerAngles().x, 315.0f);
  const std::string toggled = "<color=#FFCC33>[Lights] </color><color=#CCE6FF>Tag: Hallway toggled!</color>";
  EXPECT_EQ(w.logs.Count(toggled), 1);
  EXPECT_TRUE(w.Get<Quorvel::LightController>("/Porch/Lantern")->blocked());  // the Lab went dark

  w.StepSeconds(19.2f, 0.02f);
  EXPECT_FALSE(w.Find("/Porch/Lantern"));  // removed at 20 s
  EXPECT_EQ(m->lights().size(), 7u);
  EXPECT_EQ(w.logs.Count(toggled), 7);  // flips at 1.5, 4.5, 7.5, ... 19.5
  for (const auto& line : w.logs.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace lights_test
