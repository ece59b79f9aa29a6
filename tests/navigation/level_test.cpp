// The shipped level end to end: its navmesh bakes while it loads in the background, the creatures stand on it and
// patrol, and the player's body comes to rest on the floor.
#include <gtest/gtest.h>

#include "navigation/nav_mesh.h"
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
  w.Step(2);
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

// The locked hall door and the nailed garage boards keep the creatures out until the player opens
// them; opening is what the items do: the lock object goes, the boards' object is deactivated.
TEST(Level, CreaturesPassTheHallDoorAndTheBoardsOnlyOnceOpened) {
  if (!Kinds::Find("EnemyChase")) GTEST_SKIP() << "game modules not linked";
  TestWorld w;
  ASSERT_TRUE(w.LoadScene("1_MainGame")) << w.engine().scenes().lastError();
  w.Step();
  struct Case {
    const char* what;
    const char* from;  // a creature on its patrol
    Vec3 to;
    const char* opener;  // the object the opening removes
    bool destroy;
  } cases[] = {
      {"into the front hall", "/Creature1", {-15, 0, 0}, "/HallDoorLock", true},
      {"out of the garage into the kitchen", "/Creature3", {9.5f, 0, -5.8f}, "/GarageBoards", false},
  };
  std::vector<Vec3> corners;
  for (const Case& c : cases) {
    const Vec3 from = w.Find(c.from)->transform().position();
    auto reaches = [&] {
      return NavMesh::CalculatePath(from, c.to, corners) && Distance(corners.back(), c.to) < 0.3f;
    };
    EXPECT_FALSE(reaches()) << c.what << ": before it opens";
    SceneObject* opener = w.Find(c.opener);
    ASSERT_NE(opener, nullptr) << c.what;
    if (c.destroy) Destroy(opener);
    else opener->SetActive(false);
    w.Step();
    EXPECT_TRUE(reaches()) << c.what << ": once open";
  }
}

}  // namespace
}  // namespace engine::test
