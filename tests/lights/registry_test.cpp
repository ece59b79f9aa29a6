// The tag registry: tag names from the lists, groups built on the manager's first frame, and
// the set-up warnings.
#include "lights_fixture.h"

namespace lights_test {
namespace {

using Quorvel::LightController;
using Quorvel::LightManager;

// Lists a group's controllers as plain pointers in stored order, so comparisons check order and
// repeats as well as membership. A tag with no group gives the same empty result as a group with
// no lights, which is why tests check groupCount separately.
std::vector<LightController*> Members(const LightManager& m, const std::string& tag) {
  std::vector<LightController*> out;
  if (const auto* g = m.group(tag))
    for (const auto& r : *g) out.push_back(r.get());
  return out;
}

using RegistryTest = LightsTest;

TEST_F(RegistryTest, GroupsFollowTheTagsAndTheSearchOrder) {
  auto* a = Lamp("A", "Kitchen");
  auto* b = Lamp("B", "Cellar");  // declared nowhere
  auto* c = Lamp("C", "ALL");
  auto* d = Lamp("D", "Kitchen");
  auto* hidden = Lamp("Hidden", "Kitchen");
  // Inactive before the manager's first frame, so the search misses it: it is in neither lights()
  // nor a group.
  hidden->object().SetActive(false);
  auto* m = Manager({{"Kitchen", "Hall"}, {"all"}});
  w.Step();
  EXPECT_EQ(LightManager::Tags(), (Tags{"ALL", "Kitchen", "Hall", "all"}));
  EXPECT_EQ(m->groupCount(), 4u);
  // C appears twice: once in search order with every controller found, and again at the end
  // because its own tag is ALL. B's tag is undeclared, so ALL is its only group. The group
  // therefore has five entries for the four lights counted below.
  EXPECT_EQ(Members(*m, "ALL"), (std::vector<LightController*>{a, b, c, d, c}));
  EXPECT_EQ(Members(*m, "Kitchen"), (std::vector<LightController*>{a, d}));
  EXPECT_TRUE(Members(*m, "Hall").empty());
  EXPECT_TRUE(Members(*m, "all").empty());  // "all" is an ordinary tag, not "ALL"
  EXPECT_EQ(m->lights().size(), 4u);

  // Controllers that appear after the set-up are in no group, also once active.
  hidden->object().SetActive(true);
  Lamp("Late", "Kitchen");
  w.Step();
  EXPECT_EQ(Members(*m, "Kitchen").size(), 2u);
  EXPECT_EQ(Members(*m, "ALL").size(), 5u);
}

TEST_F(RegistryTest, RepeatedTagWarnsOncePerRepeatAndServesOneGroup) {
  auto* a = Lamp("A", "Kitchen");
  auto* b = Lamp("B", "Kitchen");
  // Kitchen is listed three times, which makes two repeats and so two warnings. Tags() keeps all
  // three entries, but A and B each appear once in the single Kitchen group.
  auto* m = Manager({{"Kitchen"}, {"Hall", "Kitchen"}, {"Kitchen"}});
  w.Step();
  EXPECT_EQ(LightManager::Tags(), (Tags{"ALL", "Kitchen", "Hall", "Kitchen", "Kitchen"}));
  EXPECT_EQ(w.logs.Count(White("Tag: Kitchen is located multiple times. Only one gets added.")), 2);
  EXPECT_EQ(Members(*m, "Kitchen"), (std::vector<LightController*>{a, b}));
}

TEST_F(RegistryTest, NoTagListsLeavesOnlyAll) {
  auto* a = Lamp("A", "Kitchen");
  auto* m = Manager({});
  w.Step();
  EXPECT_TRUE(w.logs.Contains(White("No Tags Selected!")));
  EXPECT_EQ(LightManager::Tags(), Tags{"ALL"});
  EXPECT_EQ(m->groupCount(), 1u);
  // Kitchen is declared nowhere here, yet its lamp still joins ALL, which does not depend on the
  // lists.
  EXPECT_EQ(Members(*m, "ALL"), std::vector<LightController*>{a});
}

TEST_F(RegistryTest, AbsentListEntriesAreSkippedSilently) {
  auto* m = Configured<LightManager>("Manager", [](LightManager& m) {
    // The first and last entries hold no list. Warnings are switched on so that the empty log
    // below proves the skip is silent, not merely hidden.
    m.TagContainers = {{}, TagList({"Hall"}), {}};
    m.ConsoleDesign.showWarning = true;
  });
  w.Step();
  EXPECT_EQ(LightManager::Tags(), (Tags{"ALL", "Hall"}));
  EXPECT_EQ(m->groupCount(), 2u);
  EXPECT_TRUE(w.logs.lines.empty());
}

TEST_F(RegistryTest, SetUpWarningsNeedAnInstalledRecordWithWarningsOn) {
  Quorvel::QuorvelConsole::SetupConsole(nullptr);
  // With no tag lists this manager meets the same condition that logs "No Tags Selected!" above,
  // so only the console settings keep the log empty.
  Configured<LightManager>("Manager", [](LightManager&) {});  // showWarning stays off
  w.Step();
  EXPECT_TRUE(w.logs.lines.empty());
  EXPECT_EQ(LightManager::Tags(), Tags{"ALL"});  // the set-up still completes
}

TEST_F(RegistryTest, AllTaggedLightsForToolsSkipRepeatedKeys) {
  auto* a = Lamp("A", "A");
  Lamp("B", "B");
  auto* a2 = Lamp("A2", "A");
  Lamp("C", "C");
  auto* m = Manager({{"A", "B", "C"}});
  w.Step();
  Quorvel::LightTagsContainer sender;
  // The second A must not list the two A lamps again: the result has two keys, A with two objects
  // and B with one. C is not asked for, so it gets no key although the manager has a group for it.
  sender.Tags = {"A", "B", "A"};
  auto result = m->GetAllTaggedLights(sender);
  ASSERT_EQ(result.size(), 2u);
  ASSERT_EQ(result["A"].size(), 2u);
  // The result refers to the scene objects, where the groups hold their controllers.
  EXPECT_EQ(result["A"][0].get(), &a->object());
  EXPECT_EQ(result["A"][1].get(), &a2->object());
  EXPECT_EQ(result["B"].size(), 1u);
  EXPECT_EQ(Members(*m, "C").size(), 1u);  // the registry is untouched
}

}  // namespace
}  // namespace lights_test
