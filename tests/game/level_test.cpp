// The real level, headless: a creature that sees the player chases, wounds and kills.
#include <gtest/gtest.h>

#include "game/creatures/enemy_chase.h"
#include "game/creatures/enemy_damage.h"
#include "game/player/health_bar.h"
#include "core/time.h"
#include "input/input.h"
#include "support/test_world.h"

namespace {
using namespace engine;

TEST(Level, ACreatureThatSeesThePlayerChasesWoundsAndKills) {
  test::TestWorld w;
  Screen::Set(1920, 1080, 160);
  ASSERT_TRUE(w.LoadScene("1_MainGame")) << w.engine().scenes().lastError();
  w.Step(2, 1.0f / 30);
  // Stand in the kitchen, in plain view of the creature there.
  SceneObject* player = w.Find("/Player");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition({3, 1, -2});
  auto* creature = w.Get<EnemyChase>("/Creature2");
  ASSERT_NE(creature, nullptr);
  bool chased = false, touched = false;
  float lowest = 100;
  // At most 3600 frames, which is 120 s of game time, so a creature that never kills ends the loop
  // instead of hanging the test.
  for (int i = 0; i < 30 * 120 && w.engine().scenes().activeName() == "1_MainGame"; ++i) {
    w.Step(1, 1.0f / 30);
    // The step may have switched scenes. The creature lookups below are dereferenced without a
    // null check, so the loop must leave before they run in a scene without that creature.
    if (w.engine().scenes().activeName() != "1_MainGame") break;
    chased = chased || w.Get<EnemyChase>("/Creature2")->chasing();
    touched = touched || w.Get<EnemyDamage>("/Creature2")->inContact();
    if (auto* h = w.Get<HealthBar>("/Player")) lowest = std::min(lowest, h->health());
  }
  EXPECT_LT(Time::time(), 40.0f) << "contact wounds every second, not only pounces every five";
  EXPECT_TRUE(chased);
  EXPECT_TRUE(touched);
  // Health is sampled while the main scene is still active, so the frame that reaches zero must be
  // seen before the scene changes.
  EXPECT_EQ(lowest, 0);
  EXPECT_TRUE(w.logs.Contains("Player is dead!"));
  EXPECT_EQ(w.engine().scenes().activeName(), "GameOverScene");
}

}  // namespace
