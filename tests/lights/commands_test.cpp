// Tag, reference and random-pick commands of the light manager.
#include "lights_fixture.h"

namespace lights_test {
namespace {

using Quorvel::LightController;
using Quorvel::LightManager;

// Runs the light manager's commands on three lamps and checks lamp states, group sizes and log
// lines. SetUp creates the lamps before the manager and steps once, which fills the registry; a
// lamp made later is not in it. A controller is listed in lights(), under its tag and under "ALL",
// and destruction does not clear all of these alike, which several tests pin down. The log is
// emptied last, so tests count only their own lines.
class CommandsTest : public LightsTest {
 protected:
  // Kitchen: k1, k2; Hall: h; declared but empty: Porch.
  void SetUp() override {
    k1 = Lamp("K1", "Kitchen");
    k2 = Lamp("K2", "Kitchen");
    h = Lamp("H", "Hall");
    m = Manager({{"Kitchen", "Hall", "Porch"}});
    w.Step();
    w.logs.Clear();
  }
  // Gives 0 both for an unregistered tag, whose group is null, and for an empty group. Entries of
  // destroyed controllers are counted too.
  size_t GroupSize(const std::string& tag) const {
    const auto* g = m->group(tag);
    return g ? g->size() : 0;
  }
  // Compares addresses only and never reads through lc, so it may be asked about a controller that
  // was just destroyed.
  bool Alive(LightController* lc) const {
    for (const auto& r : m->lights())
      if (r.get() == lc) return true;
    return false;
  }
  LightController *k1, *k2, *h;
  LightManager* m;
};

TEST_F(CommandsTest, UnregisteredTagOnlyWarns) {
  const std::vector<std::function<void()>> commands = {
      [&] { m->ToggleValue("Cellar"); },     [&] { m->SetValue("Cellar", false); },
      [&] { m->Block("Cellar"); },           [&] { m->Block("Cellar", true); },
      [&] { m->Destroy(std::string("Cellar")); },
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    w.logs.Clear();
    commands[i]();
    // Gives delayed effects, destruction above all, the chance to show before the lamps are
    // checked. The lamps are not reset between commands.
    w.Step();
    ASSERT_EQ(w.logs.lines.size(), 1u) << i;
    EXPECT_EQ(w.logs.lines[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(w.logs.lines[0].text, White("Sorry, Tag: Cellar doesn't exist!"));
    for (auto* lc : {k1, k2, h}) {
      EXPECT_TRUE(On(lc)) << i;
      EXPECT_FALSE(lc->blocked()) << i;
    }
    EXPECT_EQ(m->lights().size(), 3u);
  }
}

TEST_F(CommandsTest, ToggleByTagTogglesEachOnceThenReports) {
  m->ToggleValue("Kitchen");
  EXPECT_FALSE(On(k1));
  EXPECT_FALSE(On(k2));
  EXPECT_TRUE(On(h));
  ASSERT_EQ(w.logs.lines.size(), 1u);
  EXPECT_EQ(w.logs.lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(w.logs.lines[0].text, White("Tag: Kitchen toggled!"));

  m->SetValue("Porch", true);  // declared, empty: nothing, silently
  m->SetValue("Kitchen", true);
  EXPECT_TRUE(On(k1) && On(k2));
  // Still the single toggle line: SetValue by tag reports nothing for a registered tag.
  EXPECT_EQ(w.logs.lines.size(), 1u);
}

TEST_F(CommandsTest, EventsDuringAWalkCannotDisturbIt) {
  k1->EnableEvents = true;
  k1->events.OnLightsTurnedOff.AddListener([&] {
    m->Destroy(std::string("Kitchen"));  // empties the group being walked
    m->ToggleValue("Hall");              // a nested walk
  });
  m->ToggleValue("Kitchen");
  EXPECT_FALSE(On(k1));
  EXPECT_FALSE(On(k2));  // still reached: the walk is over a copy
  EXPECT_FALSE(On(h));
  EXPECT_EQ(GroupSize("Kitchen"), 0u);
  // The nested Hall walk ends inside k1's callback, so its line comes before Kitchen's. The
  // destroy adds no line.
  ASSERT_EQ(w.logs.lines.size(), 2u);
  EXPECT_EQ(w.logs.lines[0].text, White("Tag: Hall toggled!"));
  EXPECT_EQ(w.logs.lines[1].text, White("Tag: Kitchen toggled!"));
  // Has to come before the step, which removes the destroyed k1.
  k1->events.OnLightsTurnedOff.RemoveAllListeners();
  w.Step();
  m->ToggleValue("Hall");  // the buffers are reused
  EXPECT_TRUE(On(h));
}

// X is listed under "ALL" once as a controller like the others and once for its own tag, so one
// command takes it from on to off and back to on.
TEST_F(CommandsTest, ToggleAllReachesEveryControllerAndTwiceTheOneTaggedAll) {
  auto* x = Lamp("X", "ALL");
  auto* m2 = Manager({{"Kitchen"}});  // a fresh registry that also finds X
  w.Step();
  m2->ToggleValue("ALL");
  // h is reached although m2 does not declare its tag Hall, because "ALL" does not depend on the
  // declared tags.
  for (auto* lc : {k1, k2, h}) EXPECT_FALSE(On(lc));
  EXPECT_TRUE(On(x));  // listed twice in "ALL": toggled twice
}

TEST_F(CommandsTest, BlockByTagFlipsOrSets) {
  m->Block("Kitchen");
  EXPECT_TRUE(k1->blocked() && k2->blocked());
  EXPECT_FALSE(h->blocked());
  m->Block("Kitchen");
  EXPECT_FALSE(k1->blocked() || k2->blocked());
  m->Block("Hall", true);
  // Without a value Block flips, with one it sets. Two flips would cancel out, but setting true
  // twice must leave h blocked.
  m->Block("Hall", true);
  EXPECT_TRUE(h->blocked());
  m->Block(h);
  EXPECT_FALSE(h->blocked());
  m->Block(k1, true);
  EXPECT_TRUE(k1->blocked());
  EXPECT_TRUE(w.logs.lines.empty());
}

TEST_F(CommandsTest, DestroyByTagLeavesTheControllersListedUnderAll) {
  m->Destroy(std::string("Kitchen"));
  EXPECT_EQ(GroupSize("Kitchen"), 0u);
  // Only the named group and lights() shrink. "ALL" keeps its three entries, two of them for
  // destroyed controllers.
  EXPECT_EQ(GroupSize("ALL"), 3u);
  EXPECT_EQ(m->lights().size(), 1u);
  w.Step();
  EXPECT_FALSE(w.Find("K1"));
  EXPECT_FALSE(w.Find("K2"));
  // The dead entries in "ALL" are passed over without a message; the success message stays.
  m->ToggleValue("ALL");
  EXPECT_FALSE(On(h));
  EXPECT_EQ(w.logs.lines.size(), 1u);
  m->Destroy(std::string("ALL"));
  EXPECT_EQ(GroupSize("ALL"), 0u);
  EXPECT_TRUE(m->lights().empty());
  w.Step();
  EXPECT_FALSE(w.Find("H"));
  EXPECT_EQ(GroupSize("Hall"), 1u);  // still listed there, dead
  m->ToggleValue(5);  // random picks find nothing
  m->Destroy(5);
  // The group still holds the entry of the destroyed H, which has to be skipped.
  m->SetValue("Hall", true);
}

TEST_F(CommandsTest, DestroyByReferenceRemovesFromItsOwnGroupOnly) {
  m->Destroy(k1);
  EXPECT_EQ(GroupSize("Kitchen"), 1u);
  EXPECT_EQ(GroupSize("ALL"), 3u);
  // The registry forgets k1 at once; its object is looked up only after the step.
  EXPECT_FALSE(Alive(k1));
  w.Step();
  EXPECT_FALSE(w.Find("K1"));
  m->Destroy(static_cast<LightController*>(nullptr));  // harmless
}

// Picking goes on while the index is below both the amount and the number of controllers left.
// With 3 lamps and amount 5, index 0 leaves 2, index 1 leaves 1, and index 2 stops: 2 destroyed.
// With 6 lamps, indexes 0 to 2 leave 3, and index 3 stops.
TEST_F(CommandsTest, RandomDestroyStopsAtTheShrinkingCount) {
  struct Case {
    int controllers, amount, destroyed;
  } cases[] = {{3, 5, 2}, {6, 5, 3}, {4, 0, 0}, {4, -3, 0}, {1, 1, 1}};
  for (const auto& c : cases) {
    engine::test::TestWorld world;
    std::vector<LightController*> lamps;
    for (int i = 0; i < c.controllers; ++i) {
      auto* o = world.engine().CreateObject("L" + std::to_string(i));
      o->Add<engine::Light>();
      o->Add<LightController>()->Tag = "Kitchen";
    }
    auto* mo = world.engine().CreateObject("Manager");
    // The object stays inactive until its tag list is in place, so the manager is fully configured
    // when it becomes active.
    mo->SetActive(false);
    auto* mgr = mo->Add<LightManager>();
    mgr->TagContainers.push_back(TagList({"Kitchen"}));
    mo->SetActive(true);
    world.Step();
    mgr->Destroy(c.amount);
    world.Step();
    EXPECT_EQ(static_cast<int>(mgr->lights().size()), c.controllers - c.destroyed) << c.controllers << "/" << c.amount;
    // FindAll takes no world. The expected count leaves out the fixture's three lamps, so it must
    // look in the world made for this case.
    EXPECT_EQ(static_cast<int>(engine::FindAll<LightController>().size()), c.controllers - c.destroyed);
    EXPECT_EQ(static_cast<int>(mgr->group("Kitchen")->size()), c.controllers - c.destroyed);
    EXPECT_EQ(static_cast<int>(mgr->group("ALL")->size()), c.controllers);
  }
}

TEST_F(CommandsTest, RandomPicksSwitchWithReplacement) {
  for (auto* lc : {k1, k2, h}) lc->SetValue(false);
  m->SetValue(2, true);
  int on = 0;
  for (auto* lc : {k1, k2, h}) on += On(lc);
  EXPECT_GE(on, 1);
  EXPECT_LE(on, 2);

  m->SetValue(0, std::optional<bool>(false));
  m->ToggleValue(0);
  m->Block(0);
  int after = 0;
  // A blocked lamp adds 10, more than three lit lamps can, so one comparison shows that amount 0
  // neither switched nor blocked anything.
  for (auto* lc : {k1, k2, h}) after += On(lc) + 10 * lc->blocked();
  EXPECT_EQ(after, on);

  // Without a value each pick is a coin flip; over many picks both outcomes occur.
  int changes = 0;
  bool last = On(k1);
  for (int i = 0; i < 200; ++i) {
    m->SetValue(3);
    changes += On(k1) != last;
    last = On(k1);
  }
  // With even picks k1 is chosen in 19 of 27 rounds and changes in half of those, about 70 times
  // in 200, so 10 leaves a wide margin for chance.
  EXPECT_GT(changes, 10);
  EXPECT_TRUE(w.logs.lines.empty());  // random picks and references report nothing
}

TEST_F(CommandsTest, ReferenceCommandsSkipTheRegistry) {
  auto* late = Lamp("Late", "Kitchen");  // not registered
  m->SetValue(late, false);
  EXPECT_FALSE(On(late));
  m->ToggleValue(late);
  EXPECT_TRUE(On(late));
  m->ToggleValue(static_cast<LightController*>(nullptr));
  EXPECT_TRUE(w.logs.lines.empty());
}

}  // namespace
}  // namespace lights_test
