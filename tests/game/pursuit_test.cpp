// Creature pursuit and proximity sounds on a small navmesh floor.
#include <gtest/gtest.h>

#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/time.h"
#include "fixtures.h"
#include "game/creatures/enemy_chase.h"
#include "game/creatures/enemy_detect.h"
#include "game/player/health_bar.h"
#include "input/input.h"
#include "render/post_process_volume.h"
#include "support/test_world.h"

namespace {
using namespace engine;

// A bare player mark at the origin (nothing moves it), a floor, an optional wall, one creature.
std::string ChaseScene(Vec3 creature, bool wall, const std::string& chaseFields = "",
                       const std::string& agentFields = "acceleration: 20") {
  // %g keeps six significant digits, so a position such as 10.05 reaches the YAML unrounded, and
  // three such numbers fit well within the buffer.
  char pos[96];
  std::snprintf(pos, sizeof pos, "[%g, %g, %g]", creature.x, creature.y, creature.z);
  return std::string(R"(
navmesh: {agentRadius: 0.35}
objects:
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [60, 1, 60]}}
  - name: Wall
    static: true
    layer: Obstruction
    active: )") + (wall ? "true" : "false") + R"(
    position: [0, 1.5, 4]
    components: {BoxCollider: {size: [8, 3, 0.4]}}
  - name: Player
    tag: Player
  - name: Creature
    tag: Enemy
    position: )" + pos + R"(
    components:
      NavMeshAgent: {speed: 3, radius: 0.35, )" + agentFields + R"(}
      Animator: {controller: animations/creature.controller.yaml}
      SphereCollider: {isTrigger: true, radius: 0.5}
      EnemyChase: {player: /Player, obstructionLayer: [Obstruction], breathingAudioSource: Breath)" + chaseFields + R"(}
    children:
      - name: Breath
        components: {AudioSource: {clip: sounds/breathing_loop.wav, loop: true}}
)";
}

// Loads a ChaseScene and keeps its creature's two components at hand. It does not step, so each
// test chooses the length of the very first frame.
struct ChaseWorld {
  test::TestWorld w;
  EnemyChase* chase = nullptr;
  Animator* anim = nullptr;
  ChaseWorld(Vec3 creature, bool wall, const std::string& fields = "", const std::string& agentFields = "acceleration: 20") {
    EXPECT_TRUE(w.LoadYaml(ChaseScene(creature, wall, fields, agentFields))) << w.ErrorText();
    chase = w.Get<EnemyChase>("/Creature");
    anim = w.Get<Animator>("/Creature");
  }
};

TEST(Pursuit, SightWithinTheRadiusUnlessAWallIsBetween) {
  struct Case {
    const char* what;
    Vec3 creature;
    bool wall;
    bool chases;
  };
  // The player stands at the origin and the default radius is 10, inclusive. The wall fills z from
  // 3.8 to 4.2: it cuts the line to a creature at 8 but lies behind one at 2, which therefore
  // still sees the player.
  for (const Case c : {Case{"in the open at 8", {0, 0, 8}, false, true}, Case{"exactly at the radius", {0, 0, 10}, false, true},
                       Case{"just outside", {0, 0, 10.05f}, false, false}, Case{"behind the wall", {0, 0, 8}, true, false},
                       Case{"wall beyond the player", {0, 0, 2}, true, true}}) {
    ChaseWorld s(c.creature, c.wall);
    // One frame is enough: sight is judged at once, and the animator's flags must follow in the
    // same frame.
    s.w.Step(1, 1.0f / 30);
    EXPECT_EQ(s.chase->chasing(), c.chases) << c.what;
    EXPECT_EQ(s.anim->GetBool("isChasing"), c.chases) << c.what;
    EXPECT_EQ(s.anim->GetBool("isFast"), c.chases) << c.what;
  }
}

TEST(Pursuit, EmptyObstructionMaskSeesThroughWalls) {
  test::TestWorld w;
  std::string scene = ChaseScene({0, 0, 8}, true);
  // Takes the field out together with its comma, so the YAML stays valid. The text must match
  // ChaseScene's to the letter: if find fails, replace throws out_of_range.
  scene.replace(scene.find("obstructionLayer: [Obstruction], "), std::string("obstructionLayer: [Obstruction], ").size(), "");
  ASSERT_TRUE(w.LoadYaml(scene)) << w.ErrorText();
  w.Step(1, 1.0f / 30);
  EXPECT_TRUE(w.Get<EnemyChase>("/Creature")->chasing());
}

