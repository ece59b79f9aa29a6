// Inventory row and pickups: the view test at its limit, button and prompt timing, slot order,
// a full row, overlapping items; the flashlight's charge, warning and batteries.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_source.h"
#include "game/items/battery_pickup.h"
#include "game/items/collectable_item.h"
#include "game/items/inventory_slots.h"
#include "game/items/pickup_manager.h"
#include "game/player/flashlight_pickup.h"
#include "items_fixtures.h"
#include "render/light.h"
#include "support/test_world.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {
using namespace engine;
using namespace itemtest;

// The frame length is part of the expected numbers below: a drain rate of 50 per second takes 50 *
// 0.02 = 1 unit of charge in a frame, so a different value breaks the test that lands on exactly
// zero.
constexpr float kDt = 0.02f;

struct ItemWorld {
  test::TestWorld w;
  explicit ItemWorld(const std::string& extra = "", const std::string& playerExtra = "") {
    EXPECT_TRUE(w.LoadYaml(ItemScene(extra, playerExtra))) << w.ErrorText();
    w.Step(1, kDt);
  }
  PickupManager* manager() { return w.Get<PickupManager>("/Manager"); }
  SceneObject* player() { return w.Find("/Player"); }
  RawImage* icon(int i) { return w.Get<RawImage>("/HUD/Row/Slot" + std::to_string(i) + "/Icon"); }
  bool buttonShown() { return w.Find("/HUD/PickUp")->activeSelf(); }
  const std::string& prompt() { return w.Get<Text>("/HUD/Prompt")->text; }
  void MoveTo(Vec3 p) {
    player()->transform().SetPosition(p);
    w.Step(2, kDt);
  }
  void Turn(float yaw) { player()->transform().SetRotation(Euler(0, yaw, 0)); }
  items::Picture Load(const char* path) {
    std::string error;
    return LoadAsset<Texture>(path, error);
  }
};

TEST(Inventory, RowOperationsKeepTheRowConsistent) {
  ItemWorld iw;
  auto key = iw.Load(kKey), crowbar = iw.Load(kCrowbar);
  std::vector<items::Icon> icons{iw.icon(0), iw.icon(1), iw.icon(2)};
  EXPECT_FALSE(items::Holds(icons, key));
  items::Place(*iw.icon(0), key);
  items::Place(*iw.icon(1), crowbar);
  items::Place(*iw.icon(2), key);
  EXPECT_TRUE(iw.manager()->IsInventoryFull());
  EXPECT_TRUE(items::Holds(icons, crowbar));
  // Two matching icons: only the first in list order goes.
  EXPECT_TRUE(items::Consume(icons, key));
  EXPECT_TRUE(items::IsFree(*iw.icon(0)));
  EXPECT_FALSE(bool(iw.icon(0)->texture));
  EXPECT_TRUE(iw.icon(2)->object().activeSelf());
  EXPECT_TRUE(items::SamePicture(iw.icon(2)->texture, key));
  EXPECT_EQ(items::FirstFree(iw.manager()->slotParents), iw.icon(0));
  // Absent entries are skipped, not dereferenced.
  std::vector<items::Icon> withGap{nullptr, iw.icon(2)};
  EXPECT_TRUE(items::Holds(withGap, key));
}

TEST(Pickup, AnAngleEqualToTheLimitCountsForPromptAndButton) {
  // The item sits ahead and to the right; the limit is set to its exact angle, then just below.
  for (const bool atLimit : {true, false}) {
    ItemWorld iw(Item("Key", "[1, 1.7, 2]", kKey));
    iw.MoveTo({0, 1, 1});  // into the volume; the camera moves with the body
    // From (0, 1, 1) facing +z the item is one unit right and one ahead, roughly 45 degrees. The
    // limit is measured from the live camera because a hand-computed angle could differ in the
    // last bit, and the comparison turns on that bit.
    const float angle = PickupViewAngle(iw.w.Find("/Player/Camera")->transform(), {1, 1.7f, 2});
    // nextafter gives the closest float below the angle, so the two runs differ by the smallest
    // possible step. A strict less-than in the view test would fail the first run.
    iw.manager()->maxViewAngle = atLimit ? angle : std::nextafter(angle, 0.0f);
    // The limit changed after the item had already registered on entry. Registering again lets the
    // single frame below decide the button with the new limit, without waiting out a check
    // interval.
    iw.manager()->RegisterPickup(iw.w.Get<CollectableItem>("/Key"));
    iw.w.Step(1, kDt);
    EXPECT_EQ(iw.buttonShown(), atLimit);
    EXPECT_EQ(iw.prompt(), atLimit ? "Press [E] to pick up" : "");
  }
  // An item at the camera's own position counts as looked at whatever the view.
  ItemWorld iw(Item("Key", "[0, 1.7, 0]", kKey));
  iw.Turn(180);
  iw.w.Step(2, kDt);
  EXPECT_TRUE(iw.buttonShown());
  EXPECT_EQ(iw.prompt(), "Press [E] to pick up");
}

