// Agents on the test course: paths around the wall, pending and remaining distance, stopping
// distance, the stop flag and path reset.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/nav_mesh_agent.h"
#include "navigation/navigation_world.h"
#include "support/test_world.h"

namespace engine::test {

namespace {

// Loads the course afresh for each test and runs one frame before the test body starts. The world
// w owns the walker, so agent and t are valid only as long as the Course lives.
struct Course {
  TestWorld w;
  NavMeshAgent* agent = nullptr;
  Transform* t = nullptr;
  Course() {
    // EXPECT is used because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(w.LoadYaml(ReadSample("NavCourse.yaml"))) << w.ErrorText();
    agent = w.Get<NavMeshAgent>("/Walker");
    t = &agent->transform();
    w.Step();
  }
  // Distance on the ground plane; height is left out so that a vertical offset from the mesh does
  // not count as a miss.
  float Flat(const Vec3& a, const Vec3& b) const { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
};

TEST(NavMeshAgent, WalksAroundTheWallToItsDestination) {
  Course c;
  const Vec3 goal{-5, 0, 5};  // straight across the wall from the start
  ASSERT_TRUE(c.agent->SetDestination(goal));
  float maxX = -100;
  // At most 15 seconds at 60 frames per second, ending early once the walker is within 0.1 of the
  // goal.
  for (int i = 0; i < 60 * 15 && c.Flat(c.t->position(), goal) > 0.1f; ++i) {
    c.w.Step();
    maxX = std::max(maxX, c.t->position().x);
    // Checked on every frame, because the final position alone would not show whether the walker
    // went round the wall or through it.
    ASSERT_FALSE(std::abs(c.t->position().z) < 0.3f && c.t->position().x < 5) << "walked through the wall";
  }
  // The loop ends while the walker may still be moving, so it gets a second to settle before its
  // speed is checked.
  c.w.StepSeconds(1);
  EXPECT_LT(c.Flat(c.t->position(), goal), 0.1f);
  EXPECT_GT(maxX, 5);  // round the wall's end
  EXPECT_NEAR(c.t->position().y, 0, 0.2f);
  EXPECT_LT(c.agent->remainingDistance(), 0.1f);
  EXPECT_LT(glm::length(c.agent->velocity()), 0.05f);
}

TEST(NavMeshAgent, PathPendingAndRemainingDistance) {
  Course c;
  EXPECT_FALSE(c.agent->pathPending());
  EXPECT_TRUE(std::isinf(c.agent->remainingDistance()));  // no path yet
  ASSERT_TRUE(c.agent->SetDestination({-5, 0, 5}));
  // SetDestination only records the request. The path is planned during the next step, and until
  // then the remaining distance is infinite.
  EXPECT_TRUE(c.agent->pathPending());
  EXPECT_TRUE(std::isinf(c.agent->remainingDistance()));
  c.w.Step();
  EXPECT_FALSE(c.agent->pathPending());
  const float first = c.agent->remainingDistance();
  // Around the wall's end at x = 5: about 2 x 11 units, much more than the straight 10.
  EXPECT_GT(first, 20);
  EXPECT_LT(first, 25);
  c.w.StepSeconds(1);
  // The tolerance covers the start: reaching speed 4 at acceleration 20 takes 0.2 s and costs 0.4
  // units, so about 3.6 units are walked in the first second.
  EXPECT_NEAR(c.agent->remainingDistance(), first - 4, 0.8f);  // 4 units per second
  // A new destination is pending again until planned.
  ASSERT_TRUE(c.agent->SetDestination({5, 0, -5}));
  EXPECT_TRUE(c.agent->pathPending());
  c.w.Step();
  EXPECT_FALSE(c.agent->pathPending());
  // The new goal is on the walker's own side of the wall, less than 10 units away, so a value
  // under 12 shows that the old route was replaced.
  EXPECT_LT(c.agent->remainingDistance(), 12);
  // Nowhere near the mesh: refused, the current path stays.
  EXPECT_FALSE(c.agent->SetDestination({0, 30, 0}));
  EXPECT_TRUE(c.agent->hasPath());
  c.agent->ResetPath();
  EXPECT_TRUE(std::isinf(c.agent->remainingDistance()));
  EXPECT_FALSE(c.agent->pathPending());
}

TEST(NavMeshAgent, StopsAtTheStoppingDistance) {
  for (float stop : {0.0f, 1.0f, 2.5f}) {
    Course c;
    c.agent->stoppingDistance = stop;
    const Vec3 goal{3, 0, -5};  // 8 units straight ahead
    c.agent->SetDestination(goal);
    // Eight units at speed 4 take a little over two seconds, which leaves time to come to rest.
    c.w.StepSeconds(4);
    const float d = c.Flat(c.t->position(), goal);
    EXPECT_LE(d, stop + 0.15f) << stop;
    // For a stopping distance of 2.5 the walker must rest between 2.2 and 2.65 from the goal. At 0
    // this lower bound is negative and always holds.
    EXPECT_GE(d, stop - 0.3f) << stop;
    EXPECT_LT(glm::length(c.agent->velocity()), 0.05f) << stop;
    // The remaining distance is measured to the goal itself, not to the stopping ring, so it stays
    // near the stopping distance at rest.
    EXPECT_LE(c.agent->remainingDistance(), stop + 0.15f) << stop;
  }
}

TEST(NavMeshAgent, StopFlagHaltsAndResumesResetPathHalts) {
  Course c;
  const Vec3 goal{5, 0, -5};
  c.agent->SetDestination(goal);
  c.w.StepSeconds(1);
  c.agent->isStopped = true;
  // The flag is set between frames, so one step lets it take effect before the resting position is
  // recorded.
  c.w.Step();
  const Vec3 held = c.t->position();
  const float rest = c.agent->remainingDistance();
  c.w.StepSeconds(1);
  EXPECT_LT(c.Flat(c.t->position(), held), 0.01f);
  EXPECT_LT(glm::length(c.agent->velocity()), 0.01f);
  EXPECT_TRUE(c.agent->hasPath());
  // Stopping keeps the path and its length, which is what lets the walker go on without a new
  // destination. ResetPath, tested further down, drops the path instead.
  EXPECT_NEAR(c.agent->remainingDistance(), rest, 0.05f);
  c.agent->isStopped = false;
  c.w.StepSeconds(3);
  EXPECT_LT(c.Flat(c.t->position(), goal), 0.15f);

  c.agent->SetDestination({-5, 0, -8});
  c.w.StepSeconds(1);
  c.agent->ResetPath();
  c.w.Step();
  const Vec3 dropped = c.t->position();
  c.w.StepSeconds(1);
  EXPECT_LT(c.Flat(c.t->position(), dropped), 0.01f);
  EXPECT_FALSE(c.agent->hasPath());
}

TEST(NavMeshAgent, UnreachableIslandEndsAtTheNearestReachablePoint) {
  Course c;
  // The request is accepted although no route leads there; the walker gets a path to the closest
  // point it can reach. That is about 14.6 units, under four seconds at speed 4.
  ASSERT_TRUE(c.agent->SetDestination({13, 0, -5}));
  c.w.StepSeconds(6);
  EXPECT_FALSE(c.agent->pathPending());
  EXPECT_NEAR(c.t->position().x, 9.6f, 0.3f);  // the main floor's edge by the gap
}

TEST(NavMeshAgent, MovedByCodeWalksOnFromThere) {
  Course c;
  // The position is set on the transform, not through the agent, which must plan from the new
  // place. From the old start the goal lies behind the wall, too far to reach in two seconds at
  // speed 4.
  c.t->SetPosition({5, 0, 5});
  c.agent->SetDestination({5, 0, 8});
  c.w.StepSeconds(2);
  EXPECT_LT(c.Flat(c.t->position(), {5, 0, 8}), 0.15f);
}

TEST(NavMeshAgent, AcceleratesToItsSpeedAndTurnsAtItsAngularSpeed) {
  for (bool turn : {true, false}) {
    Course c;  // speed 4, acceleration 20, facing +z
    c.agent->angularSpeed = 90;
    c.agent->updateRotation = turn;
    c.agent->SetDestination({5, 0, -5});  // along +x
    c.w.Step(6);                           // 0.1 s
    // 0.1 s at acceleration 20 gives a speed of 2. Full speed is reached after 0.2 s, so the check
    // at 0.5 s sees a steady 4.
    EXPECT_NEAR(glm::length(c.agent->velocity()), 2, 0.5f) << turn;
    c.w.Step(24);  // 0.5 s in all
    EXPECT_NEAR(glm::length(c.agent->velocity()), 4, 0.05f) << turn;
    // 90 degrees per second for 0.5 s gives 45. With updateRotation off the walker moves along +x
    // while still facing +z.
    EXPECT_NEAR(Angle(c.t->forward(), kForward), turn ? 45 : 0, 5) << turn;
    c.w.StepSeconds(1);
    // After 1.5 s the turn could have covered 135 degrees, but it must end at the 90 that faces
    // the direction of travel.
    EXPECT_NEAR(Angle(c.t->forward(), kRight), turn ? 0 : 90, 2) << turn;
  }
}

TEST(NavMeshAgent, TheCrowdGrowsForMoreAgents) {
  Course c;  // the course's crowd starts with room for 16
  std::vector<NavMeshAgent*> extra;
  for (int i = 0; i < 40; ++i) {
    SceneObject* o = CreateObject("Extra" + std::to_string(i));
    // A spacing of 0.45 exceeds the 0.4 diameter set below, so the agents start in a row from x =
    // -9 to 8.55 without overlapping.
    o->transform().SetPosition({-9 + 0.45f * i, 0, -9});
    extra.push_back(o->Add<NavMeshAgent>());
    extra.back()->radius = 0.2f;
  }
  c.agent->SetDestination({5, 0, -5});
  for (auto* a : extra) a->SetDestination({a->transform().position().x, 0, -3});
  c.w.StepSeconds(3);
  for (auto* a : extra) {
    EXPECT_TRUE(a->isOnNavMesh()) << a->name();
    // The goals are at z = -3, but passing -5 is enough, since agents this close together may hold
    // each other up.
    EXPECT_GT(a->transform().position().z, -5) << a->name();
  }
  EXPECT_LT(c.Flat(c.t->position(), {5, 0, -5}), 0.3f);  // the first agent kept its path
}

// Without a mesh the request is refused at once and nothing becomes pending; stepping must then
// leave the object where it was.
TEST(NavMeshAgent, NoNavMeshNoDestination) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml("objects: [{name: Lost, components: {NavMeshAgent: {}}}]")) << w.ErrorText();
  auto* a = w.Get<NavMeshAgent>("/Lost");
  EXPECT_FALSE(a->SetDestination({1, 0, 1}));
  EXPECT_FALSE(a->pathPending());
  w.Step(3);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->transform().position(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine::test
