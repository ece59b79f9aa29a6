// Trigger and contact enter/exit between a character body, rigid bodies and fixed colliders.
#include <gtest/gtest.h>

#include "physics/box_collider.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "support/test_world.h"
#include "touch_log.h"

namespace engine::test {
namespace {

using Events = std::vector<std::string>;

// A player body (character), a trigger zone and a solid crate, each with a recorder; tags name
// the objects. The player
// starts well clear of both; nothing is under it, and it is moved by setting its position.
const char* kTouchWorld = R"(
objects:
  - name: Player
    tag: Player
    position: [0, 0, 0]
    components:
      CharacterController: {radius: 0.5, height: 2}
      TouchLog: {}
  - name: Zone
    tag: Zone
    position: [0, 0, 5]
    components:
      BoxCollider: {isTrigger: true, size: [2, 2, 2]}
      TouchLog: {}
  - name: Crate
    tag: Crate
    position: [5, 0, 0]
    components:
      BoxCollider: {size: [2, 2, 2]}
      TouchLog: {}
  - name: Rock
    tag: Rock
    position: [0, 0, 5.5]
    components:
      SphereCollider: {radius: 0.5}
      TouchLog: {}
)";

struct Fixture {
  TestWorld w;
  TouchLog *player, *zone, *crate, *rock;
  Fixture() {
    EXPECT_TRUE(w.LoadYaml(kTouchWorld)) << w.ErrorText();
    player = w.Get<TouchLog>("/Player");
    zone = w.Get<TouchLog>("/Zone");
    crate = w.Get<TouchLog>("/Crate");
    rock = w.Get<TouchLog>("/Rock");
    w.Step(2);
  }
  void MovePlayer(Vec3 p) {
    w.Find("/Player")->transform().SetPosition(p);
    w.Step(2);
  }
};

TEST(Touch, TriggerEnterAndExitReachBothSides) {
  Fixture f;
  EXPECT_EQ(f.player->Take(), Events{});
  f.MovePlayer({0, 0, 4.5f});  // overlaps the zone and touches the rock inside it
  EXPECT_EQ(f.player->Take(), (Events{"TriggerEnter Zone", "ContactEnter Rock"}));
  EXPECT_EQ(f.zone->Take(), Events{"TriggerEnter Player"});
  EXPECT_EQ(f.rock->Take(), Events{"ContactEnter Player"});
  f.w.Step(5);  // staying inside reports nothing more
  EXPECT_EQ(f.player->Take(), Events{});
  f.MovePlayer({0, 0, 0});
  EXPECT_EQ(f.player->Take(), (Events{"TriggerExit Zone", "ContactExit Rock"}));
  EXPECT_EQ(f.zone->Take(), Events{"TriggerExit Player"});
  EXPECT_EQ(f.rock->Take(), Events{"ContactExit Player"});
}

TEST(Touch, ContactWhenTheBodyWalksUpToASolid) {
  Fixture f;
  auto* body = f.w.Get<CharacterController>("/Player");
  for (int i = 0; i < 120; ++i) {
    body->Move({0.05f, 0, 0});
    f.w.Step();
  }
  EXPECT_LT(f.w.Find("/Player")->transform().position().x, 3.5f);  // stopped by the crate
  EXPECT_EQ(f.player->Take(), Events{"ContactEnter Crate"});
  EXPECT_EQ(f.crate->Take(), Events{"ContactEnter Player"});
  body->Move({-1, 0, 0});
  f.w.Step(2);
  EXPECT_EQ(f.player->Take(), Events{"ContactExit Crate"});
  EXPECT_EQ(f.crate->Take(), Events{"ContactExit Player"});
}

// The body's bounds in the broadphase run ahead of it: stepping back a little from a rigid
// body still ends the contact, and walking up to it again starts one.
TEST(Touch, ACharacterAndARigidBodyTouchAndPartBySmallSteps) {
  Fixture f;
  Rigidbody* rb = f.w.Find("/Crate")->Add<Rigidbody>();
  rb->useGravity = false;
  rb->isKinematic = true;
  f.w.Step(2);
  auto* body = f.w.Get<CharacterController>("/Player");
  f.MovePlayer({3.5f, 0, 0});  // against the crate's face at x = 4
  EXPECT_EQ(f.player->Take(), Events{"ContactEnter Crate"});
  // Solids within 0.02 of each other touch.
  const std::pair<float, Events> steps[] = {{3.4f, {"ContactExit Crate"}},
                                            {3.5f, {"ContactEnter Crate"}},
                                            {3.49f, {}},
                                            {3.45f, {"ContactExit Crate"}}};
  for (const auto& [x, events] : steps) {
    SCOPED_TRACE(x);
    body->Move({x - f.w.Find("/Player")->transform().position().x, 0, 0});
    f.w.Step(2);
    EXPECT_EQ(f.player->Take(), events);
  }
}

TEST(Touch, LeavingByDestroyDeactivateOrDisable) {
  // Each way of leaving, for a trigger pair (the zone) and a contact pair (the rock, with the
  // zone moved out of the way).
  struct Target {
    const char* name;
    const char* path;
    Vec3 playerAt;
    const char* enter;
    const char* exit;
  } targets[] = {{"Zone", "/Zone", {0, 0, 4.2f}, "TriggerEnter ", "TriggerExit "},
                 {"Rock", "/Rock", {0, 0, 4.5f}, "ContactEnter ", "ContactExit "}};
  struct Case {
    const char* what;
    void (*leave)(Fixture&, const char*);
    bool targetHears;  // the target object's own recorder still runs
    void (*back)(Fixture&, const char*);
  } cases[] = {
      {"deactivate the target", [](Fixture& f, const char* p) { f.w.Find(p)->SetActive(false); }, false,
       [](Fixture& f, const char* p) { f.w.Find(p)->SetActive(true); }},
      {"disable the target's collider", [](Fixture& f, const char* p) { f.w.Find(p)->Get<Collider>()->SetEnabled(false); },
       true, [](Fixture& f, const char* p) { f.w.Find(p)->Get<Collider>()->SetEnabled(true); }},
      {"disable the player's body",
       [](Fixture& f, const char*) { f.w.Get<CharacterController>("/Player")->SetEnabled(false); }, true,
       [](Fixture& f, const char*) { f.w.Get<CharacterController>("/Player")->SetEnabled(true); }},
      {"destroy the target", [](Fixture& f, const char* p) { Destroy(f.w.Find(p)); }, false, nullptr},
  };
  for (auto& t : targets)
    for (auto& c : cases) {
      Fixture f;
      if (std::string(t.name) == "Rock") f.w.Find("/Zone")->transform().SetPosition({0, 0, 50});
      f.MovePlayer(t.playerAt);
      TouchLog* target = f.w.Get<TouchLog>(t.path);
      EXPECT_EQ(f.player->Take(), Events{t.enter + std::string(t.name)}) << t.name << ": " << c.what;
      EXPECT_EQ(target->Take(), Events{t.enter + std::string("Player")}) << t.name << ": " << c.what;
      c.leave(f, t.path);
      f.w.Step();
      EXPECT_EQ(f.player->Take(), Events{t.exit + std::string(t.name)}) << t.name << ": " << c.what;
      if (f.w.Find(t.path)) {
        EXPECT_EQ(target->Take(), c.targetHears ? Events{t.exit + std::string("Player")} : Events{})
            << t.name << ": " << c.what;
      }
      if (!c.back) continue;
      c.back(f, t.path);
      f.w.Step(2);
      EXPECT_EQ(f.player->Take(), Events{t.enter + std::string(t.name)}) << t.name << ": " << c.what << " (back)";
    }
}

TEST(Touch, DestroyingTheBodyDuringAnOverlapTellsTheZone) {
  Fixture f;
  f.MovePlayer({0, 0, 4.2f});
  f.zone->Take();
  Destroy(f.w.Find("/Player"));
  f.w.Step();
  EXPECT_EQ(f.zone->Take(), Events{"TriggerExit Player"});
  f.w.Step(3);
  EXPECT_EQ(f.zone->Take(), Events{});
}

TEST(Touch, DestroyedAtOnceByItsOwnNotification) {
  // The player's side is told first. Whoever heard an enter hears an exit; nobody hears one
  // without the other.
  {
    Fixture f;  // the zone destroys itself when told
    f.w.Find("/Zone")->Add<DestroyOnTouch>();
    f.MovePlayer({0, 0, 4.2f});
    EXPECT_EQ(f.w.Find("/Zone"), nullptr);
    EXPECT_EQ(f.player->Take(), (Events{"TriggerEnter Zone", "TriggerExit Zone"}));
  }
  {
    Fixture f;  // the player destroys itself before the zone is told
    f.w.Find("/Player")->Add<DestroyOnTouch>();
    f.MovePlayer({0, 0, 4.2f});
    EXPECT_EQ(f.w.Find("/Player"), nullptr);
    EXPECT_EQ(f.zone->Take(), Events{});
    f.w.Step(3);
    EXPECT_EQ(f.zone->Take(), Events{});
  }
}

TEST(Touch, FixedCollidersNeverPairWithEachOther) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: A
    tag: A
    components: {BoxCollider: {isTrigger: true}, TouchLog: {}}
  - name: B
    tag: B
    position: [0.5, 0, 0]
    components: {BoxCollider: {}, TouchLog: {}}
  - name: C
    tag: C
    position: [0, 0.5, 0]
    components: {SphereCollider: {isTrigger: true}, TouchLog: {}}
)")) << w.ErrorText();
  w.Find("/B")->transform().SetPosition({0.2f, 0, 0});  // moved by code, still without a body
  w.Step(5);
  for (const char* n : {"/A", "/B", "/C"}) EXPECT_EQ(w.Get<TouchLog>(n)->events, Events{}) << n;
}