TEST(Pickup, ThePromptFollowsEveryFrameAndTheButtonEveryCheckInterval) {
  ItemWorld iw(Item("Key", "[0, 1.7, 1]", kKey));
  EXPECT_TRUE(iw.buttonShown());
  iw.Turn(180);  // look away
  iw.w.Step(1, kDt);
  EXPECT_EQ(iw.prompt(), "") << "prompt: this frame";
  EXPECT_TRUE(iw.buttonShown()) << "button: not before the next check";
  // Long enough to include the button's next check, while the single 0.02 s frame above was not.
  iw.w.StepSeconds(0.2f, kDt);
  EXPECT_FALSE(iw.buttonShown());
  // Looking away before the next check still collects: the press does not test the angle.
  iw.Turn(0);
  iw.w.StepSeconds(0.25f, kDt);
  ASSERT_TRUE(iw.buttonShown());
  // No frame runs between this turn and the press, so the button is still shown from the last
  // check although the view already points away.
  iw.Turn(180);
  iw.w.Get<Button>("/HUD/PickUp")->onClick.Invoke();
  iw.manager()->TryCollectCurrent();
  iw.w.Step(1, kDt);
  EXPECT_EQ(iw.w.Find("/Key"), nullptr);
  EXPECT_TRUE(iw.icon(0)->object().activeSelf());
}

TEST(Pickup, FillsTheLowestFreeSlotAndReusesFreedOnes) {
  ItemWorld iw(Item("A", "[0, 1.7, 1]", kKey) + Item("B", "[0, 1.7, 20]", kCrowbar) +
               Item("C", "[0, 1.7, 40]", kBattery));
  auto collectAt = [&](float z) {
    iw.MoveTo({0, 1, z - 1});
    iw.manager()->TryCollectCurrent();
    iw.w.Step(1, kDt);
  };
  collectAt(1);
  collectAt(20);
  EXPECT_TRUE(items::SamePicture(iw.icon(1)->texture, iw.Load(kCrowbar)));
  items::Clear(*iw.icon(0));
  collectAt(40);
  EXPECT_TRUE(items::SamePicture(iw.icon(0)->texture, iw.Load(kBattery))) << "the freed first slot";
  EXPECT_FALSE(iw.icon(2)->object().activeSelf());
}

// The prompt goes with a collected item: its own view check must not put it back in the frames
// before the item is destroyed. An item that stays keeps prompting while looked at.
TEST(Pickup, ACollectedItemTakesItsPromptWithIt) {
  for (const bool destroyed : {true, false}) {
    ItemWorld iw(Item("Key", "[0, 1.7, 1]", kKey, destroyed ? "" : ", destroyOnCollect: false"));
    iw.w.Step(2, kDt);
    ASSERT_EQ(iw.prompt(), "Press [E] to pick up");
    iw.manager()->TryCollectCurrent();
    iw.w.Step(3, kDt);
    EXPECT_TRUE(items::SamePicture(iw.icon(0)->texture, iw.Load(kKey)));
    EXPECT_EQ(iw.w.Find("/Key") == nullptr, destroyed);
    EXPECT_EQ(iw.prompt(), destroyed ? "" : "Press [E] to pick up") << destroyed;
  }
}

