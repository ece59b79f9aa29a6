// Health: clamping, bar colours, the blood overlay fade, the hurt-sound warning, death, vials.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "game/player/blood_vial.h"
#include "game/player/health_bar.h"
#include "input/input.h"
#include "support/test_world.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/slider.h"

namespace {
using namespace engine;

// Loads the player scene with any extra objects and runs one frame, so tests start from components
// that have already begun. The screen size is set before loading to keep the layout the same on
// every run.
struct HealthWorld {
  test::TestWorld w;
  HealthBar* health = nullptr;
  explicit HealthWorld(const std::string& extra = "") {
    Screen::Set(1920, 1080, 160);
    EXPECT_TRUE(w.LoadYaml(gametest::PlayerScene(extra))) << w.ErrorText();
    health = w.Get<HealthBar>("/Player");
    w.Step(1);
  }
  Color fill() { return w.Get<Image>("/HUD/Health/Fill")->color; }
  RawImage* blood() { return w.Get<RawImage>("/HUD/Blood"); }
};

TEST(Health, ClampsAndColoursTheBarAtTheThresholds) {
  struct Case {
    float damage;
    Color colour;
  };
  // The cases sit on both sides of each threshold. Damage 50 leaves 50 and still green, while 51
  // leaves 49 and turns yellow; 80 leaves 20 and stays yellow, while 81 leaves 19 and turns red.
  for (const Case c : {Case{0, HealthBar::kGreen}, Case{50, HealthBar::kGreen}, Case{51, HealthBar::kYellow},
                       Case{80, HealthBar::kYellow}, Case{81, HealthBar::kRed}}) {
    HealthWorld h;
    h.health->TakeDamage(c.damage);
    h.w.Step(1);
    EXPECT_EQ(h.fill(), c.colour) << "damage " << c.damage;
    EXPECT_FLOAT_EQ(h.w.Get<Slider>("/HUD/Health")->value(), 100 - c.damage);
  }
  HealthWorld h;
  h.health->TakeDamage(30);
  // From 70, adding 500 would give 570; the result must stop at 100.
  h.health->Heal(500);
  EXPECT_EQ(h.health->health(), 100);
}

TEST(Health, OverlayRestartsOnASecondWoundAndHidesHalfASecondAfterIt) {
  HealthWorld h;
  const float dt = 1.0f / 50;
  EXPECT_FALSE(h.blood()->object().activeSelf());
  h.health->TakeDamage(5);
  EXPECT_TRUE(h.blood()->object().activeSelf());
  EXPECT_LT(h.blood()->color.a, 0.7f) << "the first fade step already ran inside the call";
  EXPECT_FLOAT_EQ(h.blood()->color.r, 0.6f);
  h.w.Step(10, dt);  // 0.2 s
  h.health->TakeDamage(5);
  EXPECT_GT(h.blood()->color.a, 0.6f);
  // 24 steps of 0.02 s end 0.48 s after the second wound but 0.68 s after the first, so an overlay
  // still showing proves the timer restarted. Two more steps reach 0.52 s.
  h.w.Step(24, dt);
  EXPECT_TRUE(h.blood()->object().activeSelf());
  h.w.Step(2, dt);
  EXPECT_FALSE(h.blood()->object().activeSelf());
  EXPECT_FLOAT_EQ(h.blood()->color.a, 0);
}

TEST(Health, MissingHurtSoundWarnsButStillWounds) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(gametest::PlayerScene())) << w.ErrorText();
  auto* health = w.Get<HealthBar>("/Player");
  health->TakeDamage(1);  // before the first frame: no audio source yet
  EXPECT_TRUE(w.logs.Contains("Missing sound components! AudioSource: False, HurtSound: False"));
  w.Step(1);
  health->TakeDamage(1);
  EXPECT_TRUE(w.logs.Contains("Missing sound components! AudioSource: True, HurtSound: False"));
  // Two wounds of 1 leave 99, not 98, so the one taken before the first frame does not count in
  // the end.
  EXPECT_EQ(health->health(), 99);
}

TEST(Health, DeathLogsAndTheDeathSceneReplacesTheLevelAtTheFollowingFrame) {
  HealthWorld h;
  h.health->TakeDamage(150);
  EXPECT_EQ(h.health->health(), 0);
  h.w.Step(1);
  EXPECT_TRUE(h.w.logs.Contains("Player is dead!"));
  EXPECT_NE(h.w.engine().scenes().activeName(), "GameOverScene");
  h.w.Step(1);
  EXPECT_EQ(h.w.engine().scenes().activeName(), "GameOverScene");
}

TEST(Health, VialHealsTheFirstBodyWithHealthAndGoes) {
  HealthWorld h(R"(
  - name: Vial
    position: [0, 1, 0]
    components:
      SphereCollider: {isTrigger: true, radius: 0.5}
      BloodVial: {healAmount: 30}
)");
  // The vial has to heal after this wound: 50 + 30 = 80. Had it been used up during the fixture's
  // own frame, health would stay at 50.
  h.health->TakeDamage(50);
  h.w.Step(3);
  EXPECT_EQ(h.health->health(), 80);
  EXPECT_EQ(h.w.Find("/Vial"), nullptr);
}

}  // namespace
