// Rigid bodies: gravity from an initial velocity, the gravity and kinematic flags, bodies added
// at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/box_collider.h"
#include "physics/physics_world.h"
#include "physics/physics.h"
#include "physics/rigidbody.h"
#include "support/test_world.h"

namespace engine::test {
namespace {

TEST(Rigidbody, FallsUnderGravityFromAnInitialVelocity) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Figure
    position: [0, 50, 0]
    components: {BoxCollider: {}}
)")) << w.ErrorText();
  // Added at run time, as a scare drops a freshly made figure.
  auto* rb = w.Find("/Figure")->Add<Rigidbody>();
  rb->useGravity = true;
  rb->SetVelocity({0, -20, 0});
  w.StepSeconds(1, 0.02f);  // 50 physics steps
  const float y = w.Find("/Figure")->transform().position().y;
  EXPECT_NEAR(y, 50 - 20 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(rb->velocity().y, -20 - 9.81f, 0.05f);
}

TEST(Rigidbody, GravityAndKinematicFlags) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Floating
    position: [0, 10, 0]
    components: {SphereCollider: {}, Rigidbody: {useGravity: false}}
  - name: Carried
    position: [5, 10, 0]
    components: {SphereCollider: {}, Rigidbody: {isKinematic: true}}
  - name: Empty
    position: [10, 10, 0]
    components: {Rigidbody: {}}
)")) << w.ErrorText();
  w.Find("/Floating")->Get<Rigidbody>()->SetVelocity({1, 0, 0});
  w.StepSeconds(1, 0.02f);
  EXPECT_NEAR(w.Find("/Floating")->transform().position().x, 1, 0.02f);
  EXPECT_NEAR(w.Find("/Floating")->transform().position().y, 10, 1e-3f);
  EXPECT_NEAR(w.Find("/Carried")->transform().position().y, 10, 1e-6f);
  EXPECT_LT(w.Find("/Empty")->transform().position().y, 6);  // no collider: still falls
  // Turning gravity on later takes effect.
  w.Find("/Floating")->Get<Rigidbody>()->useGravity = true;
  w.StepSeconds(1, 0.02f);
  EXPECT_LT(w.Find("/Floating")->transform().position().y, 6);
}

TEST(Rigidbody, KinematicBodyPushesADynamicOne) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Floor
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [40, 1, 40]}}
  - name: Crate
    position: [2, 0.5, 0]
    components: {BoxCollider: {}, Rigidbody: {}}
  - name: Door
    position: [0, 0.5, 0]
    components: {BoxCollider: {}, Rigidbody: {isKinematic: true}}
)")) << w.ErrorText();
  w.StepSeconds(0.5f, 0.02f);
  Transform& door = w.Find("/Door")->transform();
  for (int i = 0; i < 100; ++i) {
    door.SetPosition(door.position() + Vec3(0.03f, 0, 0));
    w.Step(1, 0.02f);
  }
  EXPECT_GT(w.Find("/Crate")->transform().position().x, 3.5f);
}

TEST(Rigidbody, RemovingTheBodyLeavesAFixedCollider) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Crate
    position: [0, 10, 0]
    components: {BoxCollider: {}, Rigidbody: {}}
)")) << w.ErrorText();
  w.StepSeconds(0.5f, 0.02f);
  Destroy(w.Find("/Crate")->Get<Rigidbody>());
  w.Step(1, 0.02f);  // gone at the end of this frame
  const float y = w.Find("/Crate")->transform().position().y;
  EXPECT_LT(y, 9);
  w.StepSeconds(0.5f, 0.02f);
  EXPECT_FLOAT_EQ(w.Find("/Crate")->transform().position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 20 - y - 0.5f, 1e-3f);
  // A body added again picks the collider up and falls on.
  w.Find("/Crate")->Add<Rigidbody>();
  w.StepSeconds(0.5f, 0.02f);
  EXPECT_LT(w.Find("/Crate")->transform().position().y, y - 0.5f);
}

// A pile of bodies spawned into one another has some N*N shape pairs: one step measures only so
// many of them and searches the broadphase for only so many, and the pile still comes apart, the
// same way every run.
TEST(Rigidbody, APileSpawnedAtOnePointIsWorkedThroughInBoundedStepsTheSameWayEachRun) {
  std::string scene = "objects:\n";
  constexpr int kBodies = 160;  // 12720 body pairs and as many collider pairs
  for (int i = 0; i < kBodies; ++i)
    scene += "  - {name: B" + std::to_string(i) + ", components: {BoxCollider: {}, Rigidbody: {useGravity: false}}}\n";
  auto run = [&](std::vector<Vec3>& out) {
    TestWorld w;
    ASSERT_TRUE(w.LoadYaml(scene)) << w.ErrorText();
    PhysicsWorld& physics = *PhysicsWorld::Get();
    int capped = 0, waited = 0;
    for (int step = 0; step < 1000; ++step) {
      w.Step(1, 0.02f);
      ASSERT_LE(physics.measuredPairCount(), 4096) << step;
      capped += physics.deferredPairCount() > 0;
      waited += physics.waitingSearchCount() > 0;
    }
    EXPECT_GT(capped, 0) << "the pile should have met the narrow phase's cap";
    EXPECT_GT(waited, 0) << "the pile should have met the broadphase's cap";
    EXPECT_EQ(physics.deferredPairCount(), 0) << "the pile should have come apart";
    EXPECT_EQ(physics.waitingSearchCount(), 0);
    for (int i = 0; i < kBodies; ++i) {
      const Vec3 p = w.Find("/B" + std::to_string(i))->transform().position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
      out.push_back(p);
    }
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  EXPECT_TRUE(first == second) << "two runs of the same pile should end alike";
}

}  // namespace
}  // namespace engine::test
