// Item-gated objects: the multi-press trigger's cooldown and a full row, the door and the boards
// (look test, used-up item, message not extended), the car and the crate.
#include <gtest/gtest.h>

#include "animation/animator.h"
#include "core/time.h"
#include "audio/audio_source.h"
#include "game/items/carscript.h"
#include "game/items/crate_change.h"
#include "game/items/hillend.h"
#include "game/items/interactive_object.h"
#include "game/items/inventory_slots.h"
#include "game/items/multi_click_trigger.h"
#include "items_fixtures.h"
#include "support/test_world.h"
#include "ui/button.h"
#include "ui/raw_image.h"
#include "ui/text.h"

namespace {
using namespace engine;
using namespace itemtest;

constexpr float kDt = 0.02f;
// A YAML list of the three slot pictures, pasted into the components that take inventorySlots; the
// drawer takes the whole row instead.
const std::string kIcons = "[/HUD/Row/Slot0/Icon, /HUD/Row/Slot1/Icon, /HUD/Row/Slot2/Icon]";

// The item scene plus the objects of one test. The constructor runs four frames so that a zone
// around the player's start has noticed the player before the test begins. It uses EXPECT because
// the fatal ASSERT macros can't be used in a constructor.
struct GateWorld {
  test::TestWorld w;
  explicit GateWorld(const std::string& extra, float dt = kDt) {
    EXPECT_TRUE(w.LoadYaml(ItemScene(extra))) << w.ErrorText();
    w.Step(4, dt);
  }
  RawImage* icon(int i) { return w.Get<RawImage>("/HUD/Row/Slot" + std::to_string(i) + "/Icon"); }
  items::Picture Load(const char* path) {
    std::string error;
    return LoadAsset<Texture>(path, error);
  }
  // Puts the picture straight into a slot, without an item in the world or a pickup.
  void Give(int slot, const char* picture) { items::Place(*icon(slot), Load(picture)); }
  bool useShown() { return w.Find("/HUD/Use")->activeSelf(); }
  // Invokes the listeners directly, so it also works while the button is hidden; the tests rely on
  // this to press from outside a zone. The effects that need no frame can be checked right after
  // it.
  void Click() { w.Get<Button>("/HUD/Use")->onClick.Invoke(); }
  // Moves the player in one jump, then runs two frames so that the zones notice the leaving or
  // entering before the next check.
  void MoveTo(Vec3 p) {
    w.Find("/Player")->transform().SetPosition(p);
    w.Step(2, kDt);
  }
  Text* text(const char* name) { return w.Get<Text>(std::string("/HUD/") + name); }
};

// The zone surrounds the player's start, so the button is up from the beginning. The fields text
// lands inside the component's braces and has to start with a comma.
std::string Drawer(const std::string& fields = "") {
  return R"(
  - name: Drawer
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [3, 3, 3]}
      AudioSource: {playOnAwake: false}
      MultiClickTrigger: {interactionButton: /HUD/Use, audioSource: ., clickSound: sounds/heal_chime.wav, successSound: sounds/heal_chime.wav, objectToDestroy: /Lock, inventoryGrid: /HUD/Row, newIconTexture: )" +
         std::string(kKey) + fields + R"(}
  - name: Lock
)";
}

TEST(MultiClick, OnlyPressesACooldownApartCount) {
  struct Case {
    std::vector<float> at;  // seconds after the first press
    int counted;
  };
  // A press that comes too early is ignored and doesn't restart the cooldown: with presses at 0,
  // 0.99 and 1 s the middle one is dropped, yet the last still counts because it is a full second
  // after the first.
  for (const Case& c : {Case{{0, 0.4f, 0.8f}, 1}, Case{{0, 1, 2}, 3}, Case{{0, 0.99f, 1}, 2}}) {
    // Frames of 1/128 s keep game time exact, so "exactly one second later" is exact.
    constexpr float kExactDt = 1.0f / 128;
    GateWorld g(Drawer(), kExactDt);
    auto* trigger = g.w.Get<MultiClickTrigger>("/Drawer");
    EXPECT_TRUE(g.useShown());
    const float start = Time::time();
    for (const float t : c.at) {
      while (Time::time() - start < t - 1e-4f) g.w.Step(1, kExactDt);
      g.Click();
    }
    EXPECT_EQ(trigger->clicks(), c.counted);
    EXPECT_EQ(trigger->done(), c.counted == 3);
    // The count is right at once, but the lock's removal is only checked after a frame has run.
    g.w.Step(1, kDt);
    EXPECT_EQ(g.w.Find("/Lock") == nullptr, c.counted == 3);
    EXPECT_EQ(g.icon(0)->object().activeSelf(), c.counted == 3);
    EXPECT_EQ(g.useShown(), c.counted != 3);
  }
}

