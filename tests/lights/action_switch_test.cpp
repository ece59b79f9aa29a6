// Light actions through the scene's manager, and wall switches with their levers.
#include "lights/light_action.h"
#include "lights/light_switch_controller.h"
#include "lights_fixture.h"

namespace lights_test {
namespace {

using Quorvel::LightAction;
using Quorvel::LightController;
using Quorvel::LightSwitchController;
using Act = LightAction::Actions;
using Sel = LightAction::ActionsSelect;

using ActionTest = LightsTest;

// Runs light actions and wall switches against a live scene and reads the outcome from lamps,
// levers and the log. An action's fields choose a command and a target, and PerformAction carries
// it out when the scene has a manager. A switch turns its lever, if it has one, and performs its
// action, if it has one. Scenes are stepped once after they are built, before the first command,
// so that the manager has listed the lamps.
TEST_F(ActionTest, ToggleAllThroughTheManager) {
  auto* a = Lamp("A", "Kitchen");
  auto* b = Lamp("B", "Hall");
  Manager({{"Kitchen", "Hall"}});
  auto* action = w.Make<LightAction>("Action");
  action->Tag = "ALL";
  w.Step();
  // Drops what the setup logged, so the count below covers the command alone.
  w.logs.Clear();
  action->PerformAction();
  EXPECT_FALSE(On(a) || On(b));
  ASSERT_EQ(w.logs.lines.size(), 1u);
  EXPECT_EQ(w.logs.lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(w.logs.lines[0].text, White("Tag: ALL toggled!"));
}

TEST_F(ActionTest, EachPairMapsToItsCommand) {
  auto* a = Lamp("A", "Kitchen");
  auto* b = Lamp("B", "Kitchen");
  auto* c = Lamp("C", "Hall");
  auto* m = Manager({{"Kitchen", "Hall"}});
  auto* action = w.Make<LightAction>("Action");
  w.Step();

  action->Action = Act::SetLight;
  action->ActionOn = Sel::Tag;
  action->Tag = "Kitchen";
  action->SetValue = false;
  action->PerformAction();
  EXPECT_FALSE(On(a) || On(b));
  EXPECT_TRUE(On(c));

  // By reference, also a controller the registry never listed.
  auto* late = Lamp("Late", "Kitchen");
  // Action is still SetLight and SetValue still false from the tag case, so only the target
  // changes.
  action->ActionOn = Sel::Reference;
  action->LightReference = late;
  action->PerformAction();
  EXPECT_FALSE(On(late));
  action->Action = Act::ToggleLight;
  action->PerformAction();
  EXPECT_TRUE(On(late));

  // Random: every pick gets the configured value.
  for (auto* lc : {a, b, c}) lc->SetValue(false);
  action->Action = Act::SetLight;
  action->ActionOn = Sel::Random;
  action->RandomAmount = 2;
  action->SetValue = true;
  action->PerformAction();
  const int on = On(a) + On(b) + On(c);
  // Picks may repeat a lamp: a and a light one, a and c light two. None lit would mean the value
  // was not applied.
  EXPECT_GE(on, 1);
  EXPECT_LE(on, 2);

  action->Action = Act::DestroyLight;
  action->ActionOn = Sel::Reference;
  action->LightReference = c;
  action->PerformAction();
  // Checked before any step, since the registry must drop a destroyed controller at once.
  EXPECT_EQ(m->group("Hall")->size(), 0u);
  action->ActionOn = Sel::Tag;
  action->Tag = "Kitchen";
  action->PerformAction();
  EXPECT_TRUE(m->lights().empty());
  // The registry is already empty here; the step lets the destroyed objects leave the scene before
  // the live controllers are counted.
  w.Step();
  EXPECT_EQ(engine::FindAll<LightController>().size(), 1u);  // only the late one
}

TEST_F(ActionTest, WithoutAManagerNothingHappens) {
  auto* a = Lamp("A", "Kitchen");
  auto* action = w.Make<LightAction>("Action");
  w.Step();
  // Tries all nine pairs. Even Reference, which names its lamp directly, must do nothing without a
  // manager.
  for (Act act : {Act::ToggleLight, Act::SetLight, Act::DestroyLight})
    for (Sel sel : {Sel::Tag, Sel::Reference, Sel::Random}) {
      action->Action = act;
      action->ActionOn = sel;
      action->Tag = "Kitchen";
      action->LightReference = a;
      action->RandomAmount = 1;
      action->PerformAction();
    }
  // A destroyed object may stay until the next step, so the lookup of A is only meaningful after
  // one.
  w.Step();
  EXPECT_TRUE(On(a));
  EXPECT_TRUE(w.Find("A"));
}

class SwitchTest : public LightsTest {
 protected:
  // A lever, a Kitchen light with its manager, an action toggling Kitchen, and the switch,
  // configured through a scene file as content configures them.
  LightSwitchController* Load(char axis, float off, float on, bool withLever, bool withAction,
                              float leverZ = 0) {
    // The action's Tag is ALL, which here comes to the Kitchen lamp alone, the only controller in
    // the scene.
    std::string yaml = "objects:\n"
                       "  - name: Lever\n"
                       "    rotation: [0, 0, " + std::to_string(leverZ) + "]\n"
                       "  - name: Kitchen\n"
                       "    components: {Light: {}, LightController: {Tag: Kitchen}}\n"
                       "  - name: Manager\n"
                       "    components: {LightManager: {}}\n"
                       "  - name: Action\n"
                       "    components: {LightAction: {Tag: ALL}}\n"
                       "  - name: Switch\n"
                       "    components:\n"
                       "      LightSwitchController:\n"
                       "        _axisToRotate: " + std::string(1, axis) + "\n"
                       "        _switchOffRotation: " + std::to_string(off) + "\n"
                       "        _switchOnRotation: " + std::to_string(on) + "\n";
    // Leaving out a line builds a switch without that part. The lever and action objects stay in
    // the scene, so Lever() and KitchenOn() still work.
    if (withLever) yaml += "        _objectToRotate: /Lever\n";
    if (withAction) yaml += "        _switchAction: /Action\n";
    // ASSERT_TRUE needs a function returning void, so a failed load is recorded here and the
    // function carries on.
    EXPECT_TRUE(w.LoadYaml(yaml)) << w.ErrorText();
    w.Step();
    return w.Get<LightSwitchController>("/Switch");
  }
  engine::Vec3 Lever() { return w.Find("/Lever")->transform().eulerAngles(); }
  bool KitchenOn() { return w.Get<LightController>("/Kitchen")->light()->enabled(); }
};

// A flip goes to the on angle only if the lever stands exactly at the off angle; from anywhere
// else it goes to off. With off 0 and on 90, a start of 30 gives 0, 90, 0, and a start of 90 gives
// 0, 90.
TEST_F(SwitchTest, LeverTurnsToOnOnlyFromExactlyOff) {
  struct Case {
    float start;
    std::vector<float> flips;
  } cases[] = {{0, {90, 0, 90}}, {30, {0, 90, 0}}, {90, {0, 90}}};
  for (const auto& c : cases) {
    auto* s = Load('z', 0, 90, true, true, c.start);
    ASSERT_TRUE(s);
    EXPECT_EQ(Lever().z, c.start);
    bool on = true;
    for (float expected : c.flips) {
      s->ToggleSwitch();
      // The lamp counts flips and ignores the lever: from start 0 the first flip turns the lever
      // to its on angle while the lamp, lit at load, goes out.
      on = !on;
      EXPECT_EQ(Lever().z, expected) << "from " << c.start;
      EXPECT_EQ(KitchenOn(), on);  // the same action in both directions
    }
  }
}

TEST_F(SwitchTest, ChildLeverPlacedAtTheOffAngleTurnsOnAtTheFirstFlip) {
  // The lever as a child of its (unrotated) switch, written at exactly the off angle: its world
  // angles must read back as written, or the first flip only "turns" it to where it already is.
  for (float off : {30.0f, 45.0f, 200.0f}) {
    // The parent is moved but not turned, so the lever's world angle must equal its local one. 200
    // lies past a half turn, where a signed reading would give -160.
    const std::string yaml = "objects:\n"
                             "  - name: Switch\n"
                             "    position: [1, 1.2, -3]\n"
                             "    components:\n"
                             "      LightSwitchController:\n"
                             "        _axisToRotate: z\n"
                             "        _switchOffRotation: " + std::to_string(off) + "\n"
                             "        _switchOnRotation: 300\n"
                             "        _objectToRotate: Lever\n"
                             "    children:\n"
                             "      - name: Lever\n"
                             "        rotation: [0, 0, " + std::to_string(off) + "]\n";
    ASSERT_TRUE(w.LoadYaml(yaml)) << w.ErrorText();
    w.Step();
    engine::Transform& lever = w.Find("/Switch/Lever")->transform();
    EXPECT_EQ(lever.localEulerAngles().z, off);
    EXPECT_EQ(lever.eulerAngles().z, off);
    w.Get<LightSwitchController>("/Switch")->ToggleSwitch();
    EXPECT_EQ(lever.eulerAngles().z, 300.0f) << "off " << off;
  }
}

TEST_F(SwitchTest, OtherAxesAndMissingParts) {
  auto* s = Load('x', 315, 45, true, false);
  s->ToggleSwitch();  // x 0 is not 315: to the off angle
  EXPECT_EQ(Lever().x, 315.0f);
  s->ToggleSwitch();
  EXPECT_EQ(Lever().x, 45.0f);
  // Only the configured axis may change.
  EXPECT_EQ(Lever().z, 0.0f);
  EXPECT_TRUE(KitchenOn());  // no action configured

  s = Load('y', 0, 90, false, true);
  s->ToggleSwitch();  // no lever: the action still runs
  EXPECT_FALSE(KitchenOn());
  // The unassigned lever stands at the off angle 0, so a switch that did hold it would have turned
  // it to 90.
  EXPECT_EQ(Lever().y, 0.0f);
}

}  // namespace
}  // namespace lights_test
