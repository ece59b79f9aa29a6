// Creatures: contact damage timing; pursuit and proximity sounds on a small navmesh fixture.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "game/creatures/enemy_damage.h"
#include "game/player/health_bar.h"
#include "input/input.h"
#include "support/test_world.h"

namespace {
using namespace engine;

// The player's scene plus a trigger hazard and an untagged body, both parked far off so that
// contact begins only when a test moves them.
struct ContactWorld {
  test::TestWorld w;
  HealthBar* health = nullptr;
  SceneObject* hazard = nullptr;
  // The text goes inside EnemyDamage's braces; left empty, the component keeps its defaults.
  explicit ContactWorld(const std::string& damageFields = "") {
    Screen::Set(1920, 1080, 160);
    EXPECT_TRUE(w.LoadYaml(gametest::PlayerScene(R"(
  - name: Hazard
    position: [30, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [1, 2, 1]}
      Animator: {}
      EnemyDamage: {)" + damageFields + R"(}
  - name: Other
    tag: Untagged
    position: [60, 1, 0]
    components: {SphereCollider: {radius: 0.3}, Rigidbody: {useGravity: false}}
)"))) << w.ErrorText();
    health = w.Get<HealthBar>("/Player");
    hazard = w.Find("/Hazard");
    w.Step(1, 0.02f);
  }
  void MoveHazardTo(Vec3 p) { hazard->transform().SetPosition(p); }
};

TEST(ContactDamage, WoundsAtOnceThenEveryCooldownWhileTouching) {
  ContactWorld c;
  const Vec3 player = c.w.Find("/Player")->transform().position();
  c.MoveHazardTo(player);
  c.w.Step(1, 0.02f);
  EXPECT_EQ(c.health->health(), 90);
  // Wounds of 10 come a second apart. At 0.9 s after the first it is too soon, 0.2 s more passes
  // the second, and another full second brings the third.
  c.w.StepSeconds(0.9f, 0.02f);
  EXPECT_EQ(c.health->health(), 90);
  c.w.StepSeconds(0.2f, 0.02f);
  EXPECT_EQ(c.health->health(), 80);
  c.w.StepSeconds(1.0f, 0.02f);
  EXPECT_EQ(c.health->health(), 70);
}

TEST(ContactDamage, ReentryWoundsAtOnceAndOtherTagsDoNothing) {
  ContactWorld c;
  const Vec3 player = c.w.Find("/Player")->transform().position();
  c.MoveHazardTo(player);
  c.w.Step(1, 0.02f);
  EXPECT_EQ(c.health->health(), 90);
  c.MoveHazardTo({30, 1, 0});
  // Well under the one-second cooldown, so the wound on return can only come from the new contact.
  c.w.StepSeconds(0.2f, 0.02f);
  EXPECT_FALSE(c.hazard->Get<EnemyDamage>()->inContact());
  c.MoveHazardTo(player);
  c.w.Step(1, 0.02f);
  EXPECT_EQ(c.health->health(), 80) << "a new contact ignores the cooldown";
  // Another body touching and leaving does not end the player's contact.
  c.w.Find("/Other")->transform().SetPosition(player + Vec3{0.4f, 0, 0});
  c.w.Step(2, 0.02f);
  c.w.Find("/Other")->transform().SetPosition({60, 1, 0});
  // Two frames let the other body's exit register before the contact is checked.
  c.w.Step(2, 0.02f);
  EXPECT_TRUE(c.hazard->Get<EnemyDamage>()->inContact());
}

TEST(ContactDamage, DestroyOnCollisionWoundsOnce) {
  ContactWorld c("destroyOnCollision: true");
  c.MoveHazardTo(c.w.Find("/Player")->transform().position());
  c.w.Step(1, 0.02f);
  // Long enough for several more wounds if the hazard were still there.
  c.w.StepSeconds(3, 0.02f);
  EXPECT_EQ(c.health->health(), 90);
  EXPECT_EQ(c.w.Find("/Hazard"), nullptr);
}

}  // namespace