TEST(Pursuit, PounceOnlyStrictlyAfterTheCooldownThenResetsAfterASecond) {
  ChaseWorld s({0, 0, 1.5f}, false);
  // Quarter seconds are exact in binary, so twenty of them add up to 5.0 without rounding and the
  // test really lands on the limit.
  s.w.Step(20, 0.25f);  // time 5.0 exactly: lastPounceTime 0 + cooldown 5 is not yet passed
  EXPECT_FALSE(s.chase->pouncing());
  s.w.Step(1, 0.25f);  // 5.25
  EXPECT_TRUE(s.chase->pouncing());
  EXPECT_FLOAT_EQ(s.chase->lastPounce(), 5.25f);
  s.w.Step(3, 0.25f);  // 6.0: not yet a second
  // The pounce began at 5.25, so it lasts until 6.25.
  EXPECT_TRUE(s.chase->pouncing());
  s.w.Step(1, 0.25f);  // 6.25: ResetPounce ran
  EXPECT_FALSE(s.chase->pouncing());
  // The reset leaves the time of the pounce alone; the cooldown counts from its start and not from
  // its end.
  EXPECT_FLOAT_EQ(s.chase->lastPounce(), 5.25f) << "the next pounce waits a full cooldown";
}

TEST(Pursuit, LosingSightSearchesTheLastPositionThenGivesUp) {
  // The player's position is its body's centre, about a unit above the creature's feet: arrival
  // at the last seen position is judged on the ground, or the creature would search forever.
  // A creature that brakes hard and re-paths seldom stops right at its stopping distance; it has
  // six seconds to give up a search six units away.
  for (float playerHeight : {0.0f, 1.0f}) {
    SCOPED_TRACE(playerHeight);
    // The slow path updates and the hard braking are what make the creature stop right at its
    // stopping distance.
    ChaseWorld s({0, 0, 6}, false, ", pathUpdateFrequency: 2", "acceleration: 400");
    const Vec3 seenAt{0, playerHeight, 0};
    s.w.Find("/Player")->transform().SetPosition(seenAt);
    s.w.Step(1, 1.0f / 30);
    ASSERT_TRUE(s.chase->chasing());
    // The player vanishes far away: the creature walks to where it last saw them.
    s.w.Find("/Player")->transform().SetPosition({25, playerHeight, -25});
    s.w.Step(1, 1.0f / 30);
    EXPECT_TRUE(s.chase->chasing());
    // Must still be the old place, height included. If it followed the player while out of sight,
    // the creature would be led to the new position.
    EXPECT_EQ(s.chase->lastSeen(), seenAt);
    // At most 180 frames, six seconds; the loop ends sooner once the search is given up.
    for (int i = 0; i < 30 * 6 && s.chase->chasing(); ++i) s.w.Step(1, 1.0f / 30);
    EXPECT_FALSE(s.chase->chasing());
    Vec3 flat = s.w.Find("/Creature")->transform().position();
    flat.y = 0;
    // The stopping distance of 1.5 with 0.3 to spare, measured on the ground because the height
    // was dropped above.
    EXPECT_LE(Distance(flat, {0, 0, 0}), 1.5f + 0.3f);
    EXPECT_FALSE(s.anim->GetBool("isChasing"));
  }
}

TEST(Pursuit, BreathingFadesInWhileChasingInSight) {
  ChaseWorld s({0, 0, 8}, false);
  auto* breath = s.w.Get<AudioSource>("/Creature/Breath");
  s.w.Step(1, 0.125f);
  // The volume rises by 2 a second from silence: 0.125 s gives 0.25, and four such frames give the
  // full 1.0.
  EXPECT_FLOAT_EQ(breath->volume, 0.25f);
  EXPECT_TRUE(breath->isPlaying());
  s.w.Step(3, 0.125f);
  EXPECT_FLOAT_EQ(breath->volume, 1.0f);
  s.w.Find("/Player")->transform().SetPosition({0, 0, -30});  // out of range: searching, not in sight
  s.w.Step(4, 0.125f);
  // It falls as fast as it rose, so four frames bring it from 1 to 0, and at zero the source is
  // stopped. Searching alone does not keep the breath going.
  EXPECT_FLOAT_EQ(breath->volume, 0.0f);
  EXPECT_FALSE(breath->isPlaying());
}

