// Scene changes between the game's own scenes.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {
using namespace engine;

TEST(Scenes, ImmediateLoadAndAReadyBackgroundLoadTakeTurns) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("Start"));
  auto op = w.engine().scenes().LoadAsync("GameOverScene");
  w.Step();  // its end finishes the load, seen ready from the next frame on
  w.engine().scenes().Load("GameScene");
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "GameScene") << "one replacement per frame";
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "GameOverScene");
}

}  // namespace
