// Scene changes between the game's own scenes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/test_world.h"

namespace {
using namespace engine;

TEST(Scenes, ImmediateLoadAndAReadyBackgroundLoadTakeTurns) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadScene("Start"));
  auto op = w.engine().scenes().LoadAsync("GameOverScene");
  // Ready means handed over, a moment after the worker reports 90 %.
  for (int i = 0; i < 15000 && (op->progress() < 0.9f || w.engine().scenes().Preparing()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  w.engine().scenes().Load("GameScene");
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "GameScene") << "one replacement per frame";
  w.Step();
  EXPECT_EQ(w.engine().scenes().activeName(), "GameOverScene");
}

}  // namespace