TEST(Pickup, AFullRowKeepsThePromptHidesTheButtonAndKeepsTheItem) {
  ItemWorld iw(Item("Key", "[0, 1.7, 1]", kKey));
  for (int i = 0; i < 3; ++i) items::Place(*iw.icon(i), iw.Load(kCrowbar));
  iw.manager()->RegisterPickup(iw.w.Get<CollectableItem>("/Key"));
  iw.w.Step(1, kDt);
  EXPECT_EQ(iw.prompt(), "Press [E] to pick up");
  EXPECT_FALSE(iw.buttonShown());
  iw.manager()->TryCollectCurrent();
  EXPECT_FALSE(iw.w.logs.Contains("Inventory full!")) << "the button never reaches the message";
  iw.w.Get<CollectableItem>("/Key")->TryCollect(iw.manager());
  iw.w.Step(1, kDt);
  EXPECT_TRUE(iw.w.logs.Contains("Inventory full!"));
  EXPECT_NE(iw.w.Find("/Key"), nullptr);
}

TEST(Pickup, LeavingTheFirstOfTwoOverlappingItemsClearsTheCurrentOne) {
  ItemWorld iw(Item("A", "[0, 1.7, 1]", kKey) + Item("B", "[0, 1.7, 3.5]", kCrowbar));
  EXPECT_EQ(iw.manager()->current(), iw.w.Get<CollectableItem>("/A"));
  // At z = 2.3 the body is 1.3 from A and 1.2 from B. A was entered first, and the later entry
  // takes over as the current item.
  iw.MoveTo({0, 1, 2.3f});  // inside both
  EXPECT_EQ(iw.manager()->current(), iw.w.Get<CollectableItem>("/B"));
  iw.MoveTo({0, 1, 3.5f});  // out of A, still in B
  EXPECT_EQ(iw.manager()->current(), nullptr);
  EXPECT_FALSE(iw.buttonShown());
  // The item's own nearby flag is separate from the manager's current item: one is still set while
  // the other is null.
  EXPECT_TRUE(iw.w.Get<CollectableItem>("/B")->playerNearby());
}

// The flashlight: the player carries it, the lying model is a trigger ahead of the player.
std::string FlashlightScene(const std::string& fields = "", const std::string& extra = "") {
  return R"(
  - name: LyingFlashlight
    position: [0, 1, 1]
    components: {SphereCollider: {isTrigger: true, radius: 0.5}}
  - name: Beam
    components: {Light: {type: Spot}}
  - name: Toggle
    components: {RectTransform: {}, Image: {}, Button: {}}
  - name: Bar
    components: {RectTransform: {}, Slider: {fillRect: Fill}}
    children:
      - name: Fill
        components: {RectTransform: {}, Image: {}}
  - name: Warn
    components: {AudioSource: {playOnAwake: false}}
)" + extra;
}
// The mapping is left without its closing brace. Callers append more fields, starting with a
// comma, and then the brace: ", drainRate: 50" followed by "}". The leading line break and six
// spaces place it among the player's components.
const char* const kFlashlightFields =
    "\n      FlashlightPickup: {pickupFlashlightModel: /LyingFlashlight, flashlightLight: /Beam, toggleButton: "
    "/Toggle, batterySlider: /Bar, batteryFill: /Bar/Fill, pickupAudioSource: /Warn, lowBatterySound: "
    "sounds/heal_chime.wav";

struct LightWorld : ItemWorld {
  explicit LightWorld(const std::string& fields = "", const std::string& extra = "")
      : ItemWorld(FlashlightScene("", extra), std::string(kFlashlightFields) + fields + "}") {}
  FlashlightPickup* f() { return w.Get<FlashlightPickup>("/Player"); }
  bool lit() { return w.Get<Light>("/Beam")->enabled(); }
  // Picks up through the trigger and switches on through the button. No frame runs after the
  // click, so even with a high drain rate the charge is still 100 on return and tests can set an
  // exact value with AddBattery.
  void PickUpAndSwitchOn() {
    MoveTo({0, 1, 0.5f});
    w.Get<Button>("/Toggle")->onClick.Invoke();
  }
};

