// The exit door and the car-keys ending: when they win, how often, and their fades.
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/log.h"
#include "game/items/car_keys.h"
#include "game/items/end_door.h"
#include "render/post_process_volume.h"
#include "render/render_settings.h"
#include "render/texture.h"
#include "support/test_world.h"
#include "ui/raw_image.h"

namespace {
using namespace engine;

constexpr const char* kKey = "textures/ui_circle.png";
constexpr const char* kOther = "textures/ui_ring.png";

// A body that walks in and out of a trigger at the origin; two slots, a volume, a panel, a creature.
std::string EndingScene(const std::string& kind, const std::string& fields, bool volume = true) {
  // The YAML is joined from pieces. Without a volume, both the Volume object and the door's
  // reference to it are left out, so the scene holds no dangling path. The extra fields come last
  // inside the braces and may be empty, since YAML allows a trailing comma there.
  return std::string(R"(
render: {fog: true, fogDensity: 0.11}
objects:
  - name: Floor
    static: true
    position: [0, -0.5, 0]
    components: {BoxCollider: {size: [100, 1, 100]}}
  - name: Player
    tag: Player
    position: [0, 1, -10]
    components: {CharacterController: {height: 1.8, radius: 0.35}}
  - name: Stranger
    position: [10, 1, -10]
    components: {CharacterController: {height: 1.8, radius: 0.35}}
  - name: Watched
  - name: Panel
    active: false
  - name: Creature
  - name: Stick
  - name: Music
    components: {AudioSource: {clip: sounds/wind_loop.wav, loop: true, playOnAwake: true}}
  - name: HUD
    components: {Canvas: {}, RectTransform: {}}
    children:
      - name: Slot1
        components: {RectTransform: {}, RawImage: {}}
      - name: Slot2
        components: {RectTransform: {}, RawImage: {}}
)") + (volume ? R"(  - name: Volume
    components:
      PostProcessVolume:
        profile:
          vignette: {intensity: 0.1}
          lensDistortion: {intensity: 0}
          chromaticAberration: {intensity: 0}
          colorGrading: {colorFilter: [1, 1, 1, 1]}
)" : "") + R"(  - name: Door
    position: [0, 1, 0]
    components:
      BoxCollider: {isTrigger: true, size: [2, 3, 2]}
      )" + kind + ": {inventorySlots: [/HUD/Slot1, /HUD/Slot2], requiredTexture: " + kKey + ", " +
         (volume ? "postProcessVolume: /Volume, " : "") + fields + "}\n";
}

// One loaded ending scene with the moves the tests share. The constructor takes two steps, so the
// scene is running before a test changes it.
struct Ending {
  test::TestWorld w;
  explicit Ending(const std::string& kind, const std::string& fields = "watchedObject: /Watched", bool volume = true) {
    EXPECT_TRUE(w.LoadYaml(EndingScene(kind, fields, volume))) << w.ErrorText();
    w.Step(2);
  }
  void Put(const char* slot, const char* texture) {
    std::string error;
    w.Get<RawImage>(std::string("/HUD/") + slot)->texture = LoadAsset<Texture>(texture, error);
  }
  // Places the body outright instead of walking it, then takes three steps so physics can notice
  // that it entered or left the trigger.
  void MoveTo(const char* who, Vec3 p) {
    w.Find(who)->transform().SetPosition(p);
    w.Step(3);
  }
  void Enter(const char* who = "/Player") { MoveTo(who, {0, 1, 0}); }
  void Leave(const char* who = "/Player") { MoveTo(who, {0, 1, -10}); }
  // Counts exact log lines rather than reading a flag, so a win that happened twice would show as
  // 2.
  int wins() {
    int n = 0;
    for (auto& l : w.logs.lines) n += l.text == "Won Game!";
    return n;
  }
  // Needs a scene made with the volume, as both the component and its vignette entry are
  // dereferenced unchecked.
  VignetteSettings& vignette() { return *w.Get<PostProcessVolume>("/Volume")->profile.TryGet<VignetteSettings>(); }
};

// Each case after the first takes away one condition of the win: the right picture, the watched
// object, or the player as the one who enters. Both kinds of ending must agree on all four.
TEST(Endings, TheWinNeedsThePlayerTheWatchedObjectAndTheItem) {
  struct Case {
    const char* who;
    const char* fields;
    const char* slot2;
    bool wins;
  } cases[] = {
      {"/Player", "watchedObject: /Watched", kKey, true},
      {"/Player", "watchedObject: /Watched", kOther, false},
      {"/Player", "", kKey, false},  // no watched object
      {"/Stranger", "watchedObject: /Watched", kKey, false},
  };
  for (const char* kind : {"EndDoor", "CarKeys"})
    for (const Case& c : cases) {
      Ending e(kind, c.fields);
      e.Put("Slot2", c.slot2);
      // The stranger has the same controller shape as the player and carries the right picture, so
      // the refusal comes down to who entered.
      if (std::string(c.who) == "/Stranger") e.w.Find("/Stranger")->SetTag("Untagged");
      e.Enter(c.who);
      e.w.Step(2);
      EXPECT_EQ(e.wins(), c.wins ? 1 : 0) << kind << " " << c.who << " " << c.fields << " " << c.slot2;
      EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, c.wins ? 0.05f : 0.11f) << kind;  // at once, not faded
    }
}

// The slot's object is inactive when the player enters, yet its picture still wins, and the slot
// keeps that picture afterwards.
TEST(Endings, HiddenIconsCountAndTheItemStaysAfterTheWin) {
  Ending e("EndDoor");
  e.Put("Slot1", kKey);
  e.w.Find("/HUD/Slot1")->SetActive(false);
  e.Enter();
  EXPECT_EQ(e.wins(), 1);
  EXPECT_EQ(e.w.Get<RawImage>("/HUD/Slot1")->texture.path(), kKey);
}

// The picture arrives while the player is already inside and 30 steps bring no win; only leaving
// and entering again does. A third entry must not add a second win.
TEST(EndDoor, LooksOnlyAtAnEntrySoTheItemMustBeBroughtBack) {
  Ending e("EndDoor");
  e.Enter();
  e.Put("Slot1", kKey);
  e.w.Step(30);
  EXPECT_EQ(e.wins(), 0);  // still inside, but the door only looked when the body came in
  e.Leave();
  e.Enter();
  EXPECT_EQ(e.wins(), 1);
  e.Leave();
  e.Enter();
  EXPECT_EQ(e.wins(), 1);
}

TEST(EndDoor, AWinEndsTheDangerAndShowsThePanel) {
  Ending e("EndDoor",
           "watchedObject: /Watched, audioToDisable: /Music, objectToActivate: /Panel, "
           "objectsToDisable: [/Creature, /Stranger, /Stick]");
  // The destroyed object sits between Creature and Stick in the list, so Stick going inactive
  // shows that the loop carries on past the missing entry.
  DestroyImmediate(e.w.Find("/Stranger"));  // an entry gone by the time of the win is skipped
  e.Put("Slot1", kKey);
  e.Enter();
  EXPECT_TRUE(e.w.Find("/Panel")->activeSelf());
  EXPECT_FALSE(e.w.Find("/Creature")->activeSelf());
  EXPECT_FALSE(e.w.Find("/Stick")->activeSelf());
  EXPECT_FALSE(e.w.Get<AudioSource>("/Music")->enabled());
  EXPECT_FALSE(e.w.Get<AudioSource>("/Music")->isPlaying());
}

// With speed 2 the colour takes 1 / 2 = 0.5 s. After a further 0.4 s green is still above 0, and
// 0.2 s later the fade is over. The other effects have default speeds and get 12 s more. The final
// comparisons are exact because a finished fade writes the target itself instead of stopping just
// short of it.
TEST(EndDoor, FadesStopWithinAHundredthWriteTheTargetAndTheColourTakesOneOverSpeed) {
  Ending e("EndDoor", "watchedObject: /Watched, colorGradingFadeSpeed: 2");
  e.Put("Slot1", kKey);
  e.Enter();
  auto& p = e.w.Get<PostProcessVolume>("/Volume")->profile;
  const float start = p.colorGrading->colorFilter.g;
  EXPECT_LT(start, 1.0f);  // the fade started at the entry
  EXPECT_GT(p.vignette->intensity, 0.1f);
  e.w.StepSeconds(0.4f, 0.02f);  // the colour fade runs half a second at speed 2
  EXPECT_GT(p.colorGrading->colorFilter.g, 0.0f);
  e.w.StepSeconds(0.2f, 0.02f);
  EXPECT_EQ(p.colorGrading->colorFilter, (Color{1, 0, 0, 1}));
  e.w.StepSeconds(12, 0.02f);
  EXPECT_EQ(p.vignette->intensity, 0.5f);
  EXPECT_EQ(p.lensDistortion->intensity, -40.0f);
  EXPECT_EQ(p.chromaticAberration->intensity, 1.0f);
}

// The win comes from a trigger, inside a physics step; the fades still step by the frame's delta,
// so with delta x speed >= 1 every effect is at its target in the win's own frame.
TEST(Endings, AFadeWhoseFrameDeltaTimesSpeedIsOneEndsInTheWinsFrame) {
  // A sixteenth is exact in binary, so multiplied by a speed of 16 it gives exactly 1.
  const float dt = 1.0f / 16;
  for (const char* kind : {"EndDoor", "CarKeys"}) {
    SCOPED_TRACE(kind);
    Ending e(kind, std::string("watchedObject: /Watched, ") +
                       (kind == std::string("EndDoor")
                            ? "vignetteFadeSpeed: 16, lensFadeSpeed: 16, chromaticFadeSpeed: 16, colorGradingFadeSpeed: 16"
                            : "vignetteChangeSpeed: 16"));
    e.Put("Slot1", kKey);
    // Enter() is not used here, as it would take three steps with the default delta. The loop
    // stops at the frame that logs the win, so the checks below see the effects as that frame left
    // them.
    e.w.Find("/Player")->transform().SetPosition({0, 1, 0});
    for (int i = 0; i < 10 && e.wins() == 0; ++i) e.w.Step(1, dt);
    ASSERT_EQ(e.wins(), 1);
    auto& p = e.w.Get<PostProcessVolume>("/Volume")->profile;
    EXPECT_FLOAT_EQ(p.vignette->intensity, 0.5f);
    // The CarKeys case sets only the vignette's speed, so the other three effects are not expected
    // to be finished yet.
    if (kind != std::string("EndDoor")) continue;
    EXPECT_FLOAT_EQ(p.lensDistortion->intensity, -40.0f);
    EXPECT_FLOAT_EQ(p.chromaticAberration->intensity, 1.0f);
    EXPECT_EQ(p.colorGrading->colorFilter, (Color{1, 0, 0, 1}));
  }
}

// At speed 0 the vignette is still at its starting 0.1 after five seconds. The second scene has no
// volume at all, and its win must still be counted once.
TEST(EndDoor, SpeedZeroNeverFinishesAndAMissingVolumeSkipsTheFades) {
  Ending e("EndDoor", "watchedObject: /Watched, vignetteFadeSpeed: 0");
  e.Put("Slot1", kKey);
  e.Enter();
  e.w.StepSeconds(5);
  EXPECT_FLOAT_EQ(e.vignette().intensity, 0.1f);
  Ending none("EndDoor", "watchedObject: /Watched", false);
  none.Put("Slot1", kKey);
  none.Enter();
  EXPECT_EQ(none.wins(), 1);
}

// Entering only starts the polling, which goes on after the player has left. The player then
// stands at (30, 1, 30), far outside the 2 x 3 x 2 trigger, and a single step after the picture
// arrives is enough to win. The win ends the polling, so ten more seconds add no second one.
TEST(CarKeys, OneEntryThenTheWinLandsInTheFrameTheKeysArriveWhereverThePlayerIs) {
  Ending e("CarKeys", "watchedObject: /Watched, objectToActivate: /Panel, objectsToDisable: [/Creature]");
  e.Enter();
  e.Leave();
  e.Enter();  // a second entry before the win: still one poll
  e.Leave();
  EXPECT_TRUE(e.w.Get<CarKeys>("/Door")->polling());
  e.MoveTo("/Player", {30, 1, 30});
  e.w.Step(20);
  EXPECT_EQ(e.wins(), 0);
  e.Put("Slot2", kKey);
  e.w.Step(1);
  EXPECT_EQ(e.wins(), 1);
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, 0.05f);
  EXPECT_TRUE(e.w.Find("/Panel")->activeSelf());
  EXPECT_FALSE(e.w.Find("/Creature")->activeSelf());
  EXPECT_FALSE(e.w.Get<CarKeys>("/Door")->polling());
  e.w.StepSeconds(10);
  EXPECT_EQ(e.wins(), 1);
  EXPECT_EQ(e.vignette().intensity, 0.5f);
}

// The entry starts the polling, and deactivating the door stops it before the picture arrives, so
// five steps bring no win. In the second world the missing requiredTexture makes the load itself
// fail, with an error that names the field.
TEST(CarKeys, ADeactivatedTriggerStopsPollingAndAnUnsetPictureIsRefused) {
  Ending e("CarKeys");
  e.Enter();
  e.w.Find("/Door")->SetActive(false);
  e.Put("Slot1", kKey);
  e.w.Step(5);
  EXPECT_EQ(e.wins(), 0);
  test::TestWorld w;
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: D\n    components: {BoxCollider: {isTrigger: true}, CarKeys: {}}\n"));
  EXPECT_NE(w.ErrorText().find("requiredTexture"), std::string::npos) << w.ErrorText();
}

}  // namespace
