// Navmesh settings and geometry beyond what a bake can hold are content errors at the section,
// found before the bake runs, never an abort, a wrap or a bake that never ends.
#include <gtest/gtest.h>

#include <regex>

#include "support/test_world.h"

using namespace engine;

namespace {

TEST(NavMeshLimits, OversizedBakesAreContentErrors) {
  // Each row pairs navmesh settings with the floor's BoxCollider fields, and says is a fragment
  // the error must contain. At cell sizes 0.01 and 0.5 alike, a floor 1000000 wide, reaching
  // 500000 either side of its centre, fails on distance, while one 150000 wide fails as too large.
  struct Case {
    const char* navmesh;
    const char* floor;
    const char* says;
  } cases[] = {
      {"{cellSize: 0.01, tileSize: 16}", "size: [1000000, 1, 1000000]", "units from the origin"},
      {"{cellSize: 0.01, tileSize: 16}", "size: [150000, 1, 150000]", "too large"},
      {"{cellSize: 0.5, tileSize: 16}", "size: [1000000, 1, 1000000]", "units from the origin"},
      {"{cellSize: 0.5, tileSize: 16}", "size: [150000, 1, 150000]", "too large"},
      {"{}", "size: [20, 1, 20], center: [10000000, 0, 10000000]", "units from the origin"},
      {"{cellSize: 1e-30, cellHeight: 1e-30}", "size: [20, 1, 20]", "navmesh.cellSize: 1e-30 is below"},
      {"{cellHeight: 1e-30}", "size: [20, 1, 20]", "navmesh.cellHeight: 1e-30 is below"},
      {"{maxAgents: 2147483647}", "size: [20, 1, 20]", "navmesh.maxAgents: "},
      {"{maxAgents: 0}", "size: [20, 1, 20]", "navmesh.maxAgents: "},
      {"{agentRadius: 40, cellSize: 0.05}", "size: [20, 1, 20]", "spans too many cells"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("navmesh: ") + c.navmesh +
                             "\nobjects:\n  - {name: F, static: true, components: {BoxCollider: {" + c.floor +
                             "}}}\n  - {name: W, components: {NavMeshAgent: {}}}\n";
    // A new world per case keeps one case's errors out of the next one's ErrorText.
    test::TestWorld w;
    EXPECT_FALSE(w.LoadYaml(text, "nav.yaml")) << text;
    EXPECT_TRUE(std::regex_search(w.ErrorText(), std::regex("nav\\.yaml:1:[0-9]+: .*navmesh[.:]"))) << w.ErrorText();
    EXPECT_NE(w.ErrorText().find(c.says), std::string::npos) << text << "\n" << w.ErrorText();
  }
}

TEST(NavMeshLimits, TheUsualSettingsStillBakeAndWalk) {
  test::TestWorld w;
  // At cellSize 0.01 the 8-unit floor is 800 cells a side, so the fine cells rejected above for
  // huge floors are accepted here.
  ASSERT_TRUE(w.LoadYaml("navmesh: {maxAgents: 4096, cellSize: 0.01, tileSize: 256}\nobjects:\n"
                         "  - {name: F, static: true, position: [0, -0.5, 0], components: {BoxCollider: {size: [8, 1, 8]}}}\n"
                         "  - {name: W, components: {NavMeshAgent: {}}}\n"))
      << w.ErrorText();
  w.Step(3);
}

}  // namespace