TEST(MultiClick, TheCountSurvivesLeavingAndOnePressIsEnoughWithOneRequired) {
  GateWorld g(Drawer());
  g.Click();
  // Longer than the one second cooldown, so the next press is sure to count.
  g.w.StepSeconds(1.1f, kDt);
  g.Click();
  g.MoveTo({0, 1, 20});
  EXPECT_FALSE(g.useShown());
  g.Click();
  EXPECT_EQ(g.w.Get<MultiClickTrigger>("/Drawer")->clicks(), 2) << "outside: ignored";
  g.MoveTo({0, 1, 0});
  g.w.StepSeconds(1.1f, kDt);
  g.Click();
  EXPECT_TRUE(g.w.Get<MultiClickTrigger>("/Drawer")->done());

  // A required count of 0 acts like 1: the first press finishes, and none at all isn't enough.
  GateWorld one(Drawer(", requiredClicks: 0"));
  one.Click();
  EXPECT_TRUE(one.w.Get<MultiClickTrigger>("/Drawer")->done());
}

TEST(MultiClick, AFullRowRefusesTheLastPressAndKeepsTheSource) {
  GateWorld g(Drawer(", requiredClicks: 1"));
  for (int i = 0; i < 3; ++i) g.Give(i, kCrowbar);
  g.Click();
  g.w.Step(1, kDt);
  EXPECT_TRUE(g.w.logs.Contains("Inventory full!"));
  EXPECT_FALSE(g.w.Get<MultiClickTrigger>("/Drawer")->done());
  EXPECT_NE(g.w.Find("/Lock"), nullptr);
  EXPECT_TRUE(g.useShown());
  // Frees the middle slot only, so the key can go nowhere else. The next press comes 0.02 s after
  // the refused one and still counts, so a refusal starts no cooldown.
  items::Clear(*g.icon(1));
  g.Click();
  EXPECT_TRUE(g.w.Get<MultiClickTrigger>("/Drawer")->done());
  EXPECT_TRUE(items::SamePicture(g.icon(1)->texture, g.Load(kKey)));
}

// A door (target) straight ahead of the camera, with a knob (its child) in front of its middle.
std::string DoorScene(const std::string& kind, const std::string& fields, bool knobInView) {
  // The camera is at height 1.7 and looks along +z, straight at the middle of the door. The knob
  // is half a unit nearer, so at x = 0 it is hit first, while at x = 5 the view passes it and
  // meets the door.
  return R"(
  - name: Zone
    position: [0, 1, 1]
    components:
      BoxCollider: {isTrigger: true, size: [3, 3, 3]}
      )" + kind + R"(: {interactionButton: /HUD/Use, requiredTexture: )" + kKey + R"(, inventorySlots: )" + kIcons +
         R"(, feedbackText: /HUD/Feedback, lookingAtText: /HUD/Looking, targetObject: /Door)" + fields + R"(}
  - name: Door
    position: [0, 1.7, 4]
    components: {BoxCollider: {size: [2, 3, 0.2]}, Animator: {controller: animations/door.controller.yaml}}
    children:
      - name: Hinge
      - name: Knob
        position: [)" + (knobInView ? "0" : "5") + R"(, 0, -0.5]
        components: {BoxCollider: {size: [0.4, 0.4, 0.4]}}
)";
}

