// The character body: walls, floors, steps and slopes.
#include <gtest/gtest.h>

#include "physics/character_controller.h"
#include "physics/physics.h"
#include "support/test_world.h"

namespace engine::test {
namespace {

// A floor with its top at y = 0, a wall whose face is at x = 2, a low step (0.2) and a high one
// (0.6) whose near faces are at z = 3, and a 30-degree ramp far away at x = -20.
const char* kCourse = R"(
objects:
  - name: Floor
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [100, 1, 100]}}
  - name: Wall
    position: [2.5, 1, 0]
    components: {BoxCollider: {size: [1, 2, 40]}}
  - name: LowStep
    position: [-4, 0.1, 5]
    components: {BoxCollider: {size: [2, 0.2, 4]}}
  - name: HighStep
    position: [-8, 0.3, 5]
    components: {BoxCollider: {size: [2, 0.6, 4]}}
  - name: Ramp
    position: [-20, 0, 0]
    rotation: [0, 0, 30]
    components: {BoxCollider: {size: [20, 1, 10]}}
  - name: Player
    tag: Player
    position: [0, 1.2, 0]
    components: {CharacterController: {radius: 0.5, height: 2, stepOffset: 0.3}}
)";

struct Course {
  TestWorld w;
  CharacterController* body;
  Transform* t;
  Course() {
    EXPECT_TRUE(w.LoadYaml(kCourse)) << w.ErrorText();
    body = w.Get<CharacterController>("/Player");
    t = &body->transform();
  }
  void Walk(Vec3 velocity, float seconds) {
    for (int i = 0, n = int(seconds * 60); i < n; ++i) {
      body->SimpleMove(velocity);
      w.Step();
    }
  }
  float Bottom() const { return t->position().y - 1; }
};

TEST(CharacterController, FallsToTheFloorAndStandsOnIt) {
  Course c;
  c.t->SetPosition({0, 5, 0});
  c.Walk({0, 0, 0}, 0.5f);
  EXPECT_FALSE(c.body->isGrounded());
  EXPECT_LT(c.body->velocity().y, -3);  // gravity, applied by the body
  c.Walk({0, 0, 0}, 1.5f);
  EXPECT_TRUE(c.body->isGrounded());
  EXPECT_NEAR(c.Bottom(), 0, 0.03f);
  EXPECT_TRUE(c.body->collisionFlags() & CharacterController::Below);
  // A vertical velocity given to SimpleMove is ignored.
  c.Walk({0, 30, 0}, 0.5f);
  EXPECT_NEAR(c.Bottom(), 0, 0.03f);
}

TEST(CharacterController, SlidesAlongAWall) {
  Course c;
  c.Walk({0, 0, 0}, 0.5f);
  c.Walk({2, 0, 2}, 2);  // diagonally into the wall at x = 2
  const Vec3 p = c.t->position();
  EXPECT_NEAR(p.x, 1.5f, 0.03f);   // against the wall, not through it
  EXPECT_GT(p.z, 3.6f);            // kept most of its speed along the wall
  EXPECT_TRUE(c.body->isGrounded());
  EXPECT_TRUE(c.body->collisionFlags() & CharacterController::Sides);
}

TEST(CharacterController, ClimbsALowStepButNotAHighOne) {
  struct Case {
    const char* step;
    float x;
    bool climbs;
    float top;
  } cases[] = {{"LowStep", -4, true, 0.2f}, {"HighStep", -8, false, 0.6f}};
  for (auto& k : cases) {
    Course c;
    c.t->SetPosition({k.x, 1.02f, 0});
    c.Walk({0, 0, 0}, 0.3f);
    c.Walk({0, 0, 2}, 2.5f);  // towards the step's near face at z = 3
    const Vec3 p = c.t->position();
    if (k.climbs) {
      EXPECT_GT(p.z, 3.5f) << k.step;
      EXPECT_NEAR(c.Bottom(), k.top, 0.03f) << k.step;
    } else {
      EXPECT_NEAR(p.z, 2.5f, 0.03f) << k.step;
      EXPECT_NEAR(c.Bottom(), 0, 0.03f) << k.step;
    }
    EXPECT_TRUE(c.body->isGrounded()) << k.step;
    if (!k.climbs) continue;
    // Back down: the body follows the ground down the step instead of flying off it.
    bool alwaysGrounded = true;
    for (int i = 0; i < 100; ++i) {
      c.Walk({0, 0, -2}, 1 / 60.0f);
      alwaysGrounded = alwaysGrounded && c.body->isGrounded();
    }
    EXPECT_TRUE(alwaysGrounded) << k.step;
    EXPECT_LT(c.t->position().z, 2.4f);  // clear of the step's edge
    EXPECT_NEAR(c.Bottom(), 0, 0.03f) << k.step;
  }
}

TEST(CharacterController, StaysGroundedOnAWalkableSlope) {
  Course c;
  c.t->SetPosition({-20, 4, 0});
  c.Walk({0, 0, 0}, 1.5f);
  ASSERT_TRUE(c.body->isGrounded());
  const Vec3 rest = c.t->position();
  c.Walk({0, 0, 0}, 1);
  EXPECT_TRUE(c.body->isGrounded());
  EXPECT_LT(glm::length(c.t->position() - rest), 0.02f);  // does not creep down
  // Walking down and up the slope keeps contact.
  c.Walk({2, 0, 0}, 0.5f);
  EXPECT_TRUE(c.body->isGrounded());
  c.Walk({-2, 0, 0}, 0.5f);
  EXPECT_TRUE(c.body->isGrounded());
}

TEST(CharacterController, CameraRayFromInsideTheBodySeesPastIt) {
  Course c;
  c.Walk({0, 0, 0}, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(c.t->position() + Vec3(0, 0.7f, 0), {1, 0, 0}, hit));
  EXPECT_EQ(hit.object()->name(), "Wall");
}

}  // namespace
}  // namespace engine::test