TEST(Flashlight, PickupShowsTheControlsAndTheLightStaysOffUntilSwitched) {
  LightWorld lw;
  EXPECT_FALSE(lw.w.Find("/Toggle")->activeSelf());
  EXPECT_FALSE(lw.w.Find("/Bar")->activeSelf());
  EXPECT_FALSE(lw.lit());
  lw.f()->ToggleFlashlight();
  EXPECT_FALSE(lw.f()->isOn()) << "no flashlight yet";
  lw.MoveTo({0, 1, 0.5f});
  EXPECT_TRUE(lw.f()->hasFlashlightNow());
  EXPECT_FALSE(lw.w.Find("/LyingFlashlight")->activeSelf());
  EXPECT_TRUE(lw.w.Find("/Toggle")->activeSelf());
  EXPECT_FALSE(lw.lit());
  lw.w.Get<Button>("/Toggle")->onClick.Invoke();
  EXPECT_TRUE(lw.lit());
  // Nothing has stepped since the light went on, so this is the charge from the pickup. Exact
  // equality after three seconds is fair because an unlit flashlight subtracts nothing at all.
  const float before = lw.f()->charge();
  lw.w.Get<Button>("/Toggle")->onClick.Invoke();
  lw.w.StepSeconds(3, kDt);
  EXPECT_EQ(lw.f()->charge(), before) << "off keeps its charge";
}

TEST(Flashlight, DrainingToExactlyZeroSwitchesOffInThatFrameWithoutAWarning) {
  LightWorld lw(", drainRate: 50");
  lw.PickUpAndSwitchOn();
  lw.f()->AddBattery(-99);  // 1 left: one 0.02 s frame at 50/s takes exactly 1
  lw.w.Step(1, kDt);
  EXPECT_EQ(lw.f()->charge(), 0);
  EXPECT_FALSE(lw.f()->isOn());
  EXPECT_FALSE(lw.lit());
  // Zero also lies below the warning threshold, so silence here shows that running empty switches
  // the light off without going through the warning.
  EXPECT_FALSE(lw.w.Get<AudioSource>("/Warn")->isPlaying());
  lw.f()->ToggleFlashlight();
  EXPECT_FALSE(lw.lit()) << "no charge, no light";
  lw.f()->AddBattery(30);
  // The refused toggle above must have left the state at off; had it flipped anyway, this call
  // would switch off instead of on.
  lw.f()->ToggleFlashlight();
  EXPECT_TRUE(lw.lit());
  // The colour follows the charge ratio: at 30 of 100, green is 0.3 and red is 1 - 0.3 = 0.7.
  EXPECT_EQ(lw.w.Get<Image>("/Bar/Fill")->color, (Color{0.7f, 0.3f, 0, 1}));
}

TEST(Flashlight, WarnsBelowTheThresholdOnly) {
  struct Case {
    float charge;
    bool warns;
  };
  for (const Case c : {Case{19.9f, true}, Case{20.0f, false}}) {
    // With no drain, the frame below sees exactly the charge that was set: 100 + (19.9 - 100) =
    // 19.9 warns, while 20 itself does not.
    LightWorld lw(", drainRate: 0");
    lw.PickUpAndSwitchOn();
    lw.f()->AddBattery(c.charge - 100);
    lw.w.Step(1, kDt);
    EXPECT_EQ(lw.w.Get<AudioSource>("/Warn")->isPlaying(), c.warns) << c.charge;
  }
  // Without a source the warning is skipped and the light still drains.
  ItemWorld iw(FlashlightScene(), "\n      FlashlightPickup: {pickupFlashlightModel: /LyingFlashlight, drainRate: 10}");
  auto* f = iw.w.Get<FlashlightPickup>("/Player");
  iw.MoveTo({0, 1, 0.5f});
  f->AddBattery(-95);
  f->ToggleFlashlight();
  iw.w.Step(5, kDt);
  // Five frames of 0.02 s at 10 per second take 1 from the 5 that were left. The tolerance covers
  // rounding summed over the frames.
  EXPECT_NEAR(f->charge(), 4, 1e-3);
}