TEST(Gated, TheLookTestCountsAChildForTheBoardsButNotForTheDoor) {
  struct Case {
    const char* kind;
    bool knobInView;
    bool shown;
  };
  // With the knob in view the first thing hit is a child of the target. InteractiveObject wants
  // the target itself and hides the button; Hillend accepts the child too.
  for (const Case c : {Case{"InteractiveObject", false, true}, Case{"InteractiveObject", true, false},
                       Case{"Hillend", false, true}, Case{"Hillend", true, true}}) {
    GateWorld g(DoorScene(c.kind, "", c.knobInView));
    EXPECT_EQ(g.useShown(), c.shown) << c.kind << " knob " << c.knobInView;
    EXPECT_EQ(g.text("Looking")->text, c.shown ? "Looking at Object" : "");
    EXPECT_TRUE(g.w.Find("/HUD/Looking")->activeSelf());
    // Looking away hides the button in the same frame; the label stays with empty text.
    g.w.Find("/Player")->transform().SetRotation(Euler(0, 180, 0));
    g.w.Step(1, kDt);
    EXPECT_FALSE(g.useShown());
    EXPECT_EQ(g.text("Looking")->text, "");
    EXPECT_TRUE(g.w.Find("/HUD/Looking")->activeSelf());
  }
}

TEST(Gated, TheBoardsLookOnlyAHundredUnitsFar) {
  // The near face of the box is at z = 100.9 with the camera at z = 0. The player stands in the
  // zone and nothing blocks the view, so only the distance keeps the button hidden.
  GateWorld g(R"(
  - name: Zone
    position: [0, 1, 1]
    components:
      BoxCollider: {isTrigger: true, size: [3, 3, 3]}
      Hillend: {interactionButton: /HUD/Use, requiredTexture: )" + std::string(kKey) + ", inventorySlots: " + kIcons +
              R"(, feedbackText: /HUD/Feedback, lookingAtText: /HUD/Looking, targetObject: /Far}
  - name: Far
    position: [0, 1.7, 101]
    components: {BoxCollider: {size: [2, 3, 0.2]}}
)");
  EXPECT_FALSE(g.useShown());
}

TEST(Gated, AClickWithTheItemUsesUpOnlyTheFirstMatch) {
  for (const char* kind : {"InteractiveObject", "Hillend"}) {
    const std::string fields = std::string(kind) == "Hillend" ? ", objectToEnable: /Open, objectToDisable: /Door"
                                                              : ", objectToAnimate1: /Door, audioSourceToDelete: /Hum";
    GateWorld g(DoorScene(kind, fields, false) +
                "  - name: Hum\n    components: {AudioSource: {}}\n  - name: Open\n    active: false\n");
    // The first slot holds the wrong picture and the other two the right one, so the search has to
    // pass over slot 0, empty slot 1 and stop there.
    g.Give(0, kCrowbar);
    g.Give(1, kKey);
    g.Give(2, kKey);
    g.Click();
    g.w.Step(2, kDt);
    EXPECT_EQ(g.icon(0)->object().activeSelf(), true) << kind;
    EXPECT_FALSE(g.icon(1)->object().activeSelf()) << kind;
    EXPECT_TRUE(g.icon(2)->object().activeSelf()) << kind << ": the second key stays";
    EXPECT_FALSE(g.useShown());
    // After success the label object itself is switched off, unlike when looking away, which only
    // empties its text.
    EXPECT_FALSE(g.w.Find("/HUD/Looking")->activeSelf());
    // The two kinds end differently: the door's zone is destroyed along with the hum and the door
    // starts opening, while the boards' zone stays, remembers the win and swaps one object for
    // another.
    if (std::string(kind) == "InteractiveObject") {
      EXPECT_EQ(g.w.Find("/Zone"), nullptr);
      EXPECT_EQ(g.w.Get<AudioSource>("/Hum"), nullptr);
      g.w.StepSeconds(0.1f, kDt);
      EXPECT_EQ(g.w.Get<Animator>("/Door")->currentStateName(), "opening");
    } else {
      EXPECT_TRUE(g.w.Get<Hillend>("/Zone")->won());
      EXPECT_TRUE(g.w.Find("/Open")->activeSelf());
      EXPECT_FALSE(g.w.Find("/Door")->activeSelf());
      // Won: leaving and entering shows nothing again.
      g.MoveTo({0, 1, 20});
      g.MoveTo({0, 1, 0});
      EXPECT_FALSE(g.useShown());
    }
  }
}

