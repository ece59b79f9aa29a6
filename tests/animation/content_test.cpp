// The game's controllers in content/animations: each loads, and the door, closet, creature and
// wake-up machines answer the names the game code uses.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/animator.h"
#include "support/test_world.h"

namespace engine {
namespace {

// The creature's pounce calls EnemyChase.DealDamage, so its controller needs the game's kinds.
bool GameLinked() { return Kinds::Find("EnemyChase") != nullptr; }

// Walks the folder instead of naming files, so a newly added controller is covered without editing
// the test.
TEST(AnimationContent, EveryControllerLoads) {
  const std::filesystem::path root = std::filesystem::path(ContentDir()) / "animations";
  int count = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    // The suffix is 16 characters long; the size check comes first because a shorter name would
    // make the substr start wrap around and throw.
    if (name.size() < 16 || name.substr(name.size() - 16) != ".controller.yaml") continue;
    const std::string rel = std::filesystem::relative(entry.path(), ContentDir()).generic_string();
    if (name == "creature.controller.yaml" && !GameLinked()) continue;
    std::string error;
    EXPECT_TRUE(LoadAsset<AnimatorController>(rel, error)) << error;
    ++count;
  }
  // A lower bound, so that an empty folder cannot pass with nothing loaded. The creature's
  // controller is the extra one when the game's kinds are linked.
  EXPECT_GE(count, GameLinked() ? 5 : 4);
}

// Drives the machines side by side in one world, so each step below advances all of them. Without
// the game's kinds there is no creature and its checks are skipped.
TEST(AnimationContent, MachinesAnswerTheGamesNames) {
  test::TestWorld w;
  const std::string creatureYaml = !GameLinked() ? "" : R"(
  - name: Creature
    components: {Animator: {controller: animations/creature.controller.yaml}}
    children:
      - name: Body
        children:
          - {name: Hips, children: [{name: Neck}, {name: ShoulderL, children: [{name: ElbowL}]},
                                    {name: ShoulderR, children: [{name: ElbowR}]}]}
          - {name: HipL, children: [{name: KneeL}]}
          - {name: HipR, children: [{name: KneeR}]}
)";
  ASSERT_TRUE(w.LoadYaml("objects:" + creatureYaml + R"(
  - name: Door
    components: {Animator: {controller: animations/door.controller.yaml}}
    children: [{name: Hinge}]
  - name: Closet
    components: {Animator: {controller: animations/closet.controller.yaml}}
    children: [{name: Door}]
  - name: Wake
    components: {Animator: {controller: animations/wake.controller.yaml}}
)")) << w.ErrorText();
  auto* door = w.Get<Animator>("/Door");
  auto* closet = w.Get<Animator>("/Closet");
  auto* creature = w.Get<Animator>("/Creature");
  auto* wake = w.Get<Animator>("/Wake");

  door->SetTrigger("open");
  closet->SetTrigger("OpenCloset");
  if (creature) {
    creature->Play("idle");
    // These stay set for the rest of the test, which is why the creature can return to "run" after
    // the attack without further input.
    creature->SetBool("isChasing", true);
    creature->SetBool("isFast", true);
    creature->SetFloat("speed", 3);
  }
  wake->Play("WakeUp");
  EXPECT_FLOAT_EQ(wake->GetCurrentStateLength(), 3.5f);
  w.StepSeconds(2);
  EXPECT_EQ(door->currentStateName(), "open");
  EXPECT_NEAR(w.Find("/Door/Hinge")->transform().localEulerAngles().y, 260.0f, 0.01f);  // -100
  EXPECT_EQ(closet->currentStateName(), "open");
  if (creature) {
    EXPECT_EQ(creature->currentStateName(), "run");
  }
  closet->SetTrigger("CloseCloset");
  if (creature) {
    creature->SetTrigger("attack");
  }
  // Short enough to catch the closet and the attack midway, before they move on to the states
  // checked next.
  w.StepSeconds(0.1f);
  EXPECT_EQ(closet->currentStateName(), "closing");
  if (creature) {
    EXPECT_EQ(creature->currentStateName(), "attack");
  }
  w.StepSeconds(1.6f);
  EXPECT_EQ(closet->currentStateName(), "closed");
  if (creature) {
    EXPECT_EQ(creature->currentStateName(), "run");  // back to the chase after the swipe
  }
  // By now 2 + 0.1 + 1.6 = 3.7 seconds have passed, more than the 3.5 of the wake-up state.
  const Vec3 p = w.Find("/Wake")->transform().localPosition();
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);  // risen to the holder's origin
  // The message is evaluated only on failure, when there is at least one line to index.
  EXPECT_EQ(w.logs.lines.size(), 0u) << w.logs.lines[0].text;
}

}  // namespace
}  // namespace engine