TEST(Pursuit, PatrolPicksPointsOnTheMeshWithinTheRadius) {
  // About 28 units from the player, well outside the chase radius, so the creature has nothing to
  // do but patrol.
  ChaseWorld s({20, 0, 20}, false, ", patrolRadius: 6");
  s.w.Step(1, 1.0f / 30);
  EXPECT_FALSE(s.chase->chasing());
  const Vec3 p = s.chase->patrolPoint();
  // Measured on the ground, with up to twice the radius accepted: 12 units for a patrolRadius of
  // 6.
  EXPECT_LE(Distance({p.x, 0, p.z}, {20, 0, 20}), 6.0f * 2);
  s.w.Step(60, 1.0f / 30);
  EXPECT_GT(Distance(s.w.Find("/Creature")->transform().position(), {20, 0, 20}), 0.2f) << "it walks";
  // After two seconds it may already have arrived, so standing still is accepted within 1.5 units
  // of its goal.
  EXPECT_TRUE(s.anim->GetBool("isMoving") || Distance(s.w.Find("/Creature")->transform().position(), s.chase->patrolPoint()) < 1.5f);
}

TEST(Pursuit, DealDamageReachesOneAndAHalfStopDistances) {
  // The stopping distance is 1.5, so the reach is 1.5 * 1.5 = 2.25, inclusive; a hundredth more
  // misses.
  for (const auto& [gap, wounded] : {std::pair{2.25f, true}, std::pair{2.26f, false}}) {
    test::TestWorld w;
    Screen::Set(1920, 1080, 160);
    ASSERT_TRUE(w.LoadYaml(gametest::PlayerScene(R"(
  - name: Creature
    position: [40, 0, 40]
    components:
      NavMeshAgent: {}
      Animator: {controller: animations/creature.controller.yaml}
      EnemyChase: {player: /Player, chaseRadius: 0}
)"))) << w.ErrorText();
    // During these frames the creature is kept out of the way, far off and with a chaseRadius of
    // 0, so nothing but the call below can wound the player.
    w.Step(2, 1.0f / 30);
    SceneObject* player = w.Find("/Player");
    player->transform().SetPosition({0, 1, 0});
    // The same height as the player, so the distance between them is exactly the gap.
    w.Find("/Creature")->transform().SetPosition({gap, 1, 0});
    // Called directly, with no frame after the two moves, so neither gravity nor the agent can
    // change the gap first.
    w.Get<EnemyChase>("/Creature")->DealDamage();
    // One hit takes 10 of the 100.
    EXPECT_EQ(w.Get<HealthBar>("/Player")->health(), wounded ? 90 : 100) << gap;
  }
}

// ---- proximity sounds ----

struct DetectWorld {
  test::TestWorld w;
  EnemyDetect* detect = nullptr;
  DetectWorld() {
    EXPECT_TRUE(w.LoadYaml(R"(
objects:
  - name: Player
    tag: Player
    components:
      EnemyDetect: {audioSource1: One, audioSource2: Two}
    children:
      - {name: One, components: {AudioSource: {clip: sounds/drone_near_loop.wav, volume: 1}}}
      - {name: Two, components: {AudioSource: {clip: sounds/drone_chase_loop.wav, volume: 1}}}
  - name: Creature
    tag: Enemy
    position: [100, 0, 0]
    components:
      SphereCollider: {isTrigger: true, radius: 0.5}
      Animator: {controller: animations/creature.controller.yaml}
)")) << w.ErrorText();
    detect = w.Get<EnemyDetect>("/Player");
    // The first frame runs with the creature 100 units away, beyond both ranges, so each test
    // starts from silence.
    w.Step(1, 0.02f);
  }
  // Moves the creature along x, so that x is its distance from the player at the origin, then runs
  // one frame for EnemyDetect to notice. That frame counts towards any fade it starts.
  void Place(float x, bool chasing) {
    w.Find("/Creature")->transform().SetPosition({x, 0, 0});
    w.Get<Animator>("/Creature")->SetBool("isChasing", chasing);
    w.Step(1, 0.02f);
  }
  AudioSource* one() { return w.Get<AudioSource>("/Player/One"); }
  AudioSource* two() { return w.Get<AudioSource>("/Player/Two"); }
};

TEST(ProximitySound, RangesAndChasing) {
  struct Case {
    float x;
    bool chasing, near, chaseNear;
  };
  // The first sound needs only a creature within 15, inclusive. The second needs it both chasing
  // and close: 8 is near enough and 9 is not, and at 8 without a chase it stays silent.
  for (const Case c : {Case{15, false, true, false}, Case{15.01f, false, false, false}, Case{10, false, true, false},
                       Case{8, true, true, true}, Case{9, true, true, false}, Case{8, false, true, false}}) {
    // A new world for each case, as a sound still fading out from the case before would count as
    // playing.
    DetectWorld d;
    d.Place(c.x, c.chasing);
    EXPECT_EQ(d.detect->inRange1(), c.near) << c.x;
    EXPECT_EQ(d.detect->inRange2(), c.chaseNear) << c.x;
    EXPECT_EQ(d.one()->isPlaying(), c.near) << c.x;
    EXPECT_EQ(d.two()->isPlaying(), c.chaseNear) << c.x;
  }
}

TEST(ProximitySound, FadeOutTakesTwoAndOneAndAQuarterSeconds) {
  DetectWorld d;
  d.Place(5, true);
  d.Place(100, false);
  // Place has already run the first fading frame, so this makes 62 frames of 0.02 s.
  d.w.Step(61, 0.02f);  // 1.24 s of fading
  EXPECT_TRUE(d.two()->isPlaying());
  d.w.Step(2, 0.02f);  // past 1.25 s
  EXPECT_FALSE(d.two()->isPlaying());
  // The fade lowers the source's own volume, so it has to be put back after the stop or the next
  // start would be silent.
  EXPECT_FLOAT_EQ(d.two()->volume, 1) << "ready for the next start";
  EXPECT_TRUE(d.one()->isPlaying());
  // The first sound loses 0.5 a second. After 64 frames, 1.28 s, it stands at 0.36, within the
  // tolerance of the 0.35 computed here.
  EXPECT_NEAR(d.one()->volume, 1 - 0.5f * 1.3f, 0.02f);
  // 104 frames in all, 2.08 s.
  d.w.Step(40, 0.02f);  // past 2 s
  EXPECT_FALSE(d.one()->isPlaying());
  EXPECT_FLOAT_EQ(d.one()->volume, 1);
}

TEST(Pursuit, DistancesAndTimesOutsideTheirLimitsAreContentErrors) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  // The patrol radius and the path interval must be above zero, while the chase radius and the
  // cooldown may be zero: the damage test above relies on a chaseRadius of 0. The leading comma
  // joins each text to the fields ChaseScene already writes.
  for (const Case& c : {Case{", patrolRadius: 0", "EnemyChase.patrolRadius: patrolRadius must be greater than 0, got 0"},
                        Case{", pathUpdateFrequency: -1", "EnemyChase.pathUpdateFrequency: pathUpdateFrequency must be greater than 0"},
                        Case{", chaseRadius: -2", "EnemyChase.chaseRadius: -2 is below the minimum 0"},
                        Case{", pounceCooldown: -0.5", "EnemyChase.pounceCooldown: -0.5 is below the minimum 0"}}) {
    test::TestWorld w;
    // A bad value makes the whole load fail; it is not quietly clamped.
    EXPECT_FALSE(w.LoadYaml(ChaseScene({0, 0, 8}, false, c.fields))) << c.fields;
    EXPECT_NE(w.ErrorText().find(c.expected), std::string::npos) << c.fields << "\n got: " << w.ErrorText();
  }
}

// The screen's corners beat harder the nearer the creature: nothing beyond the far distance, all
// within the near one, more at every step closer; a creature put away stops it.
TEST(DreadPulse, GrowsAsTheCreatureNears) {
  // Appended to ChaseScene's text, so its indentation has to match the objects list that ends
  // there.
  const char* kDread = R"(
  - name: PostFX
    components:
      PostProcessVolume: {profile: {vignette: {intensity: 0.3}}}
      DreadPulse: {player: /Player, farDistance: 10, nearDistance: 2}
)";
  float last = -1;
  // From far to near, as each pulse is compared with the one before it. The worlds are separate,
  // so only the distance differs between them.
  for (float d : {14.0f, 10.0f, 8.0f, 5.0f, 3.0f, 2.0f, 1.0f}) {
    test::TestWorld w;
    ASSERT_TRUE(w.LoadYaml(ChaseScene({0, 0, d}, false) + kDread)) << w.ErrorText();
    w.Step(1, 1.0f / 30);
    const float pulse = w.Get<PostProcessVolume>("/PostFX")->profile.TryGet<VignetteSettings>()->pulse;
    SCOPED_TRACE("at " + std::to_string(d));
    // Both limits are inclusive: exactly 0 at 10 and exactly 1 at 2. The steps between must each
    // beat the last, and 8 has to beat the 0 measured at 10.
    if (d >= 10) EXPECT_EQ(pulse, 0);
    else if (d <= 2) EXPECT_EQ(pulse, 1);
    else EXPECT_GT(pulse, last);
    last = pulse;
    // At 5 the pulse has just been shown to be above zero, so the zero after hiding the creature
    // is a real change.
    if (d == 5.0f) {
      w.Find("/Creature")->SetActive(false);
      w.Step(1, 1.0f / 30);
      EXPECT_EQ(w.Get<PostProcessVolume>("/PostFX")->profile.TryGet<VignetteSettings>()->pulse, 0);
    }
  }
}

}  // namespace