TEST(Gated, TheMissingItemMessageIsNotExtendedByASecondClick) {
  GateWorld g(DoorScene("InteractiveObject", ", feedbackDuration: 2", false));
  g.Click();
  EXPECT_EQ(g.text("Feedback")->text, "You don't have the required item");
  g.w.StepSeconds(1, kDt);
  g.Click();
  // Counted from the first click this is 1.98 s, just before the end, and the next step goes to
  // 2.02 s, just after it. Had the second click extended the message, it would stay until 3 s.
  g.w.StepSeconds(0.98f, kDt);
  EXPECT_TRUE(g.w.Find("/HUD/Feedback")->activeSelf());
  g.w.StepSeconds(0.04f, kDt);
  EXPECT_FALSE(g.w.Find("/HUD/Feedback")->activeSelf()) << "hidden two seconds after the first click";
}

TEST(Gated, AnUnsetRequiredPictureIsRefusedAtLoad) {
  for (const char* kind : {"InteractiveObject", "Hillend", "carscript"}) {
    // A plain world, because GateWorld expects its scene to load. The other fields are filled in
    // to suit each kind, so the error has to be about the picture.
    test::TestWorld w;
    const std::string zone = std::string(R"(
  - name: Zone
    components:
      )") + kind + ": {interactionButton: /HUD/Use, inventorySlots: " + kIcons +
                             ", feedbackText: /HUD/Feedback" +
                             (std::string(kind) == "carscript" ? "" : ", lookingAtText: /HUD/Looking, targetObject: /Zone") +
                             "}\n";
    EXPECT_FALSE(w.LoadYaml(ItemScene(zone))) << kind;
    EXPECT_NE(w.ErrorText().find("requiredTexture"), std::string::npos) << w.ErrorText();
  }
}

std::string Car() {
  return R"(
  - name: Car
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [3, 3, 3]}
      carscript: {interactionButton: /HUD/Use, requiredTexture: )" + std::string(kKey) + ", inventorySlots: " + kIcons +
         R"(, feedbackText: /HUD/Feedback}
)";
}

TEST(Car, WinsOnEveryClickWithTheItemAndKeepsIt) {
  GateWorld g(Car());
  EXPECT_TRUE(g.useShown());
  g.Give(2, kKey);
  // Two presses without a frame between them both win, so there is neither a cooldown nor a final
  // state, and the key stays in its slot.
  g.Click();
  g.Click();
  EXPECT_EQ(g.w.logs.Count("Won the game!"), 2);
  EXPECT_TRUE(g.icon(2)->object().activeSelf());
  EXPECT_TRUE(g.useShown());
}

TEST(Car, EachClickWithoutTheItemRestartsTheMessageAndTheFirstEndHidesIt) {
  GateWorld g(Car());
  g.Click();
  g.w.StepSeconds(1, kDt);
  g.Click();
  EXPECT_EQ(g.text("Feedback")->text, "You don't have shit");
  // This is 2.02 s after the first click but only 1.02 s after the second, so the message is
  // hidden by the first click's timer.
  g.w.StepSeconds(1.02f, kDt);
  EXPECT_FALSE(g.w.Find("/HUD/Feedback")->activeSelf()) << "the first sequence ended";
  g.MoveTo({0, 1, 20});
  EXPECT_FALSE(g.useShown());
}

TEST(Crate, MovesItsObjectOnceAndThenShowsNoButton) {
  GateWorld g(R"(
  - name: CrateZone
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [3, 3, 3]}
      CrateChange: {uiButton: /HUD/Use, objectToMove: /Crate, newPosition: [4, 0.5, 2]}
  - name: Crate
    position: [0, 0.5, 3]
    rotation: [0, 30, 0]
)");
  EXPECT_TRUE(g.useShown());
  g.Click();
  EXPECT_EQ(g.w.Find("/Crate")->transform().position(), (Vec3{4, 0.5f, 2}));
  // Only the position is set; the crate keeps its turn of 30 degrees.
  EXPECT_NEAR(g.w.Find("/Crate")->transform().eulerAngles().y, 30, 1e-3);
  EXPECT_FALSE(g.useShown());
  g.MoveTo({0, 1, 20});
  g.MoveTo({0, 1, 0});
  EXPECT_FALSE(g.useShown());
  // Puts the crate somewhere else first, since a second move to the same target would go
  // unnoticed. The press goes to the listeners although the button is hidden, and must still do
  // nothing.
  g.w.Find("/Crate")->transform().SetPosition({0, 0, 0});
  g.Click();
  EXPECT_EQ(g.w.Find("/Crate")->transform().position(), (Vec3{0, 0, 0}));
}

}  // namespace
