// The shipped level end to end: its navmesh bakes while it loads in the background, the creatures stand on it and
// patrol, and the player's body comes to rest on the floor.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "navigation/nav_mesh_agent.h"
#include "navigation/navigation_world.h"
#include "physics/character_controller.h"
#include "support/test_world.h"

namespace engine::test {
namespace {

TEST(Level, CreaturesWalkTheBakedHouse) {
  if (!Kinds::Find("EnemyChase") || !Kinds::Find("MobileFPSController")) GTEST_SKIP() << "game modules not linked";
  TestWorld w;
  // A background load, as the game loads it: the bake runs as the scene is built.
  auto load = w.engine().scenes().LoadAsync("1_MainGame");
  ASSERT_NE(load, nullptr);
  for (int i = 0; i < 6000 && !load->isDone(); ++i) {
    w.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(load->isDone() && !load->failed()) << w.engine().scenes().lastError();
  const NavMeshData* mesh = NavigationWorld::Get()->navMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->polygons, 10);
  const Vec3 start1 = w.Find("/Creature1")->transform().position();
  const Vec3 start2 = w.Find("/Creature2")->transform().position();
  w.StepSeconds(6);
  for (const char* path : {"/Creature1", "/Creature2"}) {
    auto* agent = w.Get<NavMeshAgent>(path);
    ASSERT_NE(agent, nullptr) << path;
    EXPECT_TRUE(agent->isOnNavMesh()) << path;
  }
  const float moved = std::max(Distance(start1, w.Find("/Creature1")->transform().position()),
                               Distance(start2, w.Find("/Creature2")->transform().position()));
  EXPECT_GT(moved, 0.5f);
  auto* body = w.Get<CharacterController>("/Player");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isGrounded());
  EXPECT_NEAR(body->transform().position().y, 0.9f, 0.05f);
  EXPECT_FALSE(w.logs.ContainsSubstring("not on the navmesh"));
  EXPECT_FALSE(w.logs.ContainsSubstring("navmesh:"));
}

}  // namespace
}  // namespace engine::test