TEST(Touch, AFallingBodyPassesThroughATriggerAndLandsOnAFloor) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Floor
    tag: Floor
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [20, 1, 20]}, TouchLog: {}}
  - name: Zone
    tag: Zone
    position: [0, 5, 0]
    components: {BoxCollider: {isTrigger: true, size: [4, 1, 4]}, TouchLog: {}}
  - name: Crate
    tag: Crate
    position: [0, 10, 0]
    components: {BoxCollider: {}, Rigidbody: {}, TouchLog: {}}
)")) << w.ErrorText();
  w.StepSeconds(3);
  EXPECT_EQ(w.Get<TouchLog>("/Crate")->events, (Events{"TriggerEnter Zone", "TriggerExit Zone", "ContactEnter Floor"}));
  EXPECT_EQ(w.Get<TouchLog>("/Zone")->events, (Events{"TriggerEnter Crate", "TriggerExit Crate"}));
  EXPECT_EQ(w.Get<TouchLog>("/Floor")->events, Events{"ContactEnter Crate"});
  EXPECT_NEAR(w.Find("/Crate")->transform().position().y, 0.5f, 0.05f);
}

TEST(Touch, ACharacterNeverTouchesWhatItCarries) {
  Fixture f;
  SceneObject* held = CreateObject("Held", &f.w.Find("/Player")->transform());
  held->SetTag("Held");
  held->Add<BoxCollider>();  // overlaps the body it hangs from
  held->Add<TouchLog>();
  f.w.Step(3);
  EXPECT_EQ(f.player->Take(), Events{});
  // It does not stop the body either.
  auto* body = f.w.Get<CharacterController>("/Player");
  body->Move({0, 0, -1});
  EXPECT_NEAR(f.w.Find("/Player")->transform().position().z, -1, 1e-3f);
}

TEST(Touch, NotificationsGoToTheBodyOfAChildCollider) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Zone
    tag: Zone
    components: {BoxCollider: {isTrigger: true, size: [4, 4, 4]}}
  - name: Figure
    tag: Figure
    position: [0, 10, 0]
    components: {Rigidbody: {useGravity: false, isKinematic: true}, TouchLog: {}}
    children:
      - name: Hand
        tag: Hand
        components: {SphereCollider: {}, TouchLog: {}}
)")) << w.ErrorText();
  w.Find("/Figure")->transform().SetPosition({0, 0, 0});
  w.Step(2);
  EXPECT_EQ(w.Get<TouchLog>("/Figure")->events, Events{"TriggerEnter Zone"});
  EXPECT_EQ(w.Get<TouchLog>("/Figure/Hand")->events, Events{"TriggerEnter Zone"});
}

}  // namespace
}  // namespace engine::test
