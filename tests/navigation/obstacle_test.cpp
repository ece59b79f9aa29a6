// Obstacles on a course whose wall has a doorway near one end: shut, paths and agents go round
// the wall's far end; open (disabled, or its object deactivated), they go through the doorway.
#include <gtest/gtest.h>

#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_obstacle.h"
#include "support/test_world.h"

namespace engine::test {

namespace {

// Wall along z = 0 from x = -10 to x = 5 with a 1.4-wide doorway at x = -4; the way round is
// past x = 5.
constexpr const char* kCourse = R"(
navmesh: {agentRadius: 0.35, agentHeight: 1.9, maxSlope: 45, stepHeight: 0.3}
objects:
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [20, 1, 20]}}
  - name: WallWest
    static: true
    position: [-7.35, 1, 0]
    components: {BoxCollider: {size: [5.3, 2, 0.2]}}
  - name: WallEast
    static: true
    position: [0.85, 1, 0]
    components: {BoxCollider: {size: [8.3, 2, 0.2]}}
  - name: Door
    position: [-4, 0, 0]
    components: {NavMeshObstacle: {center: [0, 0, 0], size: [1.6, 2, 0.8]}}
  - name: Walker
    position: [-4, 0, -4]
    components:
      NavMeshAgent: {speed: 3, acceleration: 20, radius: 0.35, height: 1.9}
)";

struct DoorCourse {
  TestWorld w;
  NavMeshObstacle* door = nullptr;
  DoorCourse() {
    EXPECT_TRUE(w.LoadYaml(kCourse)) << w.ErrorText();
    door = w.Get<NavMeshObstacle>("/Door");
    w.Step();
  }
};

// Where a one-shot path from one side of the wall to the other ends, and whether it went round.
struct Walk {
  bool found;
  Vec3 end;
  bool round;
};
Walk PathAcross() {
  std::vector<Vec3> corners;
  Walk r{NavMesh::CalculatePath({-4, 0, -4}, {-4, 0, 4}, corners), {}, false};
  if (!corners.empty()) r.end = corners.back();
  for (const Vec3& c : corners) r.round = r.round || c.x > 5;
  return r;
}

TEST(NavMeshObstacle, ShutWhileActiveAndEnabledOpenOtherwise) {
  DoorCourse c;
  ASSERT_NE(c.door, nullptr);
  struct Case {
    const char* what;
    bool enabled, active, round;
  } cases[] = {
      {"shut: round the wall", true, true, true},
      {"disabled: through the doorway", false, true, false},
      {"enabled again", true, true, true},
      {"object deactivated", true, false, false},
      {"object active again", true, true, true},
  };
  for (const Case& k : cases) {
    c.door->SetEnabled(k.enabled);
    c.door->object().SetActive(k.active);
    const Walk walk = PathAcross();
    ASSERT_TRUE(walk.found) << k.what;
    EXPECT_LT(Distance(walk.end, Vec3(-4, 0, 4)), 0.2f) << k.what;
    EXPECT_EQ(walk.round, k.round) << k.what;
  }
}

TEST(NavMeshObstacle, AnAgentReplansWhenTheDoorShuts) {
  DoorCourse c;
  c.door->SetEnabled(false);
  auto& agent = *c.w.Get<NavMeshAgent>("/Walker");
  ASSERT_TRUE(agent.SetDestination({-4, 0, 4}));
  c.w.StepSeconds(0.3f);  // on its way to the doorway
  c.door->SetEnabled(true);
  float maxX = -100;
  for (int i = 0; i < 60 * 20 && Distance(agent.transform().position(), Vec3(-4, 0, 4)) > 0.2f; ++i) {
    c.w.Step();
    const Vec3 p = agent.transform().position();
    maxX = std::max(maxX, p.x);
    ASSERT_FALSE(std::abs(p.z) < 0.2f && p.x < 5) << "walked through the shut doorway";
  }
  EXPECT_LT(Distance(agent.transform().position(), Vec3(-4, 0, 4)), 0.3f);
  EXPECT_GT(maxX, 5);
}

}  // namespace
}  // namespace engine::test