// The beam flickers only while it is on and the charge is below flickerBelow (10 here): its
// intensity dips well under its own within a second there, and stays at its own everywhere else,
// including when the light is switched off while low.
TEST(Flashlight, FlickersOnlyWhenOnAndBelowTheCharge) {
  struct Case {
    float charge;
    bool on;
    bool flickers;
  } cases[] = {{9.9f, true, true}, {2, true, true}, {10, true, false}, {50, true, false},
               {5, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    LightWorld lw(", drainRate: 0, flickerBelow: 10");
    lw.w.Step(1, kDt);
    const float own = lw.w.Get<Light>("/Beam")->intensity;
    lw.PickUpAndSwitchOn();
    lw.f()->AddBattery(c.charge - 100);
    if (!c.on) lw.f()->ToggleFlashlight();
    float lowest = own, highest = 0;
    for (int i = 0; i < 50; ++i) {
      lw.w.Step(1, kDt);
      const float v = lw.w.Get<Light>("/Beam")->intensity;
      lowest = std::min(lowest, v), highest = std::max(highest, v);
    }
    SCOPED_TRACE(testing::Message() << "charge " << c.charge << (c.on ? " on" : " off"));
    EXPECT_EQ(lw.f()->isFlickering(), c.flickers);
    if (c.flickers) {
      EXPECT_LT(lowest, own * 0.5f);
      EXPECT_LE(highest, own);
    } else {
      EXPECT_FLOAT_EQ(lowest, own);
      EXPECT_FLOAT_EQ(highest, own);
    }
    // Recharged, or switched off, the beam is back to its own intensity at once.
    if (c.flickers) {
      lw.f()->ToggleFlashlight();
      lw.w.Step(1, kDt);
      EXPECT_FLOAT_EQ(lw.w.Get<Light>("/Beam")->intensity, own);
      lw.f()->ToggleFlashlight();
      lw.f()->AddBattery(50);
      lw.w.Step(1, kDt);
      EXPECT_FLOAT_EQ(lw.w.Get<Light>("/Beam")->intensity, own);
    }
  }
}

TEST(Flashlight, BatteriesAddUpToTheMaximumAndOnlyForThePlayer) {
  const std::string batteries = R"(
  - name: Battery
    position: [0, 1, 5]
    components: {SphereCollider: {isTrigger: true, radius: 0.5}, BatteryPickup: {}}
  - name: Stranger
    position: [0, 1, 10]
    components: {Rigidbody: {useGravity: false}, SphereCollider: {radius: 0.3}}
  - name: Battery2
    position: [0, 1, 10]
    components: {SphereCollider: {isTrigger: true, radius: 0.5}, BatteryPickup: {}}
)";
  // The stranger lies on Battery2 from the start, so that contact has had its chance by the time
  // the checks run.
  LightWorld lw("", batteries);
  lw.MoveTo({0, 1, 5});  // a battery before the flashlight still adds (from 100: stays 100)
  EXPECT_EQ(lw.w.Find("/Battery"), nullptr);
  EXPECT_EQ(lw.f()->charge(), 100);
  EXPECT_NE(lw.w.Find("/Battery2"), nullptr) << "touched by a body without the tag";
  lw.f()->AddBattery(-10);
  // The charge goes from 100 to 90, and adding 30 would give 120; the cap holds it at 100.
  lw.f()->AddBattery(30);
  EXPECT_EQ(lw.f()->charge(), 100);
}

TEST(Flashlight, ALargerMaximumShowsFullAtPickupThenTheTrueRatio) {
  LightWorld lw(", maxBattery: 200");
  lw.MoveTo({0, 1, 0.5f});
  EXPECT_EQ(lw.w.Get<Slider>("/Bar")->value(), 1);
  // Adding nothing leaves the charge at 100 but refreshes the slider, which then shows 100 / 200 =
  // 0.5.
  lw.f()->AddBattery(0);
  EXPECT_FLOAT_EQ(lw.w.Get<Slider>("/Bar")->value(), 0.5f);
}

TEST(Flashlight, ANonPositiveMaximumIsAContentError) {
  for (const char* bad : {"0", "-5"}) {
    // Uses a bare TestWorld because the ItemWorld constructor expects loading to succeed, and here
    // the failed load is the expected result.
    test::TestWorld w;
    EXPECT_FALSE(w.LoadYaml(ItemScene(FlashlightScene(), std::string(kFlashlightFields) + ", maxBattery: " + bad + "}")));
    EXPECT_NE(w.ErrorText().find("maxBattery must be greater than 0"), std::string::npos) << w.ErrorText();
  }
}

}  // namespace
